// Which option checks the options panel shows for a trick type and shot rule, and what it writes.
#include <nlohmann/json.hpp>
#include <sstream>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/fui/comp/dialog/TrickOptionsComp.h"

using namespace billiard;

namespace billiard {
// How a failed expectation shows the choice.
void PrintTo(const TrickOptionValues& v, std::ostream* os) {
    *os << v.toJson();
}
}  // namespace billiard

namespace {

struct Shown {
    bool so, po, ynm;
};

struct PassCase {
    const char* what;
    bool createDialog;  // the create-trick panel also unticks what a type change hides
    const char* steps;  // "t3" type pass for type 3, "s2" shot rule 2, "+sio" tick a check
    Shown shown;
    TrickOptionValues written;
};

void run(TrickOptionsComp& c, const std::string& steps) {
    std::istringstream in(steps);
    for (std::string s; in >> s;) {
        if (s[0] == 't') {
            c.setTrickType(s[1] - '0');
            c.setTrickTypeOption();
        } else if (s[0] == 's') {
            c.setShotType(s[1] - '0');
        } else if (s == "+sio") {
            c.soChkSp()->setSelected(true);
        } else if (s == "+pio") {
            c.poChkSp()->setSelected(true);
        } else if (s == "+ynm") {
            c.ynmChkSp()->setSelected(true);
        } else {
            ADD_FAILURE() << "unknown step " << s;
        }
    }
}

class TrickOptionPasses : public DialogEnv {};

TEST_F(TrickOptionPasses, ChecksFollowTheTypeAndShotRuleAndAHiddenCheckIsWrittenAsZero) {
    const PassCase cases[] = {
        {"opening state", true, "t1", {false, false, true}, {1, 1, 0, 0, 0}},
        {"type 3 shows every check", true, "t3 +sio +pio +ynm", {true, true, true}, {1, 1, 1, 1, 1}},
        {"type 2 hides and unticks yellow-not-moved",
         true,
         "t3 +ynm +pio t2",
         {true, true, false},
         {1, 1, 1, 0, 0}},
        {"type 1 hides and unticks both order checks",
         true,
         "t3 +sio +pio t1",
         {false, false, true},
         {1, 1, 0, 0, 0}},
        {"type 2 moves the shot rule to any", true, "t3 s3 t2", {true, true, false}, {1, 1, 0, 0, 0}},
        {"numbered first unticks shoot-in-order and yellow-not-moved but shows them",
         true,
         "t3 +sio +ynm +pio s2",
         {true, true, true},
         {1, 2, 1, 0, 0}},
        {"after numbered first they can be ticked again",
         true,
         "t3 +sio +ynm s2 +sio +ynm",
         {true, true, true},
         {1, 2, 0, 1, 1}},
        {"type 1 with yellow first hides and unticks yellow-not-moved",
         true,
         "t1 +ynm s3",
         {false, false, false},
         {1, 3, 0, 0, 0}},
        // The hidden tick must be written as sio 0: sio 1 would be a rule no shot can keep.
        {"type 3, shoot in order, then yellow first writes sio 0",
         true,
         "t3 +sio s3",
         {false, true, false},
         {1, 3, 0, 0, 0}},
        // Both passes run: the type pass alone would leave yellow-not-moved shown under yellow first.
        {"type 3 with yellow first, then type 1 hides yellow-not-moved",
         true,
         "t3 s3 +ynm t1",
         {false, false, false},
         {1, 3, 0, 0, 0}},
        {"the options panel keeps a hidden tick but writes 0",
         false,
         "t3 +ynm +sio +pio t2",
         {true, true, false},
         {1, 1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        TrickOptionsComp comp(c.createDialog);
        run(comp, c.steps);
        EXPECT_EQ(comp.soChkSp()->visible(), c.shown.so) << c.what;
        EXPECT_EQ(comp.poChkSp()->visible(), c.shown.po) << c.what;
        EXPECT_EQ(comp.ynmChkSp()->visible(), c.shown.ynm) << c.what;
        EXPECT_EQ(comp.getOptionObj(), c.written) << c.what;
    }
}

TEST_F(TrickOptionPasses, TypeTwoShowsOnlyTheAnyRuleAndTheOtherTypesShowAllThreeAgain) {
    TrickOptionsComp comp(true);
    run(comp, "t3 s2 t2");
    EXPECT_TRUE(comp.sbanySp()->visible());
    EXPECT_FALSE(comp.sbtargetSp()->visible());
    EXPECT_FALSE(comp.sbyellowSp()->visible());
    EXPECT_TRUE(comp.sbanySp()->isSelected());
    for (const char* again : {"t1", "t3"}) {
        run(comp, again);
        EXPECT_TRUE(comp.sbtargetSp()->visible()) << again;
        EXPECT_TRUE(comp.sbyellowSp()->visible()) << again;
        EXPECT_EQ(comp.shotType(), 1) << again;
    }
}

TEST_F(TrickOptionPasses, TheCueBallRuleAndAllFiveMembersAreWritten) {
    TrickOptionsComp comp(true);
    run(comp, "t3 s2 +pio");
    comp.setGuideType(3);
    // Key order carries no meaning; the five members are all there, as integers.
    EXPECT_EQ(nlohmann::json::parse(comp.getOptionObj().toJson()),
              nlohmann::json::parse(R"({"gb":3,"st":2,"pio":1,"sio":0,"ynm":0})"));
    comp.setGuideType(9);  // out of range: cue ball free
    EXPECT_EQ(comp.guideType(), 1);
    EXPECT_EQ(comp.guideOptTxt()->text(), S::tsOptionTitleGb());
    EXPECT_EQ(comp.shotOptTxt()->text(), S::tsShotBallRule());
}

}  // namespace
