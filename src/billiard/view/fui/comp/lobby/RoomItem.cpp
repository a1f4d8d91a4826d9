/*
 * Fills one room tile from its RoomVo and turns a tap into enterRoom. The constructor hides the
 * optional parts of the layout; after setRoomVo, one of the three show methods reveals and writes
 * what that kind of room needs. Those methods only add parts, so a tile is meant for one of them.
 * Values that change later, such as win counts, the high score and the published tricks, start at
 * "0" and are overwritten by the two update methods. The first four characters of roomType choose
 * the variant.
 */
#include "billiard/view/fui/comp/lobby/RoomItem.h"

#include <algorithm>

#include "billiard/configs/S.h"
#include "billiard/utils/DebugMediator.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/StringUtils.h"
#include "platform/display/Touch.h"
#include "platform/ui/Button.h"

namespace billiard {

using common::StringUtils;

namespace {
// Shows how far the guide line exceeds the base length of 3: a guideLength of 5 ends in ":+2".
// Callers use it only above 3, so the number is positive.
std::string aimBonus(const RoomVo& room) {
    return S::aimTxt() + ":+" + std::to_string(room.guideLength - 3);
}
}  // namespace

RoomItem::RoomItem(LobbyServicesPtr services) : _services(std::move(services)) {
    if (!_services) _services = std::make_shared<LobbyServices>();
    _sprite = std::dynamic_pointer_cast<platform::DisplayContainer>(common::A::getUISprite(LAYOUT));
    if (!_sprite) DebugMediator::error("RoomItem: the layout " + std::string(LAYOUT) + " could not be built");
    // Fetched even when the layout failed, because setText, show and the show methods call through
    // _comps without checking it.
    _comps = common::FUIUtils::getUiKitComps(_sprite);
    if (!_sprite) return;
    addChild(_sprite);
    for (const char* n : {"sprCoin1", "sprCoin2", "labBet1", "labBet2", "labTitle", "labWin", "labLost",
                          "labWinCount", "labLostCount", "grpUltra", "grpLvl"}) {
        _comps->setCompVisible(n, false);
    }
    setText("labUltra", S::unlimitInfo());
    // Pads play through a button of their own, other screens through the whole tile; both ways end
    // in tap().
    if (common::ScreenUtils::isPad()) {
        if (auto* play = _comps->getButton("butPlay")) {
            play->setLabel(S::btPlay());
            play->addEventListener(platform::UIControl::TRIGGERED,
                                   [this](platform::DisplayEvent&) { tap(); });
        }
    } else {
        _comps->setCompVisible("butPlay", false);  // a tap anywhere on the tile plays
        _sprite->setTouchable(true);
        _sprite->addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
            if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onSpriteTouch(*t);
        });
    }
}

RoomItem::~RoomItem() = default;

void RoomItem::onSpriteTouch(platform::TouchEvent& e) {
    if (common::Gpu2DUtils::checkMouseClick(e, _sprite.get())) tap();
}

// A tile whose room was never set ignores taps, so enterRoom is never called with null.
void RoomItem::tap() {
    if (_room && _services->enterRoom) _services->enterRoom(_room);
}

void RoomItem::setText(const std::string& name, const std::string& text) {
    if (auto* l = _comps->getLab(name)) l->setText(text);
}

void RoomItem::show(std::initializer_list<const char*> names) {
    for (const char* n : names) _comps->setCompVisible(n, true);
}

void RoomItem::setBet(const std::string& value) {
    setText("labBet1", value);
}

// Only the upper end is limited: 12000 becomes "9999", while smaller values, negative ones
// included, are printed as they are.
std::string RoomItem::countText(int32_t count) {
    return std::to_string(std::min(count, MAX_COUNT_SHOWN));
}

// A type such as "119805" matches "11" and "98"; what follows the fourth character is ignored.
// Types shorter than four characters match nothing.
bool RoomItem::isKind(const std::string& roomType, const char* gameType, const char* kind) {
    return roomType.size() >= 4 && roomType.compare(0, 2, gameType) == 0 && roomType.compare(2, 2, kind) == 0;
}

