/*
 * Player records become panel texts, a picture and an experience bar, with each part the panel
 * does not offer skipped. The full path shows the picture first, then the labels, then the
 * progress, which depends on whether the record belongs to the registered player. Levels and
 * thresholds come from the game configuration through one progress calculation that the level
 * text, the experience text and the bar share. Pictures go through a single installed loader, the
 * only state kept here.
 */
#include "billiard/utils/display/UserInfoHelper.h"

#include <algorithm>
#include <cmath>

#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/display/PlainText.h"
#include "billiard/utils/display/UserPhotoLoader.h"
#include "common/math/Math2.h"
#include "common/math/NumberText.h"
#include "common/utils/StringUtils.h"
#include "platform/display/DisplayContainer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

namespace billiard {

namespace {
// Returned by reference so the setter can replace the pointer. The loader is not owned here:
// whoever installs it must keep it alive, or install null before destroying it.
UserPhotoLoader*& installedLoader() {
    static UserPhotoLoader* loader = nullptr;
    return loader;
}
}  // namespace

void UserInfoHelper::setPhotoLoader(UserPhotoLoader* loader) {
    installedLoader() = loader;
}

UserPhotoLoader* UserInfoHelper::photoLoader() {
    return installedLoader();
}

void UserInfoHelper::showUserinfoWithPhoto(const UserInfoVoPtr& record, IUserInfoPanel& panel) {
    if (!record) return;
    if (auto* photo = panel.userPhotoSpr()) showUserImg(record->userId, record->imgUrl, *photo);
    showUserinfo(*record, panel);
    // The experience label is handed over together with the bar, so a panel without a bar gets no
    // experience text from here.
    if (auto* bar = panel.expBar())
        showExpProgress(record->exp, bar, panel.expValLab(), isOwnUser(record->userId));
}

void UserInfoHelper::showUserinfo(const UserInfoVo& record, IUserInfoPanel& panel) {
    if (auto* name = panel.usernameLab()) {
        // The label's own width bounds the name; a label sized by its text keeps it whole.
        // Styled first, so the name is measured in the label's own font.
        name->validate();
        // An unset width arrives as NaN and is passed on as 0, which makes fit clean the name
        // without cutting it.
        float w = name->explicitWidth();
        name->setText(
            PlainText::fit(profileName(record.username), name->currentFormat(), std::isnan(w) ? 0.f : w));
    }
    if (auto* coin = panel.coinLab()) coin->setText(common::StringUtils::formatInt(record.coin));
    if (auto* diamond = panel.diamondLab()) diamond->setText(common::StringUtils::formatInt(record.diamond));
    if (auto* type = panel.userTypeLab()) type->setText(userTypeText(record.userId));
    if (auto* heart = panel.heartLab()) heart->setText(std::to_string(record.heart));
    if (auto* lvl = panel.lvlLab()) lvl->setText(levelText(record.exp));
    // A negative experience hides the badge, though the level label above is still written.
    if (auto* badge = panel.grpUserLvl()) badge->setVisible(record.exp >= 0);
}

void UserInfoHelper::showExpProgress(std::int32_t exp, platform::ProgressBar* bar, platform::Label* label,
                                     bool own) {
    // For another player the label keeps whatever text it had; only the bar is changed.
    if (!own) {
        if (bar) bar->setVisible(false);
        return;
    }
    const ExpProgress p = expProgress(exp);
    if (label) label->setText(expText(exp));
    if (!bar) return;
    bar->setMinimum(0);
    bar->setMaximum(1);
    bar->setValue(p.ratio);
    bar->setVisible(true);
}

void UserInfoHelper::showUserImg(const std::string& userId, const std::string& imgUrl,
                                 platform::DisplayContainer& container) {
    if (auto* loader = photoLoader()) {
        loader->showUserImg(userId, imgUrl, container);
    } else {
        // Without a loader the container is still emptied, so the picture of a player shown
        // earlier does not stay beside the new name.
        container.removeChildren();
    }
}

void UserInfoHelper::updateUserCoin(IUserInfoPanel& panel, std::int32_t coins) {
    if (auto* l = panel.coinLab()) l->setText(common::StringUtils::formatInt(coins));
}

void UserInfoHelper::updateUserDiamonds(IUserInfoPanel& panel, std::int32_t diamonds) {
    if (auto* l = panel.diamondLab()) l->setText(common::StringUtils::formatInt(diamonds));
}

void UserInfoHelper::removePhoneFromMap(const std::string& userId) {
    if (auto* loader = photoLoader()) loader->removePhoneFromMap(userId);
}

bool UserInfoHelper::isFacebookUser(bool isLogin, const UserInfoVoPtr& self) {
    return isLogin && self && self->userSource == 1;
}

// An empty id never matches, even if the player's own id is empty too. Without registered player
// data, every record counts as someone else's.
bool UserInfoHelper::isOwnUser(const std::string& userId) {
    const PlayerProxy* player = PlayerProxy::proxy();
    const UserInfoVoPtr self = player ? player->self() : nullptr;
    return self && !userId.empty() && self->userId == userId;
}

std::string UserInfoHelper::levelText(std::int32_t exp) {
    return S::levelPrefix() + std::to_string(expProgress(exp).level);
}

// The checks run in this order and the first match wins; an id that none of them claims is a
// guest's.
std::string UserInfoHelper::accountTypeName(const std::string& userId) {
    if (PlayerProxy::isFacebook(userId)) return S::userTypeFacebook();
    if (PlayerProxy::isWeibo(userId)) return S::userTypeWeibo();
    if (PlayerProxy::isQq(userId)) return S::userTypeQQ();
    return S::userTypeGuest();
}

std::string UserInfoHelper::userTypeText(const std::string& userId) {
    return common::StringUtils::replaceFirst(S::loginBy(), "{val}", accountTypeName(userId));
}

std::string UserInfoHelper::profileName(const std::string& username) {
    return PlainText::clean(username, MAX_NAME);
}

// With thresholds of 100 for the level and 200 for the next, an experience of 150 gives a ratio of
// 0.5. Without a configuration the defaults stay, level 1 with both thresholds 0, and the bar is
// full.
UserInfoHelper::ExpProgress UserInfoHelper::expProgress(std::int32_t exp) {
    ExpProgress p;
    const ConfigProxy* config = ConfigProxy::proxy();
    if (!config) {
        p.ratio = 1;
        return p;
    }
    p.level = config->getUserLevelByExp(exp);
    p.current = config->getUserExpByLevel(p.level);
    p.next = config->getUserExpByLevel(p.level + 1);
    // The second test also keeps the division below from a zero or negative span when the next
    // threshold is not higher.
    if (p.level >= config->getMaxUserLevel() || p.next <= p.current) {
        p.ratio = 1;
    } else {
        // Subtracting as doubles avoids 32-bit overflow, and the clamp holds the ratio within the
        // bar's range of 0 to 1.
        const double r = (static_cast<double>(exp) - p.current) / (static_cast<double>(p.next) - p.current);
        p.ratio = static_cast<float>(std::clamp(r, 0.0, 1.0));
    }
    return p;
}

std::string UserInfoHelper::expText(std::int32_t exp) {
    return S::exps() + " : " + std::to_string(exp) + "/" + std::to_string(expProgress(exp).next);
}

std::string UserInfoHelper::winRatioText(std::int32_t wins, std::int32_t losses) {
    // Summing as doubles keeps two large counts from overflowing. Two wins and one loss give 2000
    // / 3 / 10 = 66.666…, rounded to 66.67.
    const double games = static_cast<double>(wins) + losses;
    if (games <= 0) return "0%";
    const double ratio = static_cast<double>(wins) * 1000 / games / 10;
    return common::NumberText::format(common::Math2::round(ratio, 2)) + "%";
}

}  // namespace billiard
