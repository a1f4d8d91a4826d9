// Arrows point down only: apps -> billiard -> common -> platform, the model never reaches the
// view or the controllers, and the physics core below the ball utilities stands on its own.
// Checked over the source tree itself, both the includes and the modules' listed libraries, so a
// new upward link fails here instead of in a review.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(ORVANTA_SOURCE_DIR) / "src";

struct Rule {
    const char* from;                    // files or modules under this folder of src/
    std::vector<const char*> forbidden;  // may not include (or link) these
};

// Include prefixes; the module names follow from them (src/a/b -> orv_a_b).
const Rule kRules[] = {
    {"platform/", {"common/", "billiard/", "uitls/"}},
    {"common/", {"billiard/", "uitls/"}},
    {"billiard/model/", {"billiard/view/", "billiard/controller/"}},
    {"billiard/ball/",
     {"uitls/", "billiard/collision/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"billiard/collision/", {"uitls/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"billiard/vo/", {"uitls/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"billiard/configs/", {"uitls/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"uitls/", {"billiard/model/", "billiard/view/", "billiard/controller/"}},
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string underSrc(const fs::path& p) {
    return fs::relative(p, kSrc).generic_string();
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string moduleName(std::string folder) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    for (char& c : folder)
        if (c == '/' || c == '-') c = '_';
    return "orv_" + folder;
}

struct Source {
    std::string path;  // relative to src/
    std::vector<std::string> includes;
};

std::vector<Source> sources() {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Source> out;
    for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        Source s{underSrc(e.path()), {}};
        std::istringstream lines(slurp(e.path()));
        std::smatch m;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, m, include)) s.includes.push_back(m[1]);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

TEST(Layering, NoSourceIncludesAHeaderAboveIt) {
    const std::vector<Source> all = sources();
    ASSERT_GT(all.size(), 100u) << "the scan found no sources under " << kSrc;
    for (const Rule& r : kRules) {
        for (const Source& s : all) {
            if (!startsWith(s.path, r.from)) continue;
            for (const std::string& inc : s.includes)
                for (const char* bad : r.forbidden)
                    EXPECT_FALSE(startsWith(inc, bad)) << s.path << " includes " << inc;
        }
    }
}

TEST(Layering, NoModuleListsALibraryAboveIt) {
    static const std::regex lib(R"(\borv_[A-Za-z0-9_]+)");
    int modules = 0;
    for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
        if (e.path().filename() != "CMakeLists.txt") continue;
        ++modules;
        const std::string folder = underSrc(e.path().parent_path()) + "/";
        const std::string self = moduleName(folder);
        const std::string text = slurp(e.path());
        for (const Rule& r : kRules) {
            if (!startsWith(folder, r.from)) continue;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), lib); it != std::sregex_iterator();
                 ++it) {
                const std::string dep = it->str();
                if (dep == self) continue;
                for (const char* bad : r.forbidden) {
                    const std::string badModule = moduleName(bad);
                    EXPECT_FALSE(dep == badModule || startsWith(dep, badModule + "_"))
                        << folder << "CMakeLists.txt lists " << dep;
                }
            }
        }
    }
    EXPECT_GT(modules, 20);
}
