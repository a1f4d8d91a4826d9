#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "billiard/model/data/client/ReviewPlayVo.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"

namespace billiard {

// The game model of review replays: at each rest of the balls it plays the next recorded shot,
// with table tips for the start, changes of shooter, skipped turns and clips; the rest after the
// last shot ends the replay.
class ReviewWatchGameDataProxy : public AbstractGameDataProxy {
  public:
    static constexpr const char* NAME = "ReviewWatchGameDataProxy";
    static constexpr int DEFAULT_LENGTH = 6;

    struct Env {
        // The caption of a clip as table tips show it.
        std::function<std::string(const ReviewClipVo& clip)> clipCaption;
        // Opens the review-over dialog.
        std::function<void()> showReviewOver;
    };

    ReviewWatchGameDataProxy();
    explicit ReviewWatchGameDataProxy(Env env);
    ~ReviewWatchGameDataProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewWatchGameDataProxy* proxy();

    // Prepares the registered instance for a replay; the request's data is the play record.
    static bool initGameData(const EnterGameVo& vo);
    // Each time the balls come to rest, the first time right after play starts.
    void ballMoveFinish();

    const ReviewPlayVoPtr& reviewPlayVo() const { return _playVo; }
    int leftHitCount() const { return _leftHitCount; }
    int step() const { return _step; }
    // The balls the shot on the table pockets, as the tips marked them.
    const std::vector<int>& currInPocketBalls() const { return _currInPocketBalls; }
    Env& env() { return _env; }

    int guideLength() const override { return _guideLength; }
    int targetLength() const override { return _targetLength; }
    int maxPow() const override { return 150; }
    int maxSpin() const override { return 10; }
    bool isShowAimDisable() const override { return false; }

  protected:
    void init(const EnterGameVo& vo) override;

  private:
    void tip(const std::string& text);

    Env _env;
    ReviewPlayVoPtr _playVo;
    std::shared_ptr<GameReviewFullVo> _source;
    int _step = 0;
    std::size_t _next = 0;
    int _leftHitCount = 0;
    int _guideLength = DEFAULT_LENGTH;
    int _targetLength = DEFAULT_LENGTH;
    std::vector<int> _currInPocketBalls;
};

}  // namespace billiard
