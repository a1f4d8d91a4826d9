#pragma once

#include <string>

namespace platform {

// The system language as a language tag ("zh-CN", "en-GB", "C").
class SystemLocale {
  public:
    // From LC_ALL, LC_MESSAGES or LANG (the first one set), else SDL's preferred locale, else "C".
    static std::string language();
    // A POSIX locale name as a tag: the encoding (".UTF-8") and modifier ("@euro") go, "_"
    // becomes "-": "zh_CN.UTF-8" reads as "zh-CN".
    static std::string normalize(const std::string& posixName);
};

}  // namespace platform
