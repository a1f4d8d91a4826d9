/*
 * Checks how a user record becomes the texts, level badge, experience bar and emptied picture of a
 * panel. The panels here are stubs that hand out raw pointers to parts they own, or null for a
 * part they lack, and the helper writes through those pointers. Level thresholds come from a
 * ConfigProxy that is not passed to the helper, so a test that needs levels keeps one alive while
 * it makes its calls. The text helpers for ratios, types and names are also called directly.
 */
#include <gtest/gtest.h>

#include "../../model/ModelTestSupport.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/utils/display/PlainText.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

using namespace billiard;

namespace {
// A panel with every part the helper fills, or only some.
struct Panel : IUserInfoPanel {
    // withLevel governs two parts at once, the level label and the badge.
    bool withPhoto = true, withName = true, withLevel = true;
    std::shared_ptr<platform::Sprite> photo = std::make_shared<platform::Sprite>();
    // The starting texts are markers: a test that still finds "old" or "Lv.99" knows the helper
    // did not write there.
    std::shared_ptr<platform::Label> name = std::make_shared<platform::Label>("old"),
                                     lvl = std::make_shared<platform::Label>("Lv.99");
    std::shared_ptr<platform::Sprite> badge = std::make_shared<platform::Sprite>();
    platform::DisplayContainer* userPhotoSpr() override { return withPhoto ? photo.get() : nullptr; }
    platform::Label* usernameLab() override { return withName ? name.get() : nullptr; }
    platform::Label* lvlLab() override { return withLevel ? lvl.get() : nullptr; }
    platform::DisplayObject* grpUserLvl() override { return withLevel ? badge.get() : nullptr; }
};
// The id is fixed, so a test that depends on the user type or source sets those fields afterwards.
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
    config.setConfigXML(
        billiard::testing_support::parse("<config><userLevel level=\"0,10,30\"/></config>", "config"));
    config.initConfig();
    // The level is the number of thresholds reached: 29 passes 0 and 10 but not 30, so level 2,
    // and 1000 passes all three. An experience of -1 reaches none, yet the text still says level
    // 1; only the hidden badge tells it apart from 0.
    const struct {
        int exp;
        std::string level;
        bool badge;
    } cases[] = {{0, "1", true}, {10, "2", true}, {29, "2", true}, {1000, "3", true}, {-1, "1", false}};
    for (const auto& c : cases) {
        Panel p;
        // Without a child put in first, the check for zero children would pass even if nothing was
        // emptied.
        p.photo->addChild(std::make_shared<platform::Sprite>());
        UserInfoHelper::showUserinfoWithPhoto(record("Bo\xFF", c.exp), p);
        EXPECT_EQ(p.photo->numChildren(), 0);
        EXPECT_EQ(p.name->text(), "Bo\xEF\xBF\xBD");
        EXPECT_EQ(p.lvl->text(), S::levelPrefix() + c.level) << c.exp;
        EXPECT_EQ(p.badge->visible(), c.badge) << c.exp;
    }
}

TEST(UserInfoHelper, SkipsWhatThePanelLacksAndANullRecord) {
    Panel p;
    // Two getters now return null, and the helper has to get past both and still fill the name.
    p.withPhoto = p.withLevel = false;
    UserInfoHelper::showUserinfoWithPhoto(record("Cy", 5), p);
    EXPECT_EQ(p.name->text(), "Cy");
    // Read from the member, not through lvlLab(), which answers null here.
    EXPECT_EQ(p.lvl->text(), "Lv.99");
    Panel q;
    q.photo->addChild(std::make_shared<platform::Sprite>());
    // A null record leaves the panel as it was, picture included, whereas a real record empties
    // the picture.
    UserInfoHelper::showUserinfoWithPhoto(nullptr, q);
    EXPECT_EQ(q.name->text(), "old");
    EXPECT_EQ(q.photo->numChildren(), 1);
    // Without a configuration every experience is level 1.
    EXPECT_EQ(UserInfoHelper::levelText(500), S::levelPrefix() + "1");
}

