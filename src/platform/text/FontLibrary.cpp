#include "platform/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace platform {

namespace {

std::string match(const std::string& family, bool bold) {
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* found = FcFontMatch(nullptr, pat, &res);
    std::string file;
    if (found) {
        FcChar8* f = nullptr;
        FcChar8* fam = nullptr;
        // Only accept the family asked for; fontconfig answers something for any name.
        if (FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch && fam &&
            FcStrCmpIgnoreCase(fam, reinterpret_cast<const FcChar8*>(family.c_str())) == 0 &&
            FcPatternGetString(found, FC_FILE, 0, &f) == FcResultMatch && f) {
            file = reinterpret_cast<const char*>(f);
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return file;
}

}  // namespace

std::string FontLibrary::mapFamily(const std::string& family) {
    static const std::map<std::string, std::string> names = {
        {"", "DejaVu Sans"},
        {"_sans", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"SourceSansPro", "DejaVu Sans"},
        {"SourceSansProBlack", "DejaVu Sans"},
        {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "WenQuanYi Micro Hei"},  // 微软雅黑
        {"Heiti SC Light", "WenQuanYi Micro Hei"},
        {"Heiti SC Medium", "WenQuanYi Micro Hei"},
    };
    auto it = names.find(family);
    return it == names.end() ? family : it->second;
}

std::string FontLibrary::findFile(const std::string& family, bool bold) {
    static std::map<std::pair<std::string, bool>, std::string> cache;
    auto key = std::make_pair(family, bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string file = match(mapFamily(family), bold);
    if (file.empty()) file = match("DejaVu Sans", bold);
    if (file.empty()) std::fprintf(stderr, "[text] no font for \"%s\"\n", family.c_str());
    cache[key] = file;
    return file;
}

std::string FontLibrary::cjkFile() {
    static std::string file = match("WenQuanYi Micro Hei", false);
    return file;
}

}  // namespace platform