void RoomItem::showLocalRoom() {
    if (!_room) return;
    const RoomVo& r = *_room;
    show({"sprCoin2", "labBet2", "labTitle"});
    _comps->setCompVisible("grpUltra", r.isMultipleMode);
    setText("labBet2", std::to_string(r.bet));
    setText("labTitle", r.title);
    // On this kind labLost holds the high score, not losses; updateRoomShow writes the real value.
    if (isKind(r.roomType, "11", "98")) {
        show({"labWin", "labLost"});
        setText("labWin", S::highScoerTxt());
        setText("labLost", "0");
    } else if (isKind(r.roomType, "10", "99")) {
        show({"labWin"});
        setText("labWin", S::vfPlayNowTxt());
    } else {
        // The zeros are placeholders until updateRoomShow(0) reads the record.
        show({"labWin", "labLost", "labWinCount", "labLostCount"});
        setText("labWin", S::roomInfoWin());
        setText("labLost", S::roomInfoLost());
        setText("labWinCount", "0");
        setText("labLostCount", "0");
        if (r.guideLength > 3) setText("labAim", aimBonus(r));
    }
}

void RoomItem::showTrickshotRoom() {
    if (!_room) return;
    const RoomVo& r = *_room;
    // This tile counts the player's own tricks in labLost, filled by updateMyPublishTrickCount;
    // the other trick rooms show the experience for finishing one instead.
    if (isKind(r.roomType, "20", "99")) {
        show({"labTitle", "labWin", "labLost"});
        setText("labTitle", r.title);
        setText("labWin", S::trickPublish());
        setText("labLost", "0");
    } else {
        show({"labTitle", "labWin"});
        setText("labTitle", r.title);
        int32_t exp = _services->expAddFinishTrick ? _services->expAddFinishTrick() : 0;
        setText("labWin", S::trickFinish2() + "  " + S::exps() + "  +" + std::to_string(exp) + " ");
    }
}

void RoomItem::showOnlineRoom() {
    if (!_room) return;
    const RoomVo& r = *_room;
    // This kind takes a fixed title rather than the room's own and returns before the level and
    // experience texts, whose parts stay hidden.
    if (isKind(r.roomType, "10", "80")) {
        show({"sprCoin2", "labBet2", "labTitle"});
        setText("labBet2", StringUtils::formatInt(r.bet));
        setText("labTitle", S::roomTitleVF());
        return;
    }
    show({"sprCoin1", "labBet1", "grpLvl", "labWin"});
    _comps->setCompVisible("grpUltra", r.isMultipleMode);
    // Replaces the tile index that the list wrote here through setBet.
    setText("labBet1", StringUtils::formatInt(r.bet));
    int32_t level = _services->levelByExp ? _services->levelByExp(r.minExp) : 1;
    setText("labLvl", S::levelPrefix() + std::to_string(level));
    // With winExp 20, lostExp 5 and guideLength 5 the line reads as the experience word, then win
    // "+20", lost "+5" and the aim text ":+2".
    std::string info = S::exps() + " " + S::roomInfoWin() + "+" + std::to_string(r.winExp) + " " +
                       S::roomInfoLost() + "+" + std::to_string(r.lostExp);
    if (r.guideLength > 3) info += " " + aimBonus(r);
    setText("labWin", info);
}

// Tab 0 is the local tab; other tabs and tiles without a room return at once. The "10"/"99" kind
// has no counts, so it falls through both branches.
void RoomItem::updateRoomShow(int tabIndex) {
    if (tabIndex != 0 || !_room) return;
    const std::string& type = _room->roomType;
    if (isKind(type, "11", "98")) {
        int32_t best = _services->timeModeHighScore ? _services->timeModeHighScore() : 0;
        setText("labLost", std::to_string(best));
    } else if (!isKind(type, "10", "99")) {
        LobbyServices::Record rec;
        if (_services->localRoomRecord) rec = _services->localRoomRecord(type);
        setText("labWinCount", countText(rec.win));
        setText("labLostCount", countText(rec.lost));
    }
}

// The list may call this on every trick tile, since only the "20"/"99" one reacts. The count is
// not cut at MAX_COUNT_SHOWN.
void RoomItem::updateMyPublishTrickCount(int32_t count) {
    if (_room && isKind(_room->roomType, "20", "99")) setText("labLost", std::to_string(count));
}

}  // namespace billiard
