#pragma once

#include <string>

namespace platform {

// The system language as a language tag ("zh-CN", "en-GB", "C").
class SystemLocale {
  public:
    // From LC_ALL, LC_MESSAGES or LANG (the first one set), else `preferred` (the window
    // system's choice, e.g. SdlLocale::preferred()), else "C".
    static std::string language(const std::string& preferred = {});
    // A POSIX locale name as a tag: the encoding (".UTF-8") and modifier ("@euro") go, "_"
    // becomes "-": "zh_CN.UTF-8" reads as "zh-CN".
    static std::string normalize(const std::string& posixName);
};

}  // namespace platform
