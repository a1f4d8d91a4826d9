/*
 * Checks the language files as plain XML, without the game's loader: root, order and content of
 * the strings, marks, room titles and help texts. The parameterized tests run on both language
 * files, with the string nodes gathered in SetUp. markProblems compares the marks found in each
 * text with those listed in kMarks and returns messages, so the real files and a deliberately
 * broken document can go through the same check. The tests at the end pin individual texts and
 * prove that the mark check reports faults.
 */
#include "AssetFiles.h"
#include "LangTables.h"

#include <gtest/gtest.h>

#include <set>

using namespace assets_test;

namespace {

class LangXml : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        load(file_, xmlDir() + GetParam());
        ASSERT_TRUE(file_.result) << file_.result.description();
        // The nodes are kept in file order, so the index in strings_ is the position of the text.
        for (const auto& s : file_.doc.select_nodes("/lang/strings/string")) strings_.push_back(s.node());
    }
    // at() throws on a position past the end, while a missing val attribute reads as an empty
    // string.
    std::string val(size_t k) const { return strings_.at(k).attribute("val").as_string(); }
    LoadedXml file_;
    // pugi nodes are handles into file_.doc and own nothing, so they are valid only while that
    // document lives.
    std::vector<pugi::xml_node> strings_;
};

// Problems with the marks of one file, empty when every text carries exactly what its reader fills.
std::vector<std::string> markProblems(const std::vector<pugi::xml_node>& strings) {
    std::vector<std::string> problems;
    std::map<size_t, const Marks*> listed;
    for (const auto& m : kMarks) listed[m.position] = &m;
    // Both bounds are needed because a file may hold fewer or more strings than kGetters has
    // names.
    for (size_t k = 0; k < strings.size() && k < std::size(kGetters); ++k) {
        auto got = marksOf(strings[k].attribute("val").as_string());
        std::map<std::string, bool> want;  // mark -> replaced everywhere
        // A position without an entry leaves want empty, so any mark found in its text is reported
        // as carried.
        if (auto it = listed.find(k); it != listed.end())
            for (auto w : split(it->second->marks, ' ')) {
                bool all = !w.empty() && w.back() == '*';
                if (all) w.pop_back();
                want[w] = all;
            }
        // A wanted mark must occur, and unless it is starred it must occur exactly once. With
        // "val" wanted, a count of 2 is reported as a repeat; with "val*" it is accepted.
        for (const auto& [mark, all] : want) {
            auto g = got.find(mark);
            if (g == got.end())
                problems.push_back(std::string(kGetters[k]) + " lacks {" + mark + "}");
            else if (!all && g->second != 1)
                problems.push_back(std::string(kGetters[k]) + " repeats {" + mark + "}, only the first is filled");
        }
        // The reverse direction: a mark in the text that is not listed for this position would
        // stay visible on screen.
        for (const auto& [mark, count] : got)
            if (!want.count(mark)) problems.push_back(std::string(kGetters[k]) + " carries {" + mark + "}");
    }
    return problems;
}

}  // namespace

TEST_P(LangXml, HasTheRootAndVersion) {
    auto root = file_.doc.document_element();
    EXPECT_STREQ(root.name(), "lang");
    EXPECT_STREQ(root.attribute("version").as_string(), "150411");
}

TEST_P(LangXml, HoldsAllPositionsInGetterOrderNoneEmpty) {
    ASSERT_EQ(strings_.size(), std::size(kGetters));
    for (size_t k = 0; k < strings_.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(strings_[k].attribute("var").as_string(), kGetters[k]);
        ASSERT_TRUE(strings_[k].attribute("val")) << "an element without val reads as empty";
        EXPECT_FALSE(val(k).empty()) << kGetters[k];
    }
}

TEST_P(LangXml, EachTextCarriesTheMarksItsReaderFills) {
    ASSERT_EQ(strings_.size(), std::size(kGetters));
    // kMarks names each getter beside its position, so a getter inserted in kGetters without
    // renumbering kMarks fails here.
    for (const auto& m : kMarks) EXPECT_STREQ(kGetters[m.position], m.getter) << "table out of step";
    for (const auto& p : markProblems(strings_)) ADD_FAILURE() << p;
}

