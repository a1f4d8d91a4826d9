/*
 * Checks how a user record is shown on a panel through the IUserInfoPanel getters, and when a user
 * counts as a Facebook user. A getter that returns null means the panel lacks that part, and the
 * helper must then skip it. Levels come from the thresholds loaded into ConfigProxy, which the
 * helper is not handed as an argument.
 */
#include <gtest/gtest.h>

#include "../model/ModelTestSupport.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/utils/UserInfoHelper.h"
#include "platform/ui/Label.h"

using namespace billiard;

namespace {
// A panel with every part the helper fills, or only some.
struct Panel : IUserInfoPanel {
    // withLevel governs both the level label and the badge.
    bool withPhoto = true, withName = true, withLevel = true;
    std::shared_ptr<platform::Sprite> photo = std::make_shared<platform::Sprite>();
    // The start texts differ from anything the helper would write, so a label still holding one
    // was not touched.
    std::shared_ptr<platform::Label> name = std::make_shared<platform::Label>("old"),
                                     lvl = std::make_shared<platform::Label>("Lv.99");
    std::shared_ptr<platform::Sprite> badge = std::make_shared<platform::Sprite>();
    // The getters lend raw pointers; the panel keeps ownership, so they are valid only while it
    // lives.
    platform::DisplayContainer* userPhotoSpr() override { return withPhoto ? photo.get() : nullptr; }
    platform::Label* usernameLab() override { return withName ? name.get() : nullptr; }
    platform::Label* lvlLab() override { return withLevel ? lvl.get() : nullptr; }
    platform::DisplayObject* grpUserLvl() override { return withLevel ? badge.get() : nullptr; }
};
UserInfoVoPtr record(const std::string& name, int exp) {
    auto u = std::make_shared<UserInfoVo>();
    u->userId = "7";
    u->username = name;
    u->exp = exp;
    return u;
}
}  // namespace

TEST(UserInfoHelper, FillsNameLevelAndBadgeAndEmptiesThePicture) {
    ConfigProxy config;
    // The XML has to be set before initConfig, which reads the level thresholds from it.
    config.setConfigXML(
        billiard::testing_support::parse("<config><userLevel level=\"0,10,30\"/></config>", "config"));
    config.initConfig();
    // With thresholds 0, 10 and 30, experience 10 already reaches level 2, 29 is still there, and
    // 1000 stays at the last level, 3. A negative experience shows level 1 but hides the badge.
    const struct {
        int exp;
        std::string level;
        bool badge;
    } cases[] = {{0, "1", true}, {10, "2", true}, {29, "2", true}, {1000, "3", true}, {-1, "1", false}};
    for (const auto& c : cases) {
        Panel p;
        // The picture holder gets a child first, so a count of 0 afterwards proves it was emptied.
        p.photo->addChild(std::make_shared<platform::Sprite>());
        // 0xFF is never valid in UTF-8; the name must show the replacement character U+FFFD, bytes
        // EF BF BD, in its place.
        UserInfoHelper::showUserinfoWithPhoto(record("Bo\xFF", c.exp), p);
        EXPECT_EQ(p.photo->numChildren(), 0);
        EXPECT_EQ(p.name->text(), "Bo\xEF\xBF\xBD");
        EXPECT_EQ(p.lvl->text(), S::levelPrefix() + c.level) << c.exp;
        EXPECT_EQ(p.badge->visible(), c.badge) << c.exp;
    }
}

TEST(UserInfoHelper, SkipsWhatThePanelLacksAndANullRecord) {
    Panel p;
    p.withPhoto = p.withLevel = false;
    UserInfoHelper::showUserinfoWithPhoto(record("Cy", 5), p);
    EXPECT_EQ(p.name->text(), "Cy");
    // The label object still exists but its getter returned null, so its text must be unchanged.
    EXPECT_EQ(p.lvl->text(), "Lv.99");
    Panel q;
    q.photo->addChild(std::make_shared<platform::Sprite>());
    // A null record changes nothing: even the old picture stays, though a real record would clear
    // it.
    UserInfoHelper::showUserinfoWithPhoto(nullptr, q);
    EXPECT_EQ(q.name->text(), "old");
    EXPECT_EQ(q.photo->numChildren(), 1);
    // Without a configuration every experience is level 1.
    EXPECT_EQ(UserInfoHelper::levelText(500), S::levelPrefix() + "1");
}

TEST(UserInfoHelper, AFacebookUserIsLoggedInWithASocialAccount) {
    // The first row is the only true one; each other row changes one condition, which is enough to
    // make the answer false. Source 1 alone counts, as both 0 and 2 fail.
    const struct {
        bool login;
        int source;
        bool record;
        bool facebook;
    } cases[] = {
        {true, 1, true, true},  {false, 1, true, false}, {true, 0, true, false},
        {true, 2, true, false}, {true, 1, false, false},
    };
    for (const auto& c : cases) {
        auto u = record("Ann", 3);
        u->userSource = c.source;
        EXPECT_EQ(UserInfoHelper::isFacebookUser(c.login, c.record ? u : nullptr), c.facebook)
            << c.login << " " << c.source << " " << c.record;
    }
}
