// The README's Layout section stays true: every folder it names exists (for src/, each module an
// entry lists after its description), and every folder of src/, apps/, tools/ and assets/ is
// named in its entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(ORVANTA_SOURCE_DIR);

// The entries of the Layout block: "folder/" at the start of a line, then its description,
// which may go on over indented lines.
std::map<std::string, std::string> layoutEntries() {
    std::ifstream in(kRoot / "README.md");
    std::map<std::string, std::string> entries;
    bool inSection = false, inBlock = false;
    std::string current;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Layout";
            continue;
        }
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            if (inBlock) break;
            inBlock = true;
            continue;
        }
        if (!inBlock || line.empty()) continue;
        if (line[0] != ' ') {
            const size_t end = line.find(' ');
            current = line.substr(0, end);
            entries[current] = end == std::string::npos ? "" : line.substr(end);
        } else if (!current.empty()) {
            entries[current] += " " + line;
        }
    }
    return entries;
}

// The names an entry lists: after its last colon or semicolon, comma-separated, without the
// parenthesised notes ("the game: ...; ball, collision (notes), cue" -> ball, collision, cue).
std::vector<std::string> listedNames(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\([^)]*\))"), "");
    const size_t cut = text.find_last_of(":;");
    if (cut == std::string::npos) return {};
    std::vector<std::string> names;
    std::stringstream list(text.substr(cut + 1));
    for (std::string n; std::getline(list, n, ',');) {
        n = std::regex_replace(n, std::regex(R"(^\s+|\s+$)"), "");
        if (!n.empty()) names.push_back(n);
    }
    return names;
}

}  // namespace

TEST(ReadmeLayout, NamesOnlyFoldersThatExist) {
    const auto entries = layoutEntries();
    ASSERT_GE(entries.size(), 8u) << "no Layout block found in README.md";
    for (const auto& [folder, text] : entries) {
        EXPECT_TRUE(fs::is_directory(kRoot / folder)) << folder << " is listed but does not exist";
        if (folder.rfind("src/", 0) != 0) continue;  // only the sources' entries list modules
        for (const std::string& name : listedNames(text))
            EXPECT_TRUE(fs::is_directory(kRoot / folder / name))
                << folder << name << " is listed but does not exist";
    }
}

TEST(ReadmeLayout, NamesEveryFolderOfTheSourcesAppsToolsAndAssets) {
    const auto entries = layoutEntries();
    std::vector<std::string> described;
    for (const auto& [folder, text] : entries)
        if (folder.rfind("src/", 0) == 0 || folder == "apps/" || folder == "tools/" || folder == "assets/")
            described.push_back(folder);
    ASSERT_FALSE(described.empty());
    for (const std::string& folder : described) {
        const std::string& text = entries.at(folder);
        for (const auto& e : fs::directory_iterator(kRoot / folder)) {
            if (!e.is_directory()) continue;
            const std::string name = e.path().filename().string();
            const std::regex word("(^|[^A-Za-z0-9_-])" + name + "([^A-Za-z0-9_-]|$)");
            EXPECT_TRUE(std::regex_search(text, word))
                << folder << name << " exists but the README does not name it";
        }
    }
    // Each top folder of src/ has its own entry.
    for (const auto& e : fs::directory_iterator(kRoot / "src")) {
        if (!e.is_directory()) continue;
        EXPECT_TRUE(entries.count("src/" + e.path().filename().string() + "/"))
            << e.path().filename() << " has no entry of its own";
    }
}