TEST_P(LangXml, RoomTitleListsHaveOneTitlePerRoom) {
    LoadedXml config;
    load(config, xmlDir() + "config.xml");
    ASSERT_TRUE(config.result);
    // Titles are taken by position from these comma lists; a shorter list leaves rooms untitled.
    EXPECT_EQ(split(val(164), ',').size(), config.doc.select_nodes("/config/localRooms/room").size());
    EXPECT_EQ(split(val(267), ',').size(), config.doc.select_nodes("/config/trickShotRooms/room").size());
    for (size_t k : {164u, 267u})
        for (const auto& t : split(val(k), ',')) EXPECT_FALSE(t.empty()) << kGetters[k];
}

TEST_P(LangXml, HelpTextsArePresent) {
    for (const char* h : {"fouls", "oper", "howToWin"}) {
        auto n = file_.doc.select_node((std::string("/lang/helps/") + h).c_str()).node();
        ASSERT_TRUE(n) << h;
        EXPECT_GT(std::string(n.text().as_string()).size(), 40u) << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LangXml, ::testing::Values("lang_en.xml", "lang_zh-CN.xml"),
                         [](const auto& info) {
                             return std::string(info.param) == "lang_en.xml" ? std::string("en") : std::string("zhCN");
                         });

// The texts the game was designed with are kept as given.
TEST(LangTexts, GivenTextsAreKept) {
    LoadedXml en, zh;
    load(en, xmlDir() + "lang_en.xml");
    load(zh, xmlDir() + "lang_zh-CN.xml");
    auto text = [](LoadedXml& f, size_t k) {
        return std::string(f.doc.select_nodes("/lang/strings/string")[k].node().attribute("val").as_string());
    };
    // A null en skips the English check, and a null zh expects the English text. At least one must
    // be set, because the Chinese check compares with whichever is there.
    struct Row {
        size_t position;
        const char* en;
        const char* zh;  // nullptr: the English text
    };
    const Row rows[] = {
        {0, "Orvanta", "Orvanta"},
        {3, "The opposing player commits any foul when pockets the 8 ball. ", nullptr},
        {9,
         "No ball comes into contact with a cushion or is pocketed, after legal cue ball contact with the (first) "
         "object ball (or 8 ball, if shooting for the 8)",
         nullptr},
        {18, "You will receive {val} Diamonds for each successful invitation", "每邀请一个好友你将好到 {val} 个钻石做为奖励"},
        {23, "Game over", "游戏结束"},
        {28, "Great!", "太棒了!"},
        {46, "Play Again", "再玩一次"},
        {63, "To play online game, use Facebook.Click any room or user logo start login.", "使用Facebook账号玩在线游戏."},
        {64, nullptr, "信息"},
        {65, nullptr, "开始游戏"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(kGetters[r.position]);
        if (r.en) {
            EXPECT_EQ(text(en, r.position), r.en);
        }
        EXPECT_EQ(text(zh, r.position), r.zh ? r.zh : r.en);
    }
    // The rule texts of positions 1 to 10 are English in both files.
    for (size_t k = 1; k <= 10; ++k) EXPECT_EQ(text(zh, k), text(en, k)) << kGetters[k];
}

// The check above must notice the faults a translator makes: a lost mark, a mark written twice
// where only the first is filled, and a mark nobody fills.
TEST(LangTexts, MarkCheckCatchesBrokenTexts) {
    LoadedXml en;
    load(en, xmlDir() + "lang_en.xml");
    std::vector<pugi::xml_node> strings;
    for (const auto& s : en.doc.select_nodes("/lang/strings/string")) strings.push_back(s.node());
    ASSERT_EQ(strings.size(), std::size(kGetters));
    // The untouched file has no problems, so those found later come from the edits below.
    ASSERT_TRUE(markProblems(strings).empty());
    // set_value changes only the loaded document through its node handle; the file on disk stays
    // as it is.
    strings[18].attribute("val").set_value("You will receive Diamonds for each invitation");
    strings[154].attribute("val").set_value("{val} needs a connection, {val} is offline");
    strings[46].attribute("val").set_value("Play {val} Again");
    strings[195].attribute("val").set_value("Rules{br}{br}more");  // {br} is filled everywhere
    auto problems = markProblems(strings);
    // Problems come in position order (18, 46, 154), not in the order of the edits, and the
    // doubled {br} at 195 adds none. The size check is fatal because the entries are indexed next.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "inviteAward lacks {val}");
    EXPECT_EQ(problems[1], "btReplay carries {val}");
    EXPECT_EQ(problems[2], "tipsOnline repeats {val}, only the first is filled");
}
