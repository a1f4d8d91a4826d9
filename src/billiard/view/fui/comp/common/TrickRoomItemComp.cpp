/*
 * Fills one row of a trick list from a server record and dispatches TRIGGERED with that record
 * when the row is tapped. The constructor builds all children once, and setDate may then be called
 * again and again to put another trick on the same row. The show flags are stored in the row and
 * applied again for each record. Title building and the played, finished and new states come
 * through the Services functions, which may be left empty.
 */
#include "billiard/view/fui/comp/common/TrickRoomItemComp.h"

#include <charconv>
#include <optional>
#include <vector>

#include "billiard/configs/S.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/utils/FieldText.h"
#include "platform/display/Quad.h"
#include "platform/display/Touch.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/UIControl.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {

// No value means the piece is not a whole number that fits, and titleOf stops reading there.
std::optional<int32_t> readInt(const std::string& t) {
    return common::wholeNumber<int32_t>(t);
}

}  // namespace

TrickRoomItemComp::Services TrickRoomItemComp::Services::game() {
    Services s;
    s.genTitle = [](int32_t type, int32_t shots, int32_t all, int32_t red, int32_t yellow) {
        return GameDataUtils::genTrickshotTitle(type, shots, all, red, yellow);
    };
    // The proxy is fetched on each call, here and in the two functions below. While it is missing,
    // a trick counts as not played, not finished and not new.
    s.isPlayed = [](int32_t id) {
        auto* p = TrickListProxy::proxy();
        return p && p->isTrickPlayed(id);
    };
    s.isFinish = [](int32_t id) {
        auto* p = TrickListProxy::proxy();
        return p && p->isTrickFinish(id);
    };
    s.isNew = [](int32_t id) {
        auto* p = TrickListProxy::proxy();
        return p && p->isNewInGameTrick(id);
    };
    return s;
}

TrickRoomItemComp::TrickRoomItemComp() : TrickRoomItemComp(Services::game()) {}

TrickRoomItemComp::TrickRoomItemComp(Services services) : _svc(std::move(services)) {
    const float f = static_cast<float>(FUIUtils::factor());
    setLayout(std::make_shared<platform::AnchorLayout>());
    setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    _bg = BaseThemes::nineSlice("bgRankType0000", {16, 16, 88, 28}, f);
    _bg->setWidth(static_cast<float>(WIDTH) * f);
    _bg->setHeight(static_cast<float>(HEIGHT) * f);
    _bg->setTouchable(false);
    addChild(_bg);
    // A clear backing so a tap anywhere on the row hits it.
    auto hit =
        std::make_shared<platform::Quad>(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    hit->setAlpha(0);
    addChild(hit);

    json t = {{"l", 16}, {"t", 8}, {"wi", 260}};
    _title = FUIUtils::genLabel(&t, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    json a = {{"l", 16}, {"b", 8}, {"wi", 200}};
    _author = FUIUtils::genLabel(&a, std::string(StyleNames::LABEL_LEFT_SMALL));
    // The type line sits in the same corner as the author, left 16 and bottom 8, so showing both
    // at once makes them overlap.
    json o = {{"l", 16}, {"b", 8}, {"wi", 260}};
    _type = FUIUtils::genLabel(&o, std::string(StyleNames::LABEL_LEFT_SMALL));
    json c = {{"r", 16}, {"b", 8}};
    _count = FUIUtils::genLabel(&c, std::string(StyleNames::LABEL_RIGHT_SMALL));
    json st = {{"r", 16}, {"t", 8}};
    // Made without a count label, so the row shows stars only.
    _stars = std::make_shared<RateStarGroupComp>(false, &st, STAR_SCALE);
    json ft = {{"r", 110}, {"b", 8}};
    _finish = std::make_shared<TrickFinishTagComp>(&ft);
    json nt = {{"r", 2}, {"t", 2}};
    _new = std::make_shared<NewTagComp>(&nt);
    _new->lab()->setText(S::strNew());
    // The labels, stars and tags refuse touches, so a tap over them lands on the clear backing and
    // still counts for the row.
    for (const auto& l : {_title, _author, _type, _count}) {
        l->setTouchable(false);
        addChild(l);
    }
    _stars->setTouchable(false);
    _finish->setTouchable(false);
    _new->setTouchable(false);
    addChild(_stars);
    addChild(_finish);
    addChild(_new);
    // The tags stay hidden until setDate has a record to judge them by.
    _finish->setVisible(false);
    _new->setVisible(false);
    _type->setVisible(false);

    addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
        auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
        if (!touch || !common::Gpu2DUtils::checkMouseClick(*touch, this)) return;
        // A row with no record dispatches nothing.
        if (_record) dispatchEventWith(platform::UIControl::TRIGGERED, false, _record);
    });
}

