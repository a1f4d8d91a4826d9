/*
 * Loads each shipped language file through the game's loader and reads the texts back through S by
 * position, by getter and by composed name. SetUp fills the tables before a test body runs, and
 * the bodies compare what S returns with kGetters and kMarks. The tests run once per language
 * file, so a text missing in one language fails under that language's name.
 */
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "LangTables.h"
#include "billiard/LangCfgLoader.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/S.h"
#include "common/utils/StringUtils.h"

using namespace assets_test;
using billiard::S;

namespace {

class LangThroughS : public ::testing::TestWithParam<const char*> {
  protected:
    billiard::ConfigTables tables;  // this test's texts
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test reads texts after a
        // failed load.
        ASSERT_TRUE(billiard::LangCfgLoader::initLangCfg(readFile(xmlDir() + GetParam())));
    }
};

}  // namespace

TEST_P(LangThroughS, FillsEveryGetterWithItsOwnText) {
    ASSERT_EQ(S::storedCount(), S::TEXT_COUNT);
    for (size_t k = 0; k < S::TEXT_COUNT; ++k) {
        EXPECT_EQ(S::nameAt(k), kGetters[k]) << k;
        EXPECT_FALSE(S::at(k).empty()) << kGetters[k];
    }
    EXPECT_EQ(S::gameName(), "Orvanta");
    EXPECT_NE(S::inviteAward().find("{val}"), std::string::npos);
    // Ties a named getter to its position, so a shift between the two shows up here.
    EXPECT_EQ(S::chatTxt12(), S::at(407));
}

TEST_P(LangThroughS, ComposedNamesReachEveryFamilyMember) {
    std::vector<std::string> present;
    for (int i = 1; i <= 6; ++i) {
        present.push_back("feedName" + std::to_string(i));
        present.push_back("feedDescription" + std::to_string(i));
        // There is no feedCaption4; the list of absent names below expects its lookup to find
        // nothing.
        if (i != 4) present.push_back("feedCaption" + std::to_string(i));
    }
    for (int t : {101, 102, 104, 106, 107, 108}) present.push_back("rankName" + std::to_string(t));
    for (int i = 1; i <= 12; ++i) present.push_back("chatTxt" + std::to_string(i));
    for (int i = 1; i <= 15; ++i) present.push_back("taskDetail" + std::to_string(i));
    for (int t : {0, 1, 2, 3, 99}) present.push_back("tsRankName" + std::to_string(t));
    for (int t = 11; t <= 18; ++t) present.push_back("tsGomeOver" + std::to_string(t));
    for (const auto& name : present) {
        auto text = S::getByName(name);
        ASSERT_TRUE(text) << name;
        EXPECT_FALSE(text->empty()) << name;
    }
    for (const char* absent : {"chatTxt13", "feedCaption4", "rankName103", "tsRankName4", "tsGomeOver19"})
        EXPECT_FALSE(S::getByName(absent)) << absent;
}

// Filling every mark the way its reader does leaves no mark visible on screen.
TEST_P(LangThroughS, FilledTextsShowNoMarks) {
    for (const auto& m : kMarks) {
        std::string text = S::at(m.position);
        for (auto mark : split(m.marks, ' ')) {
            // A trailing star means the mark is replaced everywhere: "val*" gives all = true and
            // the mark "val".
            bool all = mark.back() == '*';
            if (all) mark.pop_back();
            const std::string token = "{" + mark + "}";
            const std::string value = mark == "br" || mark == "n" ? "\n" : "7";
            text = all ? common::StringUtils::replaceAll(text, token, value)
                       : common::StringUtils::replaceFirst(text, token, value);
        }
        // Any brace left over fails: with the mark "val", the text "{val} and {val}" ends as "7
        // and {val}".
        EXPECT_EQ(text.find('{'), std::string::npos) << m.getter << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LangThroughS, ::testing::Values("lang_en.xml", "lang_zh-CN.xml"),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so the file names with their dots cannot be used directly.
                             return std::string(info.param) == "lang_en.xml" ? std::string("en")
                                                                             : std::string("zhCN");
                         });