TEST(UserInfoHelper, AFacebookUserIsLoggedInWithASocialAccount) {
    // All three conditions have to hold together: logged in, source exactly 1 and a record
    // present. Each later row breaks just one of them, and sources 0 and 2 fail alike.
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

namespace {
// Every part of the table of panel parts.
struct FullPanel : IUserInfoPanel {
    // The picture and badge getters are not overridden, so for those two the interface's own
    // defaults apply. The experience text starts with a marker, so a skipped write can be seen.
    std::shared_ptr<platform::Label> name = std::make_shared<platform::Label>(),
                                     coin = std::make_shared<platform::Label>(),
                                     diamond = std::make_shared<platform::Label>(),
                                     type = std::make_shared<platform::Label>(),
                                     heart = std::make_shared<platform::Label>(),
                                     lvl = std::make_shared<platform::Label>(),
                                     expVal = std::make_shared<platform::Label>("untouched");
    std::shared_ptr<platform::ProgressBar> bar = std::make_shared<platform::ProgressBar>();
    platform::Label* usernameLab() override { return name.get(); }
    platform::Label* coinLab() override { return coin.get(); }
    platform::Label* diamondLab() override { return diamond.get(); }
    platform::Label* userTypeLab() override { return type.get(); }
    platform::Label* heartLab() override { return heart.get(); }
    platform::Label* lvlLab() override { return lvl.get(); }
    platform::ProgressBar* expBar() override { return bar.get(); }
    platform::Label* expValLab() override { return expVal.get(); }
};
// The caller has to hold the result for as long as it needs levels: the configuration is destroyed
// with the pointer.
std::unique_ptr<ConfigProxy> levels() {
    auto config = std::make_unique<ConfigProxy>();
    config->setConfigXML(
        billiard::testing_support::parse("<config><userLevel level=\"0,10,30\"/></config>", "config"));
    config->initConfig();
    return config;
}
}  // namespace

TEST(UserInfoHelper, WinRatioHasUpToTwoDecimalsRoundedHalfUp) {
    // The ratio is wins over all games: 1 of 8 is 12.5 with no trailing zero, and 1 of 6 is
    // 16.666..., rounded to 16.67. No games at all gives 0% instead of a division by zero.
    const struct {
        int wins, losses;
        const char* text;
    } cases[] = {{2, 1, "66.67%"}, {1, 7, "12.5%"},  {0, 0, "0%"},     {0, 5, "0%"},
                 {5, 0, "100%"},   {1, 2, "33.33%"}, {1, 5, "16.67%"}, {3, 1, "75%"}};
    for (const auto& c : cases)
        EXPECT_EQ(UserInfoHelper::winRatioText(c.wins, c.losses), c.text) << c.wins << "/" << c.losses;
}

TEST(UserInfoHelper, ExperienceProgressUpToTheTopLevel) {
    auto config = levels();
    // The ratio runs inside the current level, not from zero: 20 lies between 10 and 30, so (20 -
    // 10) / (30 - 10) = 0.5. Reaching 10 exactly starts level 2 with an empty bar.
    const struct {
        int exp;
        int level, next;
        float ratio;
    } cases[] = {{0, 1, 10, 0.f},
                 {5, 1, 10, 0.5f},
                 {10, 2, 30, 0.f},
                 {20, 2, 30, 0.5f},
                 // The top level: a full bar and the top threshold after "/".
                 {30, 3, 30, 1.f},
                 {900, 3, 30, 1.f}};
    for (const auto& c : cases) {
        FullPanel p;
        UserInfoHelper::showExpProgress(c.exp, p.bar.get(), p.expVal.get(), true);
        EXPECT_TRUE(p.bar->visible()) << c.exp;
        EXPECT_FLOAT_EQ(p.bar->value(), c.ratio) << c.exp;
        // The text keeps the real experience even where the bar is capped, so 900 reads "900/30".
        EXPECT_EQ(p.expVal->text(), S::exps() + " : " + std::to_string(c.exp) + "/" + std::to_string(c.next))
            << c.exp;
        EXPECT_EQ(UserInfoHelper::expProgress(c.exp).level, c.level) << c.exp;
    }
    // Anyone else's panel hides the bar and leaves the text.
    FullPanel other;
    UserInfoHelper::showExpProgress(20, other.bar.get(), other.expVal.get(), false);
    EXPECT_FALSE(other.bar->visible());
    EXPECT_EQ(other.expVal->text(), "untouched");
}

TEST(UserInfoHelper, FillsEveryLabelPartAndHidesAnotherPlayersBar) {
    auto config = levels();
    // The user type is worked out from the id alone; the other record fields are the same in each
    // row, and an empty id counts as a guest.
    const struct {
        const char* id;
        const std::string& type;
    } cases[] = {{"100123", S::userTypeFacebook()},
                 {"400777", S::userTypeWeibo()},
                 {"500001", S::userTypeQQ()},
                 {"7", S::userTypeGuest()},
                 {"", S::userTypeGuest()}};
    for (const auto& c : cases) {
        auto u = record("Dee", 12);
        u->userId = c.id;
        u->coin = 1234567;
        u->diamond = 1000;
        u->heart = 4;
        FullPanel p;
        UserInfoHelper::showUserinfoWithPhoto(u, p);
        EXPECT_EQ(p.coin->text(), "1,234,567");
        EXPECT_EQ(p.diamond->text(), "1,000");
        EXPECT_EQ(p.heart->text(), "4");
        EXPECT_EQ(p.type->text(), UserInfoHelper::userTypeText(c.id));
        // Searched for inside the label, because the type name is put into a longer text; the next
        // check makes sure the {val} placeholder was replaced.
        EXPECT_NE(p.type->text().find(c.type), std::string::npos) << c.id;
        EXPECT_EQ(p.type->text().find("{val}"), std::string::npos);
        // Experience 12 is past 10 but short of 30, hence level 2.
        EXPECT_EQ(p.lvl->text(), S::levelPrefix() + "2");
        // No player data is registered here, so nobody is the player: the bar stays hidden.
        EXPECT_FALSE(p.bar->visible()) << c.id;
        EXPECT_EQ(p.expVal->text(), "untouched");
    }
    FullPanel p;
    // These update one label each without a record. The sign takes no part in the grouping, so
    // -1200 becomes "-1,200".
    UserInfoHelper::updateUserCoin(p, 25000);
    UserInfoHelper::updateUserDiamonds(p, -1200);
    EXPECT_EQ(p.coin->text(), "25,000");
    EXPECT_EQ(p.diamond->text(), "-1,200");
}

TEST(UserInfoHelper, ProfileNamesAreCutToSixtyFourCharactersWithoutControlCharacters) {
    const std::string longName(100, 'n');
    EXPECT_EQ(UserInfoHelper::profileName(longName), std::string(64, 'n'));
    const std::string chinese = [] {
        std::string s;
        // 70 characters make 210 bytes. A cut at 64 bytes would keep 21 characters and a broken
        // one, so the limit has to count code points.
        for (int i = 0; i < 70; ++i) s += "\xE7\x90\x83";  // a three-byte character
        return s;
    }();
    EXPECT_EQ(PlainText::codePoints(UserInfoHelper::profileName(chinese)), 64u);
    const std::string shown = UserInfoHelper::profileName("Ann\n\t\x1B[31mRed");
    // Read as unsigned char, since a signed char would make bytes from 0x80 up negative and fail
    // the comparison.
    for (unsigned char ch : shown) EXPECT_GE(ch, 0x20) << "a control character was kept";
    FullPanel p;
    // The name is also limited on its way to a panel, not just when profileName is called
    // directly.
    UserInfoHelper::showUserinfo(*record(longName + "\r", 1), p);
    EXPECT_LE(PlainText::codePoints(p.name->text()), 64u);
}
