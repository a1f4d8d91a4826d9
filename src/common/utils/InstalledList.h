#pragma once

#include <algorithm>
#include <vector>

namespace common {

// Base of run state that a context (the app, a test) owns and that static readers reach: each
// context makes its own, which is installed while it lives and starts from the start values. The
// last made of those alive is the one in use; without any, a process-wide default is.
template <class T>
class Installed {
  public:
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    static T& current() {
        static T fallback{DefaultTag{}};
        auto& l = list();
        return l.empty() ? fallback : static_cast<T&>(*l.back());
    }

  protected:
    struct DefaultTag {};
    Installed() : _installed(true) { list().push_back(this); }
    explicit Installed(DefaultTag) {}
    ~Installed() {
        if (!_installed) return;
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }

  private:
    static std::vector<Installed*>& list() {
        static std::vector<Installed*> objects;
        return objects;
    }
    bool _installed = false;
};

}  // namespace common
