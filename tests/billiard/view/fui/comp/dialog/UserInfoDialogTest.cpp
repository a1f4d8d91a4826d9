/*
 * Checks the player info panel: the marks of a result, the masked picture, refused or incomplete
 * layouts, removed and replaced parts, and taps. The tests share the PanelEnv fixture, whose sink
 * gathers the lines a panel logs, so a case can check both what exists and what was reported. The
 * layout tests put their own layout under the panel's shared key first and construct the panel
 * afterwards, since the parts are built in the constructor.
 */
#include <gtest/gtest.h>

#include "../CompEnv.h"
#include "billiard/view/fui/comp/dialog/StartGameComp.h"
#include "billiard/view/fui/comp/dialog/UserInfoDialog.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Touch.h"

using namespace billiard;

namespace {

// The shipped panel layout without the named children.
nlohmann::json layoutWithout(nlohmann::json doc, const std::vector<std::string>& names) {
    // A std::function, so that the lambda can call itself through the captured reference. A node
    // without children ends the descent.
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& node) {
        if (!node.contains("children")) return;
        auto& kids = node["children"];
        for (auto it = kids.begin(); it != kids.end();) {
            const std::string n = (*it)["params"].value("name", "");
            if (std::find(names.begin(), names.end(), n) != names.end()) {
                // erase() returns the next sibling, so the iterator must not be advanced here. The
                // erased node takes its whole subtree with it, which is why only kept nodes are
                // descended into.
                it = kids.erase(it);
            } else {
                strip(*it);
                ++it;
            }
        }
    };
    strip(doc["layout"]);
    return doc;
}

// The environment is declared first, so it exists before the sink and outlives the panels, which
// are locals of the test bodies.
struct PanelEnv : ::testing::Test {
    CompEnv env;
    std::vector<std::string> errors;
    std::function<void(const std::string&)> sink = [this](const std::string& l) { errors.push_back(l); };
};

TEST_F(PanelEnv, ResetAndTheMarksOfAResult) {
    UserInfoDialog panel(sink);
    ASSERT_TRUE(panel.built());
    EXPECT_TRUE(errors.empty());
    for (auto* part : {panel.crown(), panel.winStamp(), panel.lostStamp(), panel.coinBox()})
        ASSERT_NE(part, nullptr);
    // Joined with ||, so a single part showing on a fresh panel fails the check. The later check
    // with && needs them all.
    EXPECT_FALSE(panel.crownShown() || panel.winShown() || panel.lostShown() || panel.coinValShown() ||
                 panel.lvlShown());
    // The win and lost stamps do not exclude each other: after both calls both show, and reset()
    // is what takes them down.
    panel.showWin();
    panel.showLost();
    panel.showCoinVal();
    panel.setCoinVal("+250");
    panel.showLvl();
    EXPECT_TRUE(panel.crownShown() && panel.winShown() && panel.lostShown() && panel.coinValShown() &&
                panel.lvlShown());
    EXPECT_EQ(panel.coinValText(), "+250");
    // The coin value stays centred under the picture whatever its length.
    platform::UIControl::validateTree(panel);
    const float mid = UserInfoDialog::WIDTH * static_cast<float>(env.f()) / 2;
    // Bounds are taken in the panel's own coordinates, so they compare with half the scaled width
    // wherever the panel stands.
    const platform::Rect2D coin = panel.coinBox()->getBounds(&panel);
    EXPECT_NEAR(coin.x + coin.width / 2, mid, 2.0f);
    panel.reset();
    EXPECT_FALSE(panel.crownShown() || panel.winShown() || panel.lostShown() || panel.coinValShown() ||
                 panel.lvlShown());
    EXPECT_FALSE(panel.winStamp()->touchable()) << "stamps take no touches";
}

TEST_F(PanelEnv, TheDefaultPictureIsMaskedToFiftyUnits) {
    UserInfoDialog panel(sink);
    auto comps = common::FUIUtils::getUiKitComps(
        std::dynamic_pointer_cast<platform::DisplayContainer>(panel.getChildAt(0)->shared_from_this()));
    auto* pic = comps->getDispCont("grpUserPic");
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->mask(), nullptr);
    EXPECT_NEAR(pic->mask()->width(), UserInfoDialog::PICTURE, 0.01);
    auto* def = comps->getDispCont("grpDefPic");
    ASSERT_EQ(def->numChildren(), 1);
    // Measured in the picture group's coordinates, so scales between the group and the picture
    // count, and the result compares with the unscaled constant.
    EXPECT_NEAR(def->getChildAt(0)->getBounds(pic).width, UserInfoDialog::PICTURE, 0.01);
    EXPECT_EQ(panel.userPhotoSpr(), comps->getDispCont("grpUserPhoto"));
}

