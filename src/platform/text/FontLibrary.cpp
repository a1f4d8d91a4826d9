#include "platform/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kChineseFamily = "WenQuanYi Micro Hei";

const FcChar8* fc(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

void initFontconfig() {
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
}

// Fontconfig orders a font's family names by the process locale ("文泉驿微米黑" comes before
// "WenQuanYi Micro Hei" under zh_CN), so every one of them is compared.
bool hasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (name && FcStrCmpIgnoreCase(name, fc(family)) == 0) return true;
    }
    return false;
}

// The best of the listed faces for the weight asked for: regular, upright and normal width win
// over the light, oblique and condensed faces a family also holds.
FontFile best(FcFontSet* faces, FcPattern* query) {
    FontFile out;
    if (faces->nfont == 0) return out;
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult res;
    FcFontSet* sets[] = {faces};
    FcPattern* found = FcFontSetMatch(nullptr, sets, 1, query, &res);
    if (!found) return out;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        out.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    }
    FcPatternDestroy(found);
    return out;
}

// The installed faces matching `filter`, those that `keep` accepts, the best of them for the weight.
template <class Keep>
FontFile pick(FcPattern* filter, bool bold, Keep keep) {
    FcObjectSet* props = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                                          FC_STYLE, FC_SCALABLE, static_cast<char*>(nullptr));
    FcFontSet* listed = FcFontList(nullptr, filter, props);
    FcObjectSetDestroy(props);
    FontFile out;
    if (!listed) return out;
    FcFontSet* kept = FcFontSetCreate();
    for (int i = 0; i < listed->nfont; ++i) {
        if (keep(listed->fonts[i])) FcFontSetAdd(kept, FcPatternDuplicate(listed->fonts[i]));
    }
    FcFontSetDestroy(listed);
    FcPattern* query = FcPatternDuplicate(filter);
    FcPatternDel(query, FC_LANG);  // the filter's language narrowed the list; weight decides now
    FcPatternAddInteger(query, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    out = best(kept, query);
    FcPatternDestroy(query);
    FcFontSetDestroy(kept);
    return out;
}

FontFile match(const std::string& family, bool bold) {
    initFontconfig();
    FcPattern* filter = FcPatternCreate();
    FcPatternAddString(filter, FC_FAMILY, fc(family));
    FontFile out = pick(filter, bold, [&](FcPattern* font) { return hasFamily(font, family); });
    FcPatternDestroy(filter);
    return out;
}

FontFile anyChinese() {
    initFontconfig();
    FcPattern* filter = FcPatternCreate();
    FcPatternAddString(filter, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FontFile out = pick(filter, false, [](FcPattern*) { return true; });
    FcPatternDestroy(filter);
    return out;
}

}  // namespace

std::string FontLibrary::mapFamily(const std::string& family) {
    static const std::map<std::string, std::string> names = {
        {"", "DejaVu Sans"},
        {"_sans", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"SourceSansPro", "DejaVu Sans"},
        {"SourceSansProBlack", "DejaVu Sans"},
        {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", kChineseFamily},  // 微软雅黑
        {"Heiti SC Light", kChineseFamily},
        {"Heiti SC Medium", kChineseFamily},
    };
    auto it = names.find(family);
    return it == names.end() ? family : it->second;
}

FontFile FontLibrary::findFile(const std::string& family, bool bold) {
    static std::map<std::pair<std::string, bool>, FontFile> cache;
    auto key = std::make_pair(family, bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::string mapped = mapFamily(family);
    FontFile file = match(mapped, bold);
    // A Chinese device font stands in for the one the game installs, before any Latin font.
    if (file.empty() && mapped == kChineseFamily) file = cjkFile();
    if (file.empty()) file = match("DejaVu Sans", bold);
    if (file.empty()) std::fprintf(stderr, "[text] no font for \"%s\"\n", family.c_str());
    cache[key] = file;
    return file;
}

FontFile FontLibrary::cjkFile() {
    static const FontFile file = [] {
        // The game's own first, then the Simplified Chinese faces of the common CJK families (a
        // .ttc of Noto or Source Han holds Japanese and Korean faces too), then any that covers it.
        for (const char* family : {kChineseFamily, "Noto Sans CJK SC", "Source Han Sans SC",
                                   "Source Han Sans CN", "WenQuanYi Zen Hei", "Droid Sans Fallback"}) {
            if (FontFile f = match(family, false); !f.empty()) return f;
        }
        FontFile f = anyChinese();
        if (f.empty()) std::fprintf(stderr, "[text] no font for Chinese text: it shows as boxes\n");
        return f;
    }();
    return file;
}

}  // namespace platform
