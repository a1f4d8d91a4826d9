#include "platform/device/SystemLocale.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

std::string SystemLocale::normalize(const std::string& posixName) {
    std::string tag = posixName.substr(0, posixName.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

std::string SystemLocale::language() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return normalize(v);
    }
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string tag;
        if (locales[0].language) {
            tag = locales[0].language;
            if (locales[0].country) tag += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
        if (!tag.empty()) return tag;
    }
#endif
    return "C";
}

}  // namespace platform