TEST_F(PanelEnv, ARefusedLayoutLeavesThePanelOutWithAnErrorLine) {
    struct Case {
        const char* what;
        nlohmann::json layout;
    };
    const Case cases[] = {
        {"no layout node", nlohmann::json::object()},
        {"an unknown element", {{"layout", {{"cls", "no.such.Element"}}}}},
        {"not an object", nlohmann::json::array({1, 2})},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the count of one covers this panel alone, not the lines
        // StartGameComp may have added in the round before.
        errors.clear();
        common::A::instance()->addObject(UserInfoDialog::LAYOUT, c.layout);
        UserInfoDialog panel(sink);
        EXPECT_FALSE(panel.built()) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find("refused"), std::string::npos) << c.what;
        // Every operation is safe on the empty panel.
        panel.reset();
        panel.showWin();
        panel.setCoinVal("+1");
        panel.removeItem("grpCoin");
        panel.setUsernameLab(std::make_shared<platform::Label>("x"));
        // Without a built layout the new label is not taken, unlike on a built panel whose own
        // label was removed.
        EXPECT_EQ(panel.usernameLab(), nullptr) << c.what;
        EXPECT_EQ(panel.coinValText(), "") << c.what;

        // Both player panels depend on the refused layout and are left out, while the image
        // between them is still built.
        StartGameComp players(sink);
        EXPECT_EQ(players.self(), nullptr) << c.what;
        EXPECT_EQ(players.oppo(), nullptr) << c.what;
        EXPECT_NE(players.vsImage(), nullptr) << c.what;
    }
}

TEST_F(PanelEnv, AMissingChildSkipsItsPart) {
    struct Case {
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {{"labUsername"}}, {{"grpCoin"}},    {{"grpCrown", "imgZhangWin0000"}},
        {{"grpUserLvl"}},  {{"grpPicRoot"}}, {{"imgZhangLost0000", "labUsername", "grpCoin", "grpUserLvl"}}};
    // A copy taken before the loop, because each round replaces the object under this key. Reading
    // it inside the loop would strip an already stripped layout.
    const nlohmann::json shipped = *common::A::getObject(UserInfoDialog::LAYOUT);
    for (const auto& c : cases) {
        errors.clear();
        common::A::instance()->addObject(UserInfoDialog::LAYOUT, layoutWithout(shipped, c.missing));
        UserInfoDialog panel(sink);
        ASSERT_TRUE(panel.built());
        // True when the child was left in, so each check below reads as "the part exists exactly
        // when its node does".
        auto has = [&](const char* n) {
            return std::find(c.missing.begin(), c.missing.end(), n) == c.missing.end();
        };
        EXPECT_EQ(panel.usernameLab() != nullptr, has("labUsername"));
        EXPECT_EQ(panel.coinBox() != nullptr, has("grpCoin"));
        EXPECT_EQ(panel.crown() != nullptr, has("grpCrown"));
        EXPECT_EQ(panel.grpUserLvl() != nullptr, has("grpUserLvl"));
        // The photo sprite lies inside grpPicRoot and goes with it, though the case never names
        // it.
        EXPECT_EQ(panel.userPhotoSpr() != nullptr, has("grpPicRoot"));
        panel.showWin();
        panel.showLost();
        panel.showCoinVal();
        panel.setCoinVal("-5");
        panel.showLvl();
        // The win mark follows its stamp image. The case that drops the stamp drops the crown too,
        // and showWin() has to cope with both being gone.
        EXPECT_EQ(panel.winShown(), has("imgZhangWin0000"));
        EXPECT_EQ(panel.coinValShown(), has("grpCoin"));
        EXPECT_EQ(panel.coinValText(), has("grpCoin") ? "-5" : "");
        // Without the picture group there is nothing to mask: the one error line says so.
        EXPECT_EQ(errors.size(), has("grpPicRoot") ? 0u : 1u);
        if (!has("grpPicRoot")) {
            EXPECT_EQ(errors[0], "UserInfoDialog.init()");
        }
    }
}

TEST_F(PanelEnv, RemovedItemsAndASubstituteNameLabel) {
    UserInfoDialog panel(sink);
    panel.removeItem("grpCoin");
    panel.removeItem("labUsername");
    // A name that matches no child is ignored.
    panel.removeItem("noSuchChild");
    EXPECT_EQ(panel.coinBox(), nullptr);
    EXPECT_EQ(panel.usernameLab(), nullptr);
    panel.showCoinVal();
    auto name = std::make_shared<platform::Label>("Player 1");
    panel.setUsernameLab(name);
    EXPECT_EQ(panel.usernameLab(), name.get());
    UserInfoDialog other(sink);
    // The replaced label is hidden, not destroyed, so this pointer can still be read after the
    // swap.
    auto* original = other.usernameLab();
    other.setUsernameLab(std::make_shared<platform::Label>("P2"));
    EXPECT_FALSE(original->visible());
    EXPECT_EQ(other.usernameLab()->text(), "P2");
}

TEST_F(PanelEnv, ATapOnThePanelRunsItsHandler) {
    UserInfoDialog panel(sink);
    platform::UIControl::validateTree(panel);
    int taps = 0;
    // Sends only the Ended phase, aimed at the panel's first child, so the handler must run
    // without a Began and for a touch on a descendant.
    auto tap = [&](float x, float y) {
        platform::Touch t;
        t.phase = platform::TouchPhase::Ended;
        t.globalX = x;
        t.globalY = y;
        t.setTarget(panel.getChildAt(0));
        platform::TouchEvent e({t});
        panel.dispatchEvent(e);
    };
    tap(10, 10);
    EXPECT_EQ(taps, 0) << "no handler, nothing happens";
    panel.setTapHandler([&] { ++taps; });
    tap(10, 10);
    EXPECT_EQ(taps, 1);
    // The target is still the panel's child. Only the point lies outside, so position decides, not
    // target.
    tap(5000, 10);
    EXPECT_EQ(taps, 1) << "ended outside the panel";
}

}  // namespace
