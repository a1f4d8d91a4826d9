/*
 * Hands an address to SDL for opening, but only after WebAddress::isWeb accepts it.
 */
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/core/WebAddress.h"

namespace platform {

bool SdlUrlOpener::openUrl(const std::string& address) {
    if (!WebAddress::isWeb(address)) return false;
    return SDL_OpenURL(address.c_str()) == 0;
}

}  // namespace platform