// Builds a title from three comma-separated ball counts, and falls back to the record's own title
// when there are no counts, no generator, or the counts cannot be used.
std::string TrickRoomItemComp::titleOf(const TrickServerInfoVo& r) const {
    if (r.trickShotTitle.empty() || !_svc.genTitle) return r.trickTitle;
    std::vector<int32_t> counts;
    size_t from = 0;
    while (true) {
        const size_t at = r.trickShotTitle.find(',', from);
        auto v =
            readInt(r.trickShotTitle.substr(from, at == std::string::npos ? std::string::npos : at - from));
        // Reading stops at the first piece that is not a number: "3,x,2" leaves one count and is
        // refused below, while "3,1,2" gives three.
        if (!v) break;
        counts.push_back(*v);
        // The last piece has no comma after it. Going on would add 1 to npos, wrap to 0 and read
        // the text from the start without end.
        if (at == std::string::npos) break;
        from = at + 1;
    }
    if (counts.size() != 3) {
        ModelLog::error("TrickRoomItemComp: trick " + std::to_string(r.id) + " has the ball counts \"" +
                        r.trickShotTitle + "\"; its own title is shown");
        return r.trickTitle;
    }
    // The counts go in as all, red and yellow. The generator may return no title, and the record's
    // own is used then too.
    return _svc.genTitle(r.trickType, r.shotLimit, counts[0], counts[1], counts[2]).value_or(r.trickTitle);
}

// States 2 and 102 share one text, and a state not listed gives an empty line. State 100 is also
// the one that setDate requires for the new tag.
std::string TrickRoomItemComp::originText(int32_t state) {
    switch (state) {
        case 2:
        case 102:
            return S::prePublishTitle();
        case 0:
            return S::trickFromOrigion();
        case 100:
            return S::trickFromGame();
        default:
            return {};
    }
}

void TrickRoomItemComp::setDate(const TrickServerInfoVoPtr& record) {
    // Stored before the null check, so a row given no record also stops reporting taps for its
    // earlier trick.
    _record = record;
    if (!record) {
        ModelLog::error("TrickRoomItemComp: a row without a trick");
        setVisible(false);
        return;
    }
    const TrickServerInfoVo& r = *record;
    _title->setText(titleOf(r));
    // The rate is a sum over all ratings, divided as a double to keep the fraction: 17 over 4
    // ratings is 4.25, shown as four full stars and a half. With no ratings the average is 0,
    // which avoids dividing by zero.
    const double average = r.rateCount > 0 ? static_cast<double>(r.rate) / r.rateCount : 0;
    _stars->setRateVal(average, r.rateCount);
    _count->setText(std::to_string(r.finish) + "/" + std::to_string(r.challenge));
    _author->setText(r.username);
    _type->setText(originText(r.state));
    // Hidden first because the row is reused: a trick that was not played must not keep the tag of
    // the one before it.
    _finish->setVisible(false);
    if (_showFinish && _svc.isPlayed && _svc.isPlayed(r.id)) {
        // Without an isFinish function a played trick is tagged as unfinished.
        const bool done = _svc.isFinish && _svc.isFinish(r.id);
        _finish->setIsFinish(done);
        _finish->lab()->setText(done ? S::trickFinish2() : S::tsUnfinish());
        _finish->setVisible(true);
    }
    // Both conditions must hold, and a missing isNew function keeps the tag hidden.
    _new->setVisible(r.state == 100 && _svc.isNew && _svc.isNew(r.id));
    _stars->setVisible(_showRate);
    _author->setVisible(_showAuthor);
    _count->setVisible(_showCount);
    _finish->lab()->setVisible(_showFinish);
    _type->setVisible(_showType);
}

// Stores the flag for later setDate calls and applies it at once, so it works before or after a
// record is set.
void TrickRoomItemComp::setShowRate(bool v) {
    _showRate = v;
    _stars->setVisible(v);
}
void TrickRoomItemComp::setShowAuthor(bool v) {
    _showAuthor = v;
    _author->setVisible(v);
}
void TrickRoomItemComp::setShowCount(bool v) {
    _showCount = v;
    _count->setVisible(v);
}
void TrickRoomItemComp::setShowFinish(bool v) {
    _showFinish = v;
    _finish->lab()->setVisible(v);
}
// The constructor hides the type line, so this call is what reveals it on a row that has no record
// yet.
void TrickRoomItemComp::setShowType(bool v) {
    _showType = v;
    _type->setVisible(v);
}

}  // namespace billiard
