/*
 * Decides whether a trick's review opens at once, after a question about its price, or not at all.
 * Direct viewing and the yes button send the same TRICK_WATCH_REVIEW with the same record; no
 * coins are taken here.
 */
#include "billiard/controller/trick/BeginWatchReviewCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/TopTipsVo.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

std::string replaceFirst(std::string text, const std::string& key, const std::string& value) {
    if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

}  // namespace

void BeginWatchReviewCommand::execute(const platform::mvc::Notification& note) {
    TrickServerInfoVoPtr record = trickRecordOf(note.body());
    if (!record || record->id <= 0) return;
    // The empty check keeps a record without an author from matching a player whose id is empty
    // too.
    const bool author = !record->userId.empty() && record->userId == _svc->selfUserId();
    if (author || _svc->isTrickReviewBuyed(record->id) || _svc->isTrickEditor()) {
        _svc->notify(F::TRICK_WATCH_REVIEW, record);
        return;
    }
    const int32_t price = _svc->reviewPrice(record->reviewType);
    // Having exactly the price is enough: at price 50, 50 coins bring the question and 49 the tip.
    if (_svc->selfCoins() >= price) {
        _svc->ask(
            replaceFirst(S::trickWatchReviewTips(), "{val}", std::to_string(price) + " " + S::shopGCoin()),
            S::btNo(), S::btYes(), NoteVo(F::TRICK_WATCH_REVIEW, record));
    } else {
        _svc->notify(F::SHOW_TOP_TIPS,
                     TopTipsVo(replaceFirst(S::topTipsNotLocalCoin(), "{val}", std::to_string(price))));
    }
}

}  // namespace billiard
