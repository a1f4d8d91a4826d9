#pragma once

#include <functional>
#include <string>

#include "common/utils/StringUtils.h"

namespace common {

// The utilities' debug switch and trace. Off unless start-up turns it on from the client's
// debug flag, so debug lines are normally never written.
class GlobeUtil {
  public:
    static GlobeUtil& getInstance();
    void setIsDebug(bool value) { _isDebug = value; }
    static bool isDebugOn() { return getInstance()._isDebug; }

    // "[debugTrace:]" then each value's text followed by a comma.
    template <class... A>
    static void debugTrace(const A&... values) {
        if (!isDebugOn()) return;
        std::string line = "[debugTrace:]";
        ((line += StringUtils::toText(values), line += ","), ...);
        write(line);
    }

    // Where debug lines go; stderr by default.
    static void setOutput(std::function<void(const std::string&)> out);

  private:
    GlobeUtil() = default;
    static void write(const std::string& line);
    bool _isDebug = false;
};

}  // namespace common
