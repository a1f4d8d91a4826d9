#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/game/ReviewRecordVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

class AbstractGameDataProxy;

// The recorder of the current online 8-ball match. It keeps the record of the match, stores it
// after every step so that a restart or a re-entry resumes it, and posts it at game over as sync
// record 703; the server's answer gives the review its id.
class ReviewSaveProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ReviewSaveProxy";
    static constexpr const char* STORE_KEY = "GAME_REVIEW_DATA";

    struct Opponent {
        std::string userId, username, imgUrl;
    };
    // What the recorder reads and where it writes; unset members read as nothing.
    struct Env {
        // The common store's text under a key; none when absent. An empty text clears it.
        std::function<std::optional<std::string>(const std::string& key)> getStored;
        std::function<void(const std::string& key, const std::string& text)> setStored;
        std::function<Opponent()> opponent;
        // The match connection's room full name; none without a match connection.
        std::function<std::optional<std::string>()> socketFullname;
        std::function<bool(const std::string& roomType)> isOnlineRoom;
        // Object balls of the table not in play.
        std::function<int()> countInPocketBalls;
        // The table's balls in play and the cue ball.
        std::function<std::vector<BallSimpleDataVo>()> currentBalls;
        std::function<void(const std::vector<SyncDatasVoPtr>&)> addSyncDatas;
        // A provisional entry of the recorded-review list until the server gives the id.
        std::function<void(const std::string& hash, const std::string& oppoId,
                           const std::string& oppoUsername, const std::string& oppoImgUrl,
                           const std::string& specDatas)>
            addNewReview;
        // The review-record log category.
        std::function<void(const std::string& line)> log;
        std::function<void(const std::string& tag, const std::string& line)> logError;
    };

    ReviewSaveProxy();
    explicit ReviewSaveProxy(Env env);
    ~ReviewSaveProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewSaveProxy* proxy();

    // At every start or resumption of 8-ball play: restores the stored record of a re-entered
    // match, starts a record for a fresh online match, or drops what is held.
    void startRecord();
    void addHitVo(const HittingBallVo& vo, std::uint32_t hitBallCount);
    void checkGameReviewAtNextRoundOrGameOver(bool changePlayer, bool isFreeBall, bool isGameOver = false);
    void setComboCount();
    // Posts the record (sync record 703) and ends it.
    void addGameReviewToServer(bool isWin);
    void setSavedIdByHash(const std::string& hash, std::uint32_t id);

    std::uint32_t savedId() const { return _savedId; }
    const std::optional<ReviewRecordVo>& record() const { return _record; }
    const std::string& lastHash() const { return _lastHash; }
    bool restored() const { return _restored; }
    Env& env() { return _env; }

  private:
    AbstractGameDataProxy* game() const;
    void save();
    void drop();
    void log(const std::string& line) const;
    std::optional<ReviewRecordVo> readStored(AbstractGameDataProxy& game);

    Env _env;
    std::optional<ReviewRecordVo> _record;
    std::string _lastHash;
    std::uint32_t _savedId = 0;
    bool _restored = false;
};

}  // namespace billiard
