/*
 * Maps control classes and style names to functions that style a control. The current theme is a
 * plain pointer that is not owned; a theme clears it on destruction if it is the current one.
 */
#include "platform/ui/Theme.h"

#include "platform/ui/UIControl.h"

namespace platform {

namespace {
Theme* g_current = nullptr;
}

Theme::~Theme() {
    if (g_current == this) g_current = nullptr;
}

void Theme::setDefaultStyle(const std::string& cls, Styler fn) {
    _classes[cls].def = std::move(fn);
}

void Theme::setStyle(const std::string& cls, const std::string& name, Styler fn) {
    _classes[cls].named[name] = std::move(fn);
}

bool Theme::hasStyle(const std::string& cls, const std::string& name) const {
    auto it = _classes.find(cls);
    return it != _classes.end() && it->second.named.count(name) > 0;
}

void Theme::apply(UIControl& control) const {
    auto it = _classes.find(control.controlClass());
    if (it == _classes.end()) return;
    auto named = it->second.named.find(control.styleName());
    // A named style replaces the default instead of adding to it. An unknown name falls back to
    // the default.
    if (!control.styleName().empty() && named != it->second.named.end()) {
        if (named->second) named->second(control);
        return;
    }
    if (it->second.def) it->second.def(control);
}

Theme* Theme::current() {
    return g_current;
}
void Theme::setCurrent(Theme* theme) {
    g_current = theme;
}

}  // namespace platform
