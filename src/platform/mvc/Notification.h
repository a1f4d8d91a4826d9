#pragma once

#include <any>
#include <string>
#include <utility>

namespace platform::mvc {

// A named message with an optional body of any type. Bodies are read back with a checked cast:
// bodyAs<T>() gives null when the body is absent or of another type.
class Notification {
  public:
    explicit Notification(std::string name, std::any body = {})
        : _name(std::move(name)), _body(std::move(body)) {}

    const std::string& name() const { return _name; }
    const std::any& body() const { return _body; }
    bool hasBody() const { return _body.has_value(); }

    template <class T>
    const T* bodyAs() const {
        return std::any_cast<T>(&_body);
    }
    // The body as T, or the fallback when it is absent or of another type.
    template <class T>
    T bodyOr(T fallback) const {
        const T* p = bodyAs<T>();
        return p ? *p : std::move(fallback);
    }

  private:
    std::string _name;
    std::any _body;
};

}  // namespace platform::mvc
