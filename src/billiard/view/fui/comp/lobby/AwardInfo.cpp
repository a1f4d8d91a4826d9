/*
 * Switches one box between two faces: a tip with a running clock, and a collect button.
 * setDailyAwardVo picks the face from the record's seconds left, and the countdown's completion
 * callback flips to the button without a new record arriving. Both faces' parts are built once in
 * the constructor and only shown or hidden afterwards.
 */
#include "billiard/view/fui/comp/lobby/AwardInfo.h"

#include <algorithm>
#include <cstdint>

#include "billiard/configs/S.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

AwardInfo::AwardInfo(LobbyServicesPtr services) : _services(std::move(services)) {
    // A null argument becomes an empty service set, so _services is dereferenced freely and only
    // its callbacks are checked before use.
    if (!_services) _services = std::make_shared<LobbyServices>();
    setName("AwardInfo");
    setLayout(std::make_shared<platform::AnchorLayout>());
    json bg = {{"sx", 1}, {"sy", 1}};
    _bg = FUIUtils::genImage("bgAwardTips0000", &bg);
    addChild(_bg);
    json sum = {{"l", SUMMARY_LEFT}, {"v", -2}};
    _summary = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_LEFT_TINY, &sum);
    _summary->setText(S::dailyAwardNextTxt());
    addChild(_summary);
    json time = {{"l", 130}, {"v", -2}};
    _time = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_CENTER_TINY, &time);
    addChild(_time);
    json bt = {{"s", StyleNames::BUTTON_SMALL_GREEN_BUTTON}, {"h", 0}, {"v", 0}};
    _collect = FUIUtils::genButton(&bt, 110, 32);
    _collect->setLabel(S::btCollectNow());
    _collect->setVisible(false);
    _collect->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) {
        if (_services->showAwardDialog) _services->showAwardDialog();
    });
    addChild(_collect);
    // The countdown writes through a raw pointer to the time label and its callback captures this,
    // so the destructor stops it before the members go.
    _countdown = std::make_unique<TimeCountDown>(_time.get(), 0, "00:00:00", 2);
    _countdown->onComplete = [this] { showCollectFace(); };
}

AwardInfo::~AwardInfo() {
    _countdown->stop();
}

int32_t AwardInfo::setLastTime(DailyAwardVo& r, int64_t nowMs) {
    r.setLastTime(static_cast<double>(nowMs));
    return r.lastTime;
}

void AwardInfo::setSummary(const std::string& text) {
    // A tip longer than the box (the offline one) is drawn smaller rather than past its edge.
    _summary->setScale(1);
    _summary->setText(text);
    if (!_bg) return;
    const float f = static_cast<float>(FUIUtils::factor());
    // Offsets are design units, scaled by the factor to match the box. With factor 1 and a box 300
    // wide, room is 300 - 48 = 252; a text 280 wide is then drawn at scale 0.9.
    const float room = _bg->width() - static_cast<float>(SUMMARY_LEFT + SUMMARY_MARGIN) * f;
    _summary->validate();
    const float w = _summary->actualWidth();
    if (w > room && room > 0) _summary->setScale(room / w);
}

void AwardInfo::showCountdownFace() {
    _summary->setVisible(true);
    _time->setVisible(true);
    _collect->setVisible(false);
}

void AwardInfo::showCollectFace() {
    _summary->setVisible(false);
    _time->setVisible(false);
    _collect->setVisible(true);
}

void AwardInfo::setDailyAwardVo(std::shared_ptr<DailyAwardVo> record, bool offline) {
    if (!record) {
        _record.reset();
        _time->setText("");
        setSummary(offline ? S::topTipsChkAwdNeedInternet() : S::awawrdTips());
        showCountdownFace();
        // Must follow showCountdownFace, which makes the time label visible again; here only the
        // tip is wanted.
        _time->setVisible(false);
        _countdown->stop();
        return;
    }
    int64_t now = _services->nowMs ? _services->nowMs() : 0;
    int32_t left = setLastTime(*record, now);
    setSummary(S::dailyAwardNextTxt());
    _record = std::move(record);
    if (left <= 0) {
        showCollectFace();
        _countdown->stop();
        int32_t coins = _services->selfCoins ? _services->selfCoins() : 0;
        int32_t least = _services->dailyAwardShowMinCoin ? _services->dailyAwardShowMinCoin() : 0;
        // Having exactly the minimum does not open the dialog, and with neither callback set 0 < 0
        // is false. The flag is raised before the call, so a nested update cannot open a second
        // one.
        if (coins < least && !_autoOpened) {
            _autoOpened = true;
            if (_services->showAwardDialog) _services->showAwardDialog();
        }
        return;
    }
    showCountdownFace();
    _countdown->stop();
    _countdown->setLeftTime(left);
    _countdown->start();
}

void AwardInfo::stop() {
    _countdown->stop();
}

}  // namespace billiard
