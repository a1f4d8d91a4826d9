#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Quad.h"

namespace billiard {

// The trick editor's touch squares: one transparent 2R x 2R square per ball in play, centred on
// it, in the edit container of the table's touch layer (whose units are table units). A touch that
// begins on a square reports its ball and the point in the container while it moves and ends.
// Squares are pooled: a rebuild hands every square back and takes them out again, so the same
// sprites serve the whole run. Each square in use has a unique text key: the milliseconds since
// start followed by a random 0..999.
class TrickEditTouchProxies {
  public:
    enum class Phase { Began, Moved, Ended };
    // The ball whose square the touch began on, and the touch's point in the container.
    using TouchFn = std::function<void(Phase phase, const BallPtr& ball, double x, double y)>;

    struct Env {
        std::function<int64_t()> msSinceStart;  // none: the main loop's clock
        std::function<uint32_t()> random1000;   // 0..999; none: a generator of its own
        // The table's playing range (min x, max x, min y, max y) that touch points are kept in;
        // none: the current table's, and no clamp without a table.
        std::function<std::optional<std::array<double, 4>>()> tableRange;
        std::function<void(const std::string&)> logError;  // none: the model's log
    };

    // The container the squares go into; it stays the caller's.
    explicit TrickEditTouchProxies(std::shared_ptr<platform::DisplayContainer> container, Env env = {});
    ~TrickEditTouchProxies();
    TrickEditTouchProxies(const TrickEditTouchProxies&) = delete;
    TrickEditTouchProxies& operator=(const TrickEditTouchProxies&) = delete;

    void setOnTouch(TouchFn fn) { _onTouch = std::move(fn); }

    // Every square back to the pool, then one per ball in play of the list, at the ball.
    void rebuild(const std::vector<BallPtr>& balls);
    // Every square back to the pool and off the container; the maps emptied.
    void releaseAll();
    // One ball's square back to the pool (a removed ball).
    void release(const BallPtr& ball);
    // The ball's square follows it (table units).
    void moveTo(const BallPtr& ball, double x, double y);

    platform::DisplayObject* proxyOf(const BallPtr& ball) const;
    std::string keyOf(const BallPtr& ball) const;
    BallPtr ballOfKey(const std::string& key) const;
    size_t inUseCount() const { return _inUse.size(); }
    size_t freeCount() const { return _free.size(); }
    // Squares made so far, in use or free.
    size_t madeCount() const { return _made; }

    // What a touch on a square does (its touch handler calls this): the point is in the
    // container's units. Non-finite points are ignored; points off the table are brought to its
    // edge.
    void touch(const std::string& key, Phase phase, double x, double y);

  private:
    struct Proxy {
        std::shared_ptr<platform::Quad> square;
        std::string key;
        BallPtr ball;
    };
    std::shared_ptr<Proxy> take();
    void giveBack(const std::shared_ptr<Proxy>& p);
    std::string newKey();
    void place(Proxy& p, double x, double y) const;
    void logError(const std::string& line) const;

    std::shared_ptr<platform::DisplayContainer> _container;
    Env _env;
    TouchFn _onTouch;
    std::vector<std::shared_ptr<Proxy>> _inUse, _free;
    std::map<const BallData*, std::shared_ptr<Proxy>> _byBall;
    std::map<std::string, BallPtr> _ballByKey;
    size_t _made = 0;
    uint64_t _randomState = 0x9E3779B97F4A7C15ull;
};

}  // namespace billiard
