#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdTrickPublish.h"

namespace billiard {

struct TrickConfigVo;

// The publish dialog, opened when a test run solved the edited trick (or after an in-game trick's
// solution was replayed): the solution price, then Publish queues record 503 (522 for an in-game
// trick) and returns to the lobby, the dialog waiting above it for the answer to its own record.
// The answer is watched for even after the dialog closed, so a late acceptance still gives the
// edited trick its id.
class TrickPublishDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickPublishDialogMediator";
    static constexpr const char* _VIEW_CLASS = "UdTrickPublish";
    static constexpr int32_t SYNC_TYPE_TRICK_PUBLISH = 503, SYNC_TYPE_TRICK_PUBLISH_IN_GAME = 522;
    static constexpr int32_t TRICK_STATE_IN_GAME_EDIT = 100;

    struct Env {
        // TrickEditProxy: the edited trick and its test flag.
        std::function<std::shared_ptr<TrickConfigVo>()> editedTrick;
        std::function<bool()> inTesting;
        std::function<void(bool)> setInTesting;
        // The balls string of the trick's stored layout, the shots string of the last test run.
        std::function<std::string(const TrickConfigVo&)> ballsStr;
        std::function<std::string()> testShotsStr;
        std::function<void(std::vector<SyncDatasVoPtr>)> addSyncDatas;
        std::function<void()> clearPrePublish;
        std::function<int64_t()> msClock;
        // The own player: user id, user name.
        std::function<std::pair<std::string, std::string>()> self;
        // The trick room information: prices, rules and the pre-publication award.
        std::function<std::vector<int32_t>()> prices;
        std::function<std::optional<std::string>()> prePublishTips;
        std::function<std::optional<std::string>()> prePublishAwardTips;
        std::function<void(std::shared_ptr<TrickServerInfoVo>)> showFinish;
        std::function<void()> showMyTricks;
        std::function<void(const std::string&)> logError;
    };

    static std::shared_ptr<TrickPublishDialogMediator> mediator();
    // Throws std::runtime_error when the trick room offers fewer than four prices: no dialog then.
    static std::shared_ptr<TrickPublishDialogMediator> create(Env env);

    void prepareShow() override;

    // The buttons' actions.
    void onPublish();
    void onReedit();
    void onReplay();
    void onDupl();
    void onDel();

    // An answer list of the sync queue; false while it holds no record of the publication.
    bool onAnswers(const std::vector<SyncDatasVoPtr>& answers);
    // The post failed or came back without a player record.
    void onPostFault();

    UdTrickPublish* view() const { return _view.get(); }
    bool isInGameTrick() const { return _inGame; }
    // The hash of the publication waiting for its answer; empty when none waits.
    const std::string& pendingHash() const { return _pendingHash; }

  protected:
    explicit TrickPublishDialogMediator(Env env);
    void viewInited() override;

  private:
    void logError(const std::string& line) const;
    void topTips(const std::string& text) const;
    void watchAnswers(bool on);
    Env _env;
    std::shared_ptr<UdTrickPublish> _view;
    bool _inGame = false;
    bool _publishedNow = false;
    std::string _pendingHash;
    int32_t _pendingType = 0;
    std::shared_ptr<TrickConfigVo> _published;
};

}  // namespace billiard
