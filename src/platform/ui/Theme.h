#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform {

class UIControl;

// Styles controls by class and style name. A control whose style name has a style of its class
// receives that style alone; any other control of a styled class receives the class default;
// classes without a default are left as they are.
class Theme {
  public:
    using Styler = std::function<void(UIControl&)>;
    virtual ~Theme();

    void setDefaultStyle(const std::string& controlClass, Styler fn);
    void setStyle(const std::string& controlClass, const std::string& styleName, Styler fn);
    bool hasStyle(const std::string& controlClass, const std::string& styleName) const;
    void apply(UIControl& control) const;

    // The theme new controls are styled by (none: unstyled).
    static Theme* current();
    static void setCurrent(Theme* theme);

  private:
    struct ClassStyles {
        Styler def;
        std::map<std::string, Styler> named;
    };
    std::map<std::string, ClassStyles> _classes;
};

}  // namespace platform
