#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TrickPlayVo.h"
#include "billiard/model/data/server/TrickServerInfoBody.h"
#include "billiard/view/dialog/NoteVo.h"

namespace billiard {

// What the trick play commands reach: the trick game model, the scene manager, the player and
// trick-state models, the dialogs and the lobby server. Commands are made per notification and
// keep nothing; an answer that arrives later works through these services. game() gives the
// running game's; tests fill their own.
struct TrickCommandServices {
    std::function<void(const std::string& name, std::any body)> send;
    std::function<void(const std::string& line)> logError;

    // The trick game model: a new attempt of the record (false when it cannot start), its record,
    // the current-task panel, and the attempt's aim-tool tally (golden, silver, bronze).
    std::function<bool(const TrickServerInfoVoPtr& record, bool watchReview)> initGameData;
    std::function<TrickServerInfoVoPtr()> gameRecord;
    std::function<void(bool)> setShowCurrTaskInfo;
    std::function<std::array<int, 3>()> localGameAimTools;
    std::function<void()> clearLocalGameAimTools;
    // The edited trick laid on the table as the editor holds it, as a record to play; null when
    // nothing is edited.
    std::function<TrickServerInfoVoPtr()> layEditedTrick;

    std::function<bool()> inTrickScene;
    std::function<std::string()> selectedCueId;

    // The player.
    std::function<std::string()> selfUserId;
    std::function<int32_t()> selfCoins;
    std::function<void(int32_t)> setSelfCoins;
    std::function<void(int32_t heart, std::optional<double> recoverHeartAt)> setHeartDatas;
    std::function<bool()> isTrickEditor;
    std::function<void(std::vector<SyncDatasVoPtr>)> addSyncDatas;
    // The current daily or normal task counts finished tricks or bought solutions.
    std::function<bool()> taskCountsTricks;

    // The player's trick state and the list a play was started from.
    std::function<bool(int32_t id)> isTrickPlayed;
    std::function<void(int32_t id)> addTrickPlayed;
    std::function<bool(int32_t id)> isTrickReviewBuyed;
    std::function<void(int32_t id)> addTrickReviewBuyed;
    std::function<std::optional<std::string>()> currPlayRoomType;
    std::function<int()> currRankStart;

    // The price of a solution tier, 0 for a tier the table lacks.
    std::function<int32_t(int32_t reviewType)> reviewPrice;

    // Dialogs.
    std::function<void(const std::string& roomType, int startIdx)> showTrickList;
    // A question with No (closes) and Yes; the note's first notification is Yes's, its second the
    // No button's and the close button's.
    std::function<void(const std::string& text, const std::string& noText, const std::string& yesText,
                       NoteVo note)>
        ask;
    // The wait message: no button, its spinner turning.
    std::function<void(const std::string& text)> showWait;

    // The lobby server. A failed call answers fault; an answer that is no record answers null.
    std::function<void(int32_t id, int32_t trickType, bool firstPlay,
                       std::function<void(std::shared_ptr<TrickPlayVo>)> answer, std::function<void()> fault)>
        playTrickshot1502;
    std::function<void(int32_t id, std::function<void(std::optional<std::vector<uint8_t>>)> answer,
                       std::function<void()> fault)>
        watchReview1109;

    // The byte forms' texts (only called with bytes that passed the length checks); none for
    // bytes the readers refuse.
    std::function<std::optional<std::string>(const std::vector<uint8_t>&)> ballBinToStr;
    std::function<std::optional<std::string>(const std::vector<uint8_t>&)> shotBinToStr;
    // The player's trick state is read (once a run) before a play starts, so that a finish is
    // judged against it; failed runs when it cannot be read now.
    std::function<void(std::function<void()> then, std::function<void()> failed)> ensureTrickState;

    static std::shared_ptr<TrickCommandServices> game();
    void notify(const std::string& name, std::any body = {}) const;
    void error(const std::string& line) const;
};

using TrickCommandServicesPtr = std::shared_ptr<TrickCommandServices>;

}  // namespace billiard
