/*
 * Gathers what the caches hold on one review and lets the player watch or share its whole game or
 * one clip, or copy its link. setData must come before prepareShow, which has describe build a
 * Shown and fills the view from it. Row selection and the request text index that stored Shown, so
 * it must be replaced before a row is selected. Watch, share and copy leave as notifications, and
 * a shared id arriving as REVIEW_UPDATE_SHARED_ID turns the copy button on with the new link.
 */
#include "billiard/view/dialog/ReviewsClipsMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/MyReviewListMediator.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/utils/DateTimeUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
// One row fewer than the view has, since row 0 is taken by the whole game.
constexpr size_t MAX_CLIPS = UdReviewClips::MAX_ITEM_COUNT - 1;

// A review without a creation time gets an empty text, which leaves the date label blank.
std::string dateText(const std::optional<double>& createdAt, int64_t nowMs) {
    return createdAt ? common::DateTimeUtils::getDateTimeDateShot1(int64_t(*createdAt), nowMs)
                     : std::string();
}

// User id 0 in a clip stands for the player; any other id counts as the opponent.
std::string shooter(const ReviewClipTexts::Clip& c) {
    return c.userId == 0 ? S::strIGot() : S::strOppoGot();
}

// Reads a review id from a notification body, whose number type depends on the sender. any_cast
// matches the exact type only, so each accepted type needs its own test; any other type gives
// none.
std::optional<uint32_t> idOf(const std::any& body) {
    if (const auto* u = std::any_cast<uint32_t>(&body)) return *u;
    if (const auto* i = std::any_cast<int32_t>(&body))
        return *i > 0 ? std::optional<uint32_t>(uint32_t(*i)) : std::nullopt;
    // The range is tested before the cast because converting an out-of-range double is undefined.
    // NaN fails both comparisons, and a fraction is cut off: 12.7 gives 12.
    if (const auto* d = std::any_cast<double>(&body))
        return *d >= 1 && *d <= 4294967295.0 ? std::optional<uint32_t>(uint32_t(*d)) : std::nullopt;
    return std::nullopt;
}
}  // namespace

std::shared_ptr<ReviewsClipsMediator> ReviewsClipsMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<ReviewsClipsMediator>(NAME);
}

