// Arrows point down only: apps -> billiard -> common -> platform, the model never reaches the
// view or the controllers, the game core and the servers never reach a view, and the physics core
// below the ball utilities stands on its own. Checked over the source tree itself, both the includes
// and the modules' listed libraries, so a new upward link or module cycle fails here instead of in a
// review.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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
    // The model stores and replays the record strings itself (model/game/RecordStrings), so it
    // needs none of the helpers above it.
    {"billiard/model/", {"billiard/view/", "billiard/controller/", "billiard/utils/"}},
    // Screens reach the start sequences through GameStartHooks, which the commands fill in.
    {"billiard/view/", {"billiard/controller/"}},
    {"billiard/ball/",
     {"uitls/", "billiard/collision/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"billiard/collision/", {"uitls/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"billiard/vo/", {"uitls/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"billiard/configs/", {"uitls/", "billiard/model/", "billiard/view/", "billiard/controller/"}},
    {"uitls/", {"billiard/model/", "billiard/view/", "billiard/controller/"}},
    // The referee is shared by the game and the match server, so it sits below both.
    {"billiard/rules/", {"billiard/model/", "billiard/view/", "billiard/controller/", "platform/"}},
    // The servers share the game's rules, never its screens or commands.
    {"server/", {"billiard/view/", "billiard/controller/"}},
    // The game core plays a table for the sim, the trick judge and the servers: no screen below it.
    {"billiard/game/",
     {"billiard/view/", "platform/gfx/", "platform/draw/", "platform/display/", "platform/ui/",
      "common/fui/"}},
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

// The libraries each module under src/ lists in its CMakeLists.txt, comments left out.
std::map<std::string, std::set<std::string>> moduleGraph() {
    static const std::regex lib(R"(\borv_[A-Za-z0-9_]+)");
    std::map<std::string, std::set<std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
        if (e.path().filename() != "CMakeLists.txt") continue;
        const std::string self = moduleName(underSrc(e.path().parent_path()));
        auto& deps = out[self];
        std::istringstream lines(slurp(e.path()));
        for (std::string line; std::getline(lines, line);) {
            line = line.substr(0, line.find('#'));
            for (auto it = std::sregex_iterator(line.begin(), line.end(), lib); it != std::sregex_iterator();
                 ++it)
                if (it->str() != self) deps.insert(it->str());
        }
    }
    return out;
}

// The module a file under src/ belongs to: the nearest folder above it with a CMakeLists.txt.
std::string moduleOf(const std::string& path) {
    for (fs::path dir = fs::path(path).parent_path(); !dir.empty(); dir = dir.parent_path())
        if (fs::exists(kSrc / dir / "CMakeLists.txt")) return moduleName(dir.generic_string());
    return {};
}

// The listed libraries plus every include of a header in another module: a header-only use
// links nothing but still ties the two modules together.
std::map<std::string, std::set<std::string>> moduleGraphWithIncludes(const std::vector<Source>& all) {
    auto graph = moduleGraph();
    for (const Source& s : all) {
        const std::string from = moduleOf(s.path);
        for (const std::string& inc : s.includes) {
            if (!fs::exists(kSrc / inc)) continue;  // a system or generated header
            const std::string to = moduleOf(inc);
            if (!from.empty() && !to.empty() && to != from) graph[from].insert(to);
        }
    }
    return graph;
}

// Strongly connected groups of more than one module (Tarjan).
std::vector<std::vector<std::string>> cycles(const std::map<std::string, std::set<std::string>>& graph) {
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> out;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (auto it = graph.find(v); it != graph.end())
            for (const std::string& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        if (group.size() > 1) out.push_back(std::move(group));
    };
    for (const auto& [v, deps] : graph)
        if (!index.count(v)) visit(v);
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

TEST(Layering, CycleFinderSeesACycle) {
    const std::map<std::string, std::set<std::string>> graph = {
        {"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    const auto found = cycles(graph);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size(), 3u);
    EXPECT_TRUE(cycles({{"a", {"b"}}, {"b", {"c"}}, {"d", {"a", "c"}}}).empty());
}

TEST(Layering, ModulesFormNoCycle) {
    const auto graph = moduleGraphWithIncludes(sources());
    ASSERT_GT(graph.size(), 20u);
    for (const auto& group : cycles(graph)) ADD_FAILURE() << "modules in a cycle: " << joined(group);
}

TEST(Layering, ModuleOfAFileIsItsNearestModuleFolder) {
    EXPECT_EQ(moduleOf("billiard/model/game/RecordStrings.h"), "orv_billiard_model_game");
    EXPECT_EQ(moduleOf("billiard/view/fui/comp/game/AimsView.h"), "orv_billiard_view_fui_comp_game");
    EXPECT_EQ(moduleOf("billiard/VarevedGameFacade.h"), "orv_billiard");
    // An include of a header in another module is an edge even when no library is listed.
    const auto graph =
        moduleGraphWithIncludes({{"billiard/vo/X.cpp", {"billiard/model/game/RecordStrings.h"}}});
    ASSERT_TRUE(graph.count("orv_billiard_vo"));
    EXPECT_TRUE(graph.at("orv_billiard_vo").count("orv_billiard_model_game"));
    EXPECT_FALSE(cycles(graph).empty());
}

TEST(Layering, NoSourceIncludesAHeaderAboveIt) {
    const std::vector<Source> all = sources();
    ASSERT_GT(all.size(), 100u) << "the scan found no sources under " << kSrc;
    for (const Rule& r : kRules) {
        for (const Source& s : all) {
            if (!s.path.starts_with(r.from)) continue;
            for (const std::string& inc : s.includes)
                for (const char* bad : r.forbidden)
                    EXPECT_FALSE(inc.starts_with(bad)) << s.path << " includes " << inc;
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
            if (!folder.starts_with(r.from)) continue;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), lib); it != std::sregex_iterator();
                 ++it) {
                const std::string dep = it->str();
                if (dep == self) continue;
                for (const char* bad : r.forbidden) {
                    const std::string badModule = moduleName(bad);
                    EXPECT_FALSE(dep == badModule || dep.starts_with(badModule + "_"))
                        << folder << "CMakeLists.txt lists " << dep;
                }
            }
        }
    }
    EXPECT_GT(modules, 20);
}
