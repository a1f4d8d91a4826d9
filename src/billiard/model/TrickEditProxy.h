#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/ball/BallData.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/vo/BallSimpleDataVo.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Vector2D.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The trick editor's model: the trick record being edited and the table's current ball set
// (the game table's balls) while it is laid out. It counts, numbers, adds and removes balls, keeps the
// cue ball's kitchen lock, regenerates the title, applies option changes, copies the layout into
// the record and back, and queues the saves. It holds no view: the editor scene drives it.
class TrickEditProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TrickEditProxy";
    static constexpr int MAX_OBJECT_BALLS = 15;
    // Where a new trick's balls stand (table units).
    static constexpr double RACK_SPOT_X = 455;
    static constexpr double RACK_SPOT_Y = 189;
    static constexpr double CUE_START_X = 162;
    static constexpr double CUE_START_Y = 189;

    // The option values the option dialog hands over.
    struct Options {
        int gb = 1;
        int st = 1;
        int sio = 0;
        int pio = 0;
        int ynm = 0;
    };

    // What the model needs of the rest of the game; unset entries do nothing (or refuse).
    struct Env {
        // The sync queue: stores the records and posts them.
        std::function<void(std::vector<SyncDatasVoPtr>)> addSyncDatas;
        // Replaces the stored record of the same hash while it still waits to be posted; false
        // when it is being posted or is gone.
        std::function<bool(const SyncDatasVoPtr&)> replaceWaitingSyncData;
        std::function<int64_t()> msSinceStart;
        std::function<std::string()> selectedCueId;
        // Record strings (the game's readers and writers).
        std::function<std::string(const std::vector<BallSimpleDataVo>&)> ballsStr;
        // The snapshots of a balls string (renumbered when asked), or none when it is refused.
        std::function<std::optional<std::vector<BallSimpleDataVo>>(const std::string& ballsStr,
                                                                   bool renumber)>
            readBallsStr;
        std::function<bool(const std::string& shotsStr, std::vector<HittingBallVo>& out)> readShotsStr;
        std::function<std::optional<std::string>(int type, int shotLimit, int all, int normal, int yellow)>
            genTitle;
        // The remote call getBallStrShotsStrToEdit; exactly one of the two is called.
        std::function<void(int32_t trickId, std::function<void(const RemoteValue&)> result,
                           std::function<void()> fault)>
            fetchLayoutToEdit;
        // The editor scene: true when it exists and may be opened; otherwise the model says so
        // through notAvailable and the player stays where they are.
        std::function<bool()> editorSceneAvailable;
        std::function<void(const std::string& what)> notAvailable;
        std::function<void(const std::string&)> logInfo;
        std::function<void(const std::string&)> logError;
    };

    explicit TrickEditProxy(Env env = {});
    ~TrickEditProxy() override;
    // The one registered (the last one made and still alive), or null.
    static TrickEditProxy* proxy();
    Env& env() { return _env; }

    // The editor's default options: gb 2 when the cue ball is fixed else 1, st 1, sio 0, pio 1
    // when asked else 0, ynm 0.
    static std::string getInitOption(bool lockGuideBall, bool potInOrder = false);
    static std::string optionsText(const Options& o);

    // Makes the record the edited one and reads its options (a legacy or unreadable text is
    // replaced by the default).
    void init(std::shared_ptr<TrickConfigVo> record);
    const std::shared_ptr<TrickConfigVo>& trickConfigVo() const { return _record; }

    int getNormalBallsCount() const;
    int getYellowBallsCount() const;
    int getAllBallsCount() const;

    void changeShotLimit(int val);
    void updateOption(const Options& options);
    void saveEditDatas();
    void loadBallDatas();
    // Makes the table's ball set from snapshots, in their order, every ball in play.
    static void layOutSnapshots(const std::vector<BallSimpleDataVo>& balls);
    bool inTesting() const { return _inTesting; }
    void setInTesting(bool v) { _inTesting = v; }
    void updateTrickTitle();
    void removeBall(const BallPtr& ball);
    // "numbered,0,yellow"; false (nothing added) for a text that is not three counts, or for
    // counts that would pass the limit of object balls.
    bool addBalls(const std::string& text);
    bool isLockAtKitchen() const { return _isLockAtKitchen; }
    void loadBalls(std::shared_ptr<TrickConfigVo> record);
    void beginEdit(std::shared_ptr<TrickConfigVo> record);
    // Renumbers the table's balls for the edited record's type.
    void renumberBalls();

    // ---- a new trick
    static std::vector<BallSimpleDataVo> startLayout(int trickType);
    // The new record the create-trick flow starts from: type 1, shot limit 1, id -1, default
    // options with a free cue ball.
    static TrickConfigVo newTrick(int trickType = 1);

    // ---- saving
    // Queues the record's stored layout as 501 (never saved) or 502, with the next hash of the
    // record's chain. While a 501 of the record is unanswered a further save replaces that
    // record's layout when it still waits to be posted, else is held and queued as a 502 once
    // the server's id arrives.
    void saveCurrEdit();
    // The records the server returned: a 501 of an unanswered save gives its record the id.
    void onSyncDatasSuccess(const std::vector<SyncDatasVoPtr>& returned);
    static std::string nextHash(const std::string& previous, int64_t msSinceStart);
    bool hasUnansweredAdd() const { return !_pendingAdds.empty(); }

    // ---- moving balls (table units)
    static const std::vector<double>& moveSteps();
    static constexpr double START_MOVE_STEP = 0.25;
    // The next (forward) or previous step; wraps at both ends.
    static double nextMoveStep(double step, bool forward);
    // The ball after (up) or before the selected one in the table's list, wrapping; the first
    // ball when none is selected.
    static BallPtr nextBall(const BallPtr& selected, bool up);
    // The centre kept one radius inside the range: the kitchen for the cue ball under the lock,
    // else the table. A non-finite coordinate keeps the ball's own.
    common::Vector2D clampPosition(const BallData& ball, double x, double y) const;
    // Clamps, sets the position and the last position.
    void moveBallTo(BallData& ball, double x, double y) const;
    // Pushes the ball off the balls it overlaps and inside the field, then clamps it again.
    void settleBall(BallData& ball) const;
    // Puts the cue ball back on its start spot.
    void resetGuideBallPosition() const;
    bool canRemoveBall(const BallPtr& ball) const;
    // The shot-limit stepper's maximum: 1 in type 1, the object balls in type 2, the numbered
    // balls in type 3.
    int shotLimitMax() const;
    // One stepper press: never below 1, never raised past the maximum; a value already above it
    // is kept.
    static int stepShotLimit(int current, int delta, int maximum);

  private:
    struct PendingAdd {
        std::shared_ptr<TrickConfigVo> record;
        SyncDatasVoPtr sync;
        // A later save that found the 501 already posted: queued as a 502 once the id arrives.
        std::optional<RemoteValue> held;
    };
    void logInfo(const std::string& s) const;
    void logError(const std::string& s) const;
    bool readOptionsForEdit(TrickConfigVo& record);
    SyncDatasVoPtr makeSaveRecord(const TrickConfigVo& record, int type) const;
    void queueUpdate(const std::shared_ptr<TrickConfigVo>& record);
    int64_t msSinceStart() const;

    Env _env;
    std::shared_ptr<TrickConfigVo> _record;
    bool _inTesting = false;
    bool _isLockAtKitchen = false;
    uint64_t _fetchSeq = 0;
    // Unanswered 501s by hash.
    std::map<std::string, PendingAdd> _pendingAdds;
};

}  // namespace billiard