// setUp is called only once a shared_ptr owns the object: weak_from_this, which viewInited relies
// on, would still be empty inside the constructor.
std::shared_ptr<ReviewsClipsMediator> ReviewsClipsMediator::create(Env env) {
    std::shared_ptr<ReviewsClipsMediator> m(new ReviewsClipsMediator(std::move(env)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

ReviewsClipsMediator::ReviewsClipsMediator(Env env)
    : AbstractDialogMediator(NAME, "UdReviewClips", S::dialogTitleReviewClips()),
      _env(std::move(env)),
      _view(std::make_shared<UdReviewClips>()) {
    // The defaults are functions, not stored pointers, so each use finds the proxy registered at
    // that moment; describe copes with a null one.
    if (!_env.records) _env.records = [] { return ReviewMyRecordProxy::proxy(); };
    if (!_env.shareds) _env.shareds = [] { return ReviewMySharedProxy::proxy(); };
    if (!_env.reviewOpenUrl)
        _env.reviewOpenUrl = [] {
            auto* s = ServerConfigProxy::proxy();
            return s ? s->getReviewtOpenUrl() : std::string();
        };
    if (!_env.nowMs) _env.nowMs = [] { return common::DateTimeUtils::nowMs(); };
    if (!_env.isPcVer) _env.isPcVer = [] { return CC::IS_PC_VER(); };
    _dialogSpr = _view;
    _addNotes = {F::REVIEW_UPDATE_SHARED_ID};
}

void ReviewsClipsMediator::viewInited() {
    _view->sharedLab()->setText(S::strShared());
    _view->watchBt()->setLabel(S::btWatch());
    _view->shareBt()->setLabel(S::btShare());
    _view->copyBt()->setLabel(S::btCopy());
    _view->linkInfoLab()->setText(S::strReviewUrlInfo());
    // The listeners hold the mediator weakly. The mediator owns the view, so a shared_ptr kept in
    // a button's listener would form a cycle and neither would be freed.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto mine = [self] { return std::static_pointer_cast<ReviewsClipsMediator>(self.lock()); };
    _view->watchBt()->addEventListener(platform::UIControl::TRIGGERED, [mine](platform::DisplayEvent&) {
        if (auto s = mine()) s->onWatch();
    });
    _view->shareBt()->addEventListener(platform::UIControl::TRIGGERED, [mine](platform::DisplayEvent&) {
        if (auto s = mine()) s->onShare();
    });
    // On the PC edition a copy must run inside a native click: the registry does it there.
    if (!_env.isPcVer()) {
        _view->copyBt()->addEventListener(platform::UIControl::TRIGGERED, [mine](platform::DisplayEvent&) {
            if (auto s = mine()) s->onCopy();
        });
    }
}

void ReviewsClipsMediator::setData(uint32_t reviewId, int type) {
    _reviewId = reviewId;
    _type = type;
}

// Takes the first cache that knows the id and then shapes the texts by whether it is a whole match
// or a clip. It changes no view, so it can be called without showing the dialog.
ReviewsClipsMediator::Shown ReviewsClipsMediator::describe(uint32_t id) {
    Shown s;
    const int64_t now = _env.nowMs();
    const std::string url = _env.reviewOpenUrl();
    std::string oppo;
    uint32_t totalShot = 0;
    std::vector<ReviewClipTexts::Clip> clips;
    auto* records = _env.records();
    auto* shareds = _env.shareds();
    // A review from the recorded list is always a whole match. It may bear the shared tag, but no
    // link is set for it here.
    if (auto r = records ? records->getMyRecordById(id) : nullptr) {
        s.found = true;
        s.wholeMatch = true;
        oppo = r->oppoUsername;
        clips = ReviewClipTexts::clips(*r);
        totalShot = r->totalShot;
        s.date = dateText(r->createdAt, now);
        s.sharedTag = r->status == 2;
        s.result = r->selfWin ? S::strIWin() : S::strILost();
    } else if (auto e = shareds ? shareds->getMySharedById(id) : nullptr) {
        s.found = true;
        oppo = e->oppoUsername;
        clips = ReviewClipTexts::clips(*e);
        totalShot = e->totalShot;
        s.date = dateText(e->createdAt, now);
        s.watched = S::strWatched() + ": " + std::to_string(e->socialWatchCount);
        s.wholeMatch = e->recordType == 1;
        if (s.wholeMatch) s.result = e->selfWin ? S::strIWin() : S::strILost();
        s.linkShown = true;
        // The link is the prefix with the decimal id appended, so id 57 ends it in "57".
        s.link = url + std::to_string(e->id);
    } else if (auto d = records ? records->getFullVo(id) : nullptr) {
        s.found = true;
        oppo = d->oppoUsername;
        clips = ReviewClipTexts::clips(*d);
        totalShot = d->totalShot;
        s.date = dateText(d->createdAt, now);
        s.wholeMatch = d->recordType == 1;
        // A fetched review has a link only when it is itself a shared one, type 2.
        if (d->reviewType == 2) {
            s.linkShown = true;
            s.link = url + std::to_string(d->id);
        }
    }
    // Added before the early return, so even an unknown review has one valid row to select.
    s.rowTexts.push_back(S::strWholeGame());
    if (!s.found) return s;
    if (s.wholeMatch) {
        s.title = S::strVs() + "  " + oppo;
        s.shots = S::strTotalShots() + ":" + std::to_string(totalShot);
        // Clips beyond the available rows are dropped. Clip n of this list sits on row n + 1, a
        // relation requestText depends on.
        s.clips.assign(clips.begin(), clips.begin() + std::ptrdiff_t(std::min(clips.size(), MAX_CLIPS)));
        for (const auto& c : s.clips) s.rowTexts.push_back(shooter(c) + ": " + c.captionValid);
    } else {
        // A clip review puts its first clip in the title and offers no clip rows: s.clips stays
        // empty, so requests for it carry the review id alone.
        s.sharedTag = false;
        s.title = clips.empty() ? std::string() : shooter(clips.front()) + " " + clips.front().caption;
        s.shots = S::strVs() + ": " + oppo;
    }
    return s;
}

// Keeps the flag and the button's look and touch state in step; onCopy tests the flag, not the
// button.
void ReviewsClipsMediator::setCopyEnabled(bool enabled) {
    _copyEnabled = enabled;
    _view->copyBt()->setEnabled(enabled);
    _view->copyBt()->setAlpha(enabled ? 1.0f : 0.5f);
    _view->copyBt()->setTouchable(enabled);
}

void ReviewsClipsMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    // The mediator is kept between showings, so the link, tag and texts of the previous review are
    // cleared first.
    setCopyEnabled(false);
    _view->linkLab()->setText(S::strReviewUrlTips());
    _view->sharedSpr()->setVisible(false);
    _view->resultLab()->setText("");
    _view->watchedLab()->setText("");
    _shown = describe(_reviewId);
    if (!_shown.found)
        DebugMediator::error("ReviewsClipsMediator: review " + std::to_string(_reviewId) + " is not held");
    _view->titleLab()->setText(_shown.title);
    _view->dateLab()->setText(_shown.date);
    _view->shotsLab()->setText(_shown.shots);
    _view->resultLab()->setText(_shown.result);
    _view->watchedLab()->setText(_shown.watched);
    _view->sharedSpr()->setVisible(_shown.sharedTag);
    // Without a link the label keeps the tips text set above and copying stays off.
    if (_shown.linkShown) {
        setCopyEnabled(true);
        _view->linkLab()->setText(_shown.link);
    }
    for (int i = 0; i < UdReviewClips::MAX_ITEM_COUNT; ++i) {
        auto* row = _view->items(i);
        const bool visible = size_t(i) < _shown.rowTexts.size();
        row->view()->setVisible(visible);
        if (visible) row->item()->setLabel(_shown.rowTexts[size_t(i)]);
    }
    // Row 0 exists for every Shown. This must follow the assignment of _shown, as selectRow checks
    // the row against its texts.
    selectRow(0);
    _view->fitTexts();
    platform::UIControl::validateTree(*_view);
}

// A dropped dialog leaves no copy handler behind on the native stage.
ReviewsClipsMediator::~ReviewsClipsMediator() {
    // setIsShowFalse clears the flag, so the handler is removed here only if the dialog is
    // destroyed while shown.
    if (_nativeClick) common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(COPY_CLICK_KEY);
}

void ReviewsClipsMediator::setIsShowTrue() {
    AbstractDialogMediator::setIsShowTrue();
    // A repeated call while shown must not register the handler twice under the same key.
    if (_nativeClick) return;
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    common::Gpu2DUtils::addCheckNativeStageMouseClick(
        COPY_CLICK_KEY, _view->copyBt(), [self](const std::vector<std::any>&) {
            if (auto s = std::static_pointer_cast<ReviewsClipsMediator>(self.lock())) s->onCopy();
        });
    _nativeClick = true;
}

void ReviewsClipsMediator::setIsShowFalse() {
    AbstractDialogMediator::setIsShowFalse();
    if (!_nativeClick) return;
    common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(COPY_CLICK_KEY);
    _nativeClick = false;
}

int ReviewsClipsMediator::selectedRow() const {
    return _view->group().selectedIndex();
}

// Ignores rows that are hidden for this review, so the selection cannot land on a row without
// text.
void ReviewsClipsMediator::selectRow(int row) {
    if (row < 0 || size_t(row) >= _shown.rowTexts.size()) return;
    _view->group().setSelectedIndex(row);
}

std::string ReviewsClipsMediator::requestText() const {
    std::string text = std::to_string(_reviewId);
    const int row = selectedRow();
    // Row 0 is the whole game and adds nothing. For review 57, row 2 takes clips[1]; if that
    // clip's id is 9, the text is "57,9".
    if (row > 0 && size_t(row - 1) < _shown.clips.size())
        text += "," + std::to_string(_shown.clips[size_t(row - 1)].id);
    return text;
}

void ReviewsClipsMediator::onWatch() {
    send(F::REVIEW_START_WATCH_GAME_REVIEW, requestText());
}

void ReviewsClipsMediator::onShare() {
    send(F::REVIEW_START_SHARE_GAME_REVIEW, requestText());
}

void ReviewsClipsMediator::onCopy() {
    // The native click handler calls this directly, so the flag is checked here too. Without it
    // the tips text in the link label could be copied as if it were a link.
    if (!_copyEnabled) return;
    const std::string link = _view->linkLab()->text();
    if (link.empty()) return;
    send(F::COPY_TEXT_TO_CLIPBOARD, S::feedName6() + " " + link);
}

// Builds the link from the id given, not from _reviewId. Only the label is updated and _shown
// keeps its old link, which is why onCopy reads the label.
void ReviewsClipsMediator::showLink(uint32_t id) {
    setCopyEnabled(true);
    _view->linkLab()->setText(_env.reviewOpenUrl() + std::to_string(id));
}

void ReviewsClipsMediator::handleNotification(const platform::mvc::Notification& note) {
    if (note.name() == F::REVIEW_UPDATE_SHARED_ID) {
        if (auto id = idOf(note.body())) {
            showLink(*id);
        } else {
            DebugMediator::error("ReviewsClipsMediator: a shared review id that is not a positive number");
        }
        return;
    }
    AbstractDialogMediator::handleNotification(note);
}

void ReviewsClipsMediator::unShowOnExitBtClick(const std::string& buttonName) {
    // When the dialog may not close, the replay must not be resumed either.
    if (!_canUnshow) return;
    auto list = MyReviewListMediator::mediator();
    // With the review list still showing behind this dialog, no resume is sent.
    if (!list || !list->isShow()) send(F::REVIEW_RESUME);
    AbstractDialogMediator::unShowOnExitBtClick(buttonName);
}

}  // namespace billiard
