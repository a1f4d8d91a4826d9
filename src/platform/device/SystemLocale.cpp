/*
 * Picks the language from the environment and rewrites the POSIX name as a tag.
 */
#include "platform/device/SystemLocale.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

std::string SystemLocale::normalize(const std::string& posixName) {
    // Without "." or "@" the whole name is kept; "de_DE@euro" is cut to "de_DE".
    std::string tag = posixName.substr(0, posixName.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

std::string SystemLocale::language(const std::string& preferred) {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset, so the next one is tried.
        if (v && *v) return normalize(v);
    }
    return preferred.empty() ? "C" : preferred;
}

}  // namespace platform
