/*
 * Wraps SDL's screen saver, clipboard and locale calls and turns SDL events into lifecycle events.
 * The lifecycle adapter keeps one active flag, so an event that repeats the current state is still
 * reported as handled but emits nothing.
 */
#include "platform/sdl/SdlDevice.h"

#include <SDL.h>

namespace platform {

void SdlKeepAwake::setKeepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlClipboard::clear() {
    SDL_SetClipboardText("");
}

bool SdlClipboard::setText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlClipboard::text() const {
    // SDL allocates this text for the caller, so it is copied into a string before SDL_free
    // releases it.
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

std::string SdlLocale::preferred() {
    std::string tag;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            tag = locales[0].language;
            if (locales[0].country) tag += std::string("-") + locales[0].country;
        }
        // The list and its strings are one allocation, so the tag has to be built before this
        // call.
        SDL_free(locales);
    }
#endif
    return tag;
}

void SdlLifecycleAdapter::setActive(bool on) {
    if (on == _active) return;
    // Set before emitting, so a listener that asks active() sees the new state.
    _active = on;
    _events->emit(on ? LifecycleEvent::Activate : LifecycleEvent::Deactivate);
}

bool SdlLifecycleAdapter::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_APP_DIDENTERFOREGROUND:
            setActive(true);
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            setActive(false);
            return true;
        case SDL_APP_TERMINATING:
        case SDL_QUIT:
            _events->emit(LifecycleEvent::Exiting);
            return true;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                setActive(true);
                return true;
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                setActive(false);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace platform
