// orvanta-lobby, orvanta-match and orvanta-sim run without a screen: none of them may link SDL2,
// GLES, EGL or Cairo, nor a view module.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A screen library or one of our modules that draws, by the file name a link line or ldd shows.
std::string screenLibrary(const std::string& path) {
    static const std::regex system(R"(^lib(SDL2|GLESv2|GLESv1_CM|EGL|GL|cairo)([-.].*)?$)");
    static const std::regex ours(R"(^lib(orv_(billiard_view|common_fui|platform_gfx)[A-Za-z0-9_]*)\.a$)");
    const std::string name = fs::path(path).filename().string();
    std::smatch m;
    if (std::regex_match(name, m, system)) return m[1];
    if (std::regex_match(name, m, ours)) return m[1];
    if (path == "-lSDL2" || path == "-lGLESv2" || path == "-lEGL" || path == "-lGL" || path == "-lcairo")
        return path.substr(2);
    return {};
}

std::set<std::string> screenLibraries(const std::vector<std::string>& libs) {
    std::set<std::string> out;
    for (const auto& l : libs)
        if (auto s = screenLibrary(l); !s.empty()) out.insert(s);
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The libraries on a program's link line in the Ninja file CMake generated.
std::vector<std::string> linkLine(const std::string& program) {
    std::ifstream in(fs::path(ORVANTA_BUILD_DIR) / "build.ninja");
    if (!in) return {};
    const std::string head = "build bin/" + program + ":";
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside) {
            inside = line.compare(0, head.size(), head) == 0;
            continue;
        }
        if (line.empty() || line[0] != ' ') break;  // the next build statement
        const auto eq = line.find("LINK_LIBRARIES =");
        if (eq != std::string::npos) return words(line.substr(eq + 16));
    }
    return {};
}

// The shared libraries a built program loads, by `ldd`.
std::vector<std::string> loaded(const std::string& binary, bool* ran) {
    std::vector<std::string> out;
    *ran = false;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("ldd '" + binary + "' 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe.get())) {
        const auto w = words(buf);
        if (w.empty()) continue;
        *ran = true;
        out.push_back(w[0]);
    }
    return out;
}

struct Program {
    const char* name;
    const char* binary;
};

const std::vector<Program> kPrograms = {
    {"orvanta-lobby", ORVANTA_LOBBY_BIN},
    {"orvanta-match", ORVANTA_MATCH_BIN},
    {"orvanta-sim", ORVANTA_SIM_BIN},
};

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

TEST(ServerLinks, ScreenLibrariesAreRecognised) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/lib/x86_64-linux-gnu/libSDL2.so", "SDL2"},
        {"libSDL2-2.0.so.0", "SDL2"},
        {"libGLESv2.so.2", "GLESv2"},
        {"/usr/lib/x86_64-linux-gnu/libcairo.so", "cairo"},
        {"-lcairo", "cairo"},
        {"src/billiard/view/game/liborv_billiard_view_game.a", "orv_billiard_view_game"},
        {"src/common/fui/utils/liborv_common_fui_utils.a", "orv_common_fui_utils"},
        {"src/billiard/game/liborv_billiard_game.a", ""},
        {"libcairomm.so", ""},
        {"libGLU.so.1", ""},
        {"/usr/lib/x86_64-linux-gnu/libpng16.so", ""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(screenLibrary(path), expected) << path;
}

TEST(ServerLinks, LinkLinesCarryNoScreenLibrary) {
    for (const Program& p : kPrograms) {
        const auto libs = linkLine(p.name);
        ASSERT_FALSE(libs.empty()) << "no link line for " << p.name << " in " << ORVANTA_BUILD_DIR
                                   << "/build.ninja";
        const auto found = screenLibraries(libs);
        EXPECT_TRUE(found.empty()) << p.name << "'s link line has " << joined(found);
    }
}

TEST(ServerLinks, ProgramsLoadNoScreenLibrary) {
    for (const Program& p : kPrograms) {
        ASSERT_TRUE(fs::exists(p.binary)) << p.binary;
        bool ran = false;
        const auto libs = loaded(p.binary, &ran);
        ASSERT_TRUE(ran) << "ldd gave nothing for " << p.binary;
        const auto found = screenLibraries(libs);
        EXPECT_TRUE(found.empty()) << p.name << " loads " << joined(found);
    }
}

// The sim opens libcurl, libcrypto and SQLite when a command first calls them
// (apps/orvanta-sim/LazyLibraries.cpp): loading them, libcurl's TLS and Kerberos libraries with it,
// cost many times what a short command does. A call into one that is not forwarded there brings it
// back onto the list of libraries loaded at start.
TEST(ServerLinks, TheSimLoadsItsNetworkCryptoAndStoreLibrariesOnFirstUse) {
    bool ran = false;
    const auto libs = loaded(ORVANTA_SIM_BIN, &ran);
    ASSERT_TRUE(ran);
    static const std::regex lazy(R"(^lib(curl|crypto|ssl|sqlite3)\.so.*)");
    for (const auto& l : libs)
        EXPECT_FALSE(std::regex_match(fs::path(l).filename().string(), lazy)) << "orvanta-sim loads " << l;
}
