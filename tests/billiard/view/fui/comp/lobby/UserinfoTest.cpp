/*
 * Checks the lobby's player box: the parts it exposes, the fit and mask of the picture, and its
 * reaction to touches. The parameterised tests run once for a pad screen and once for a phone
 * screen, as the layouts differ. The shared UserInfoHelper fills the box through its accessors, so
 * these must return usable parts after a normal build and null after a refused layout. The last
 * two tests store a changed layout before building the box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LobbyEnv.h"
#include "billiard/configs/S.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/fui/comp/lobby/Userinfo.h"
#include "common/fui/utils/A.h"

using namespace billiard;

namespace {

// The screen is passed to the environment at construction, so the box built in a test already
// picks the layout for it.
class PlayerBox : public ::testing::TestWithParam<CompEnv::Screen> {
  protected:
    LobbyEnv lobby{GetParam()};
};

TEST_P(PlayerBox, OffersEveryPartThePanelFillerWrites) {
    Userinfo box(lobby.services);
    ASSERT_NE(box.userPhotoSpr(), nullptr);
    EXPECT_EQ(box.userPhotoSpr()->name(), "grpUserPhoto");
    ASSERT_NE(box.usernameLab(), nullptr);
    ASSERT_NE(box.lvlLab(), nullptr);
    EXPECT_EQ(box.lvlLab()->name(), "labUserLvl");
    ASSERT_NE(box.grpUserLvl(), nullptr);
    ASSERT_NE(box.expBar(), nullptr);
    EXPECT_EQ(box.progressBar(), box.expBar());
    // The bar starts half full at a fixed size, before any player data is shown.
    EXPECT_FLOAT_EQ(box.expBar()->value(), 0.5f);
    EXPECT_FLOAT_EQ(box.expBar()->explicitWidth(), 248);
    EXPECT_FLOAT_EQ(box.expBar()->explicitHeight(), 26);
    ASSERT_NE(box.aims(), nullptr);
    EXPECT_FALSE(box.aims()->isEnable());
    // The aims display is the same component on both screens, scaled down further on the pad.
    EXPECT_FLOAT_EQ(box.aims()->scaleX(), GetParam() == CompEnv::PC_1280x720 ? 0.57f : 0.7f);
    EXPECT_EQ(box.aims()->parent()->name(), "grpAims");
    EXPECT_TRUE(box.pictureMasked());
    // The shared filler, through the panel's parts.
    auto self = std::make_shared<UserInfoVo>();
    self->username = "Alex";
    // A negative exp means there is no level to show, so the filler must hide the level group but
    // still write the name.
    self->exp = -1;
    UserInfoHelper::showUserinfoWithPhoto(self, box);
    EXPECT_EQ(box.usernameLab()->text(), "Alex");
    EXPECT_FALSE(box.grpUserLvl()->visible());
    EXPECT_EQ(LobbyEnv::errors(), "");
}

TEST_P(PlayerBox, ThePictureFrameFillsThePictureArea) {
    Userinfo box(lobby.services);
    auto* area = dynamic_cast<platform::UIControl*>(box.comps()->getDispObj("grpPhoto"));
    auto* frame = box.comps()->getDispObj("grpUserPic");
    ASSERT_NE(area, nullptr);
    // Bounds are taken in the picture area's own coordinates, so scaling applied to the area or
    // its parents does not affect the comparison.
    EXPECT_NEAR(frame->getBounds(area).width, area->explicitWidth(), 0.5);
    auto* def = box.comps()->getDispObj("imgPicDefault0000");
    ASSERT_NE(def, nullptr);
    EXPECT_NEAR(def->getBounds(area).width, area->explicitWidth(), 0.5);
}

TEST_P(PlayerBox, APictureTapThatEndsInsideOpensTheOwnDetails) {
    auto box = std::make_shared<Userinfo>(lobby.services);
    lobby.stage->addChild(box);
    platform::UIControl::validateTree(*lobby.stage);
    auto* photo = box->comps()->getDispObj("grpPhoto");
    auto b = photo->getBounds(nullptr);
    auto c = LobbyEnv::centre(*photo);
    // The touch begins on the picture but ends 6 to the right of it, which must not open anything;
    // the next one ends 2 inside the lower left corner and does.
    lobby.touch(c, {b.right() + 6, c.y});
    EXPECT_TRUE(lobby.calls.log.empty());
    lobby.touch(c, {b.x + 2, b.bottom() - 2});
    EXPECT_EQ(lobby.calls.log, std::vector<std::string>{"detail"});
    box->addAimsBt()->trigger();
    // Only the last entry is checked, because the log still holds "detail" from the picture tap.
    EXPECT_EQ(lobby.calls.log.back(), "shop 4,14");
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerBox, ::testing::Values(CompEnv::PC_1280x720, CompEnv::PHONE_540x960),
                         [](const auto& i) { return i.param == CompEnv::PC_1280x720 ? "Pad" : "Phone"; });

TEST(Userinfo, ALayoutWithoutTheMaskChildTakesItFromTheTexture) {
    LobbyEnv lobby;
    nlohmann::json layout = *common::A::getObject("userInfoPad");
    // Held in a std::function so that the lambda can call itself by name; an auto lambda could not
    // capture itself.
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& n) {
        // A node without children ends the recursion.
        if (!n.contains("children")) return;
        auto& kids = n["children"];
        // Removes the mask at this level first, then descends only into the children that remain,
        // so the mask is gone wherever it was nested.
        kids.erase(
            std::remove_if(kids.begin(), kids.end(),
                           [](const nlohmann::json& k) { return k["params"]["name"] == "imgPicMask0000"; }),
            kids.end());
        for (auto& k : kids) strip(k);
    };
    strip(layout["layout"]);
    lobby.env.store->addObject("userInfo", layout);
    Userinfo box(lobby.services);
    // With the child gone, the picture must still be masked and no error line written.
    EXPECT_TRUE(box.pictureMasked());
    EXPECT_EQ(LobbyEnv::errors(), "");
}

TEST(Userinfo, ARefusedLayoutLeavesTheBoxOutWithAnErrorLine) {
    LobbyEnv lobby;
    // The layout is a plain string where an object is expected, so the whole layout is refused and
    // the error line names it.
    lobby.env.store->addObject("userInfo", nlohmann::json{{"layout", "none"}});
    Userinfo box(lobby.services);
    EXPECT_NE(LobbyEnv::errors().find("userInfo"), std::string::npos);
    EXPECT_EQ(box.usernameLab(), nullptr);
    EXPECT_EQ(box.expBar(), nullptr);
    EXPECT_EQ(box.aims(), nullptr);
    EXPECT_FALSE(box.pictureMasked());
    auto self = std::make_shared<UserInfoVo>();
    UserInfoHelper::showUserinfoWithPhoto(self, box);  // nothing to fill, nothing breaks
}

}  // namespace
