/*
 * Fetches one review from a lobby server, plays it on a table without a screen and reports on the
 * result. Arguments are parsed into options, and run then logs in, registers the models and
 * commands a replay needs, and executes the ordinary watch command. ReplayWatcher turns the
 * replay's notifications into flags that the loops in run wait on, while RunScope holds the main
 * loop and the collected errors. While the lobby is asked, the loop follows real time; during the
 * replay it is advanced as fast as it can go. The review texts are saved to a file, and
 * ReviewSimReport gets the same text with the final table.
 */
#include "billiard/controller/review/simreview/SimReview.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/ShellMatchServices.h"
#include "billiard/controller/game/simrun/SimArgs.h"
#include "billiard/controller/game/simrun/SimRunScope.h"
#include "billiard/controller/game/start/LocalGameCommands.h"
#include "billiard/controller/review/ReviewCommandServices.h"
#include "billiard/controller/review/ReviewRequest.h"
#include "billiard/controller/review/StartWatchGameReviewCommand.h"
#include "billiard/game/HeadlessTable.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/ReviewWatchGameDataProxy.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewSimReport.h"
#include "billiard/utils/ReviewUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Mediator.h"
#include "platform/mvc/Notification.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;
using json = nlohmann::ordered_json;

// Given to both kinds of loop advance below; 33 ms is about 30 frames a second.
constexpr std::int64_t FRAME_MS = 33;
// Table time a replay may take per stroke before it counts as stalled.
constexpr std::int64_t MAX_MS_PER_SHOT = 120000;

// Keeps an error on a single output line, even when a logged or server text contains line breaks.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The table's balls in play, in table order, as a review records them.
std::vector<BallSimpleDataVo> ballsInPlay() {
    std::vector<BallSimpleDataVo> out;
    for (const auto& b : gameTable().balls) {
        // Empty slots and balls that have left play are skipped, so the final layout lists just
        // what still lies on the table.
        if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
        BallSimpleDataVo s;
        s.number = b->number();
        s.state = b->state();
        // A render type of 0 is recorded as 1; other values pass unchanged.
        s.renderType = b->renderType() == 0 ? 1 : b->renderType();
        s.positionX = b->positionX();
        s.positionY = b->positionY();
        out.push_back(s);
    }
    return out;
}

// What the run hears of the replay: its start, its end and a failed watch.
class ReplayWatcher : public platform::mvc::Mediator {
  public:
    // The name is also the key by which run removes the watcher at the end.
    ReplayWatcher() : platform::mvc::Mediator("SimReviewMediator") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::START_PLAY_GAME, F::GAME_OVER, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        const std::string& n = note.name();
        if (n == F::START_PLAY_GAME)
            started = true;
        else if (n == F::GAME_OVER)
            over = true;
        else if (n == F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY)
            failed = true;
    }
    // Flags are set and never cleared, so a notification sent before a loop starts waiting is
    // still seen. A new run needs a new watcher.
    bool started = false, over = false, failed = false;
};

// The run's services and logged errors, over the process-wide pieces it takes over; the lobby's
// client goes first when it ends.
class RunScope {
  public:
    // The errors list and _svc are declared before _scope and so exist when it is built with them;
    // they are also destroyed after it.
    RunScope() : _scope(_svc, [this](const std::string& line) { keep(line); }) {
        _svc.echoErrors = false;
        _svc.gameOverFlag = false;
        // Keyed by the same room type that the watch command passes to EnterGameVo::forRoom.
        _svc.rooms[std::to_string(StartWatchGameReviewCommand::ROOM_TYPE)] = {4, 4, 2, 2};
        _svc.errorLog = [this](const std::string& line) { keep(line); };
    }
    // The client was given the timers of the loop that _scope provides, so it is destroyed here,
    // before the members go.
    ~RunScope() { RemotingClient::destroy(); }
    // The error callbacks hold this object's address, which a copy would not update.
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    platform::MainLoop& loop() { return _scope.loop(); }
    std::int64_t nowMs() const { return _scope.nowMs(); }
    void keep(const std::string& line) {
        // Lines beyond the first hundred are dropped, so a replay that logs constantly does not
        // grow the list without end.
        if (errors.size() < 100) errors.push_back(line);
    }
    std::vector<std::string> errors;

  private:
    ShellMatchServices _svc;
    SimRunScope _scope;
};

// Thrown inside run, also from its pump, and caught there. The RunScope is unwound before the
// handler builds the result.
struct Failed {
    std::string why;
};

}  // namespace

bool SimReview::wanted(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--lobby") return true;
    return false;
}

// Arguments are name and value pairs in any order, and a repeated name takes the last value. On
// none, error holds the reason.
std::optional<SimReviewOptions> SimReview::parseArgs(const std::vector<std::string>& args,
                                                     std::string& error) {
    SimReviewOptions o;
    bool haveId = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--lobby" && a != "--device" && a != "--data" && a != "--id") {
            error = "unknown argument " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "missing value after " + a;
            return std::nullopt;
        }
        const std::string& v = args[++i];
        // The lobby and device arguments are read by the shared reader; only --data and --id reach
        // the code below.
        const auto lobbyArg = SimArgs::read(a, v, o.lobbyHost, o.lobbyPort, o.deviceId, error);
        if (lobbyArg == SimArgs::Read::Refused) return std::nullopt;
        if (lobbyArg == SimArgs::Read::Taken) continue;
        if (a == "--data") {
            if (v.empty()) {
                error = "--data needs a folder";
                return std::nullopt;
            }
            o.dataDir = v;
        } else {
            // Read as the watch command reads its request, and nothing it would only half take.
            auto r = ReviewRequest::parse(v);
            // Writing the request back exposes what parse forgives: "57,abc" reads as review 57
            // and writes "57", so it is refused here, as is "057".
            if (!r || r->text() != v) {
                error = "--id needs N or N,CLIP of positive whole numbers";
                return std::nullopt;
            }
            o.reviewId = r->reviewId;
            o.clipId = r->clipId;
            haveId = true;
        }
    }
    // Replaces any earlier text in error, so it is empty on success. Missing lobby or device
    // values are named before --data and --id.
    error = SimArgs::missing(o.lobbyPort, o.deviceId);
    if (error.empty() && o.dataDir.empty())
        error = "--data is required";
    else if (error.empty() && !haveId)
        error = "--id is required";
    if (!error.empty()) return std::nullopt;
    return o;
}

// Review 57 gives "review-57.json". The clip id is not part of the name, so a run for another clip
// of the same review replaces the file.
std::filesystem::path SimReview::reviewFile(const SimReviewOptions& o) {
    return o.dataDir / ("review-" + std::to_string(o.reviewId) + ".json");
}

SimReview::Result SimReview::run(const SimReviewOptions& o) {
    Result res;
    // Declared outside the try block because they are used after the scope and its table are gone.
    std::string gameDatas, specDatas, replayFinal;
    try {
        std::error_code ec;
        // The error code is not read: whether the folder can be used is decided by the
        // is_directory test that follows.
        std::filesystem::create_directories(o.dataDir, ec);
        if (!std::filesystem::is_directory(o.dataDir))
            throw Failed{"cannot use the data folder " + o.dataDir.string()};

        RunScope scope;
        auto& facade = F::getInstance();
        auto transport = std::make_shared<AmfHttpRemotingTransport>();
        const std::string base = "http://" + o.lobbyHost + ":" + std::to_string(o.lobbyPort);
        RemotingClient::Hooks hooks;
        hooks.logError = [&scope](const std::string& line) { scope.keep(line); };
        RemotingClient::create(base + "/Pool/mb/amf", base + "/Pool/mb/amfsecure", transport,
                               scope.loop().timers(), std::move(hooks));

        // The clock follows real time while the lobby is asked (the calls' own limit runs on it),
        // so a silent server ends the run rather than holding it.
        const auto startedAt = std::chrono::steady_clock::now();
        auto lastTick = startedAt;
        auto pump = [&] {
            transport->poll();
            const auto now = std::chrono::steady_clock::now();
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastTick).count();
            if (ms > 0) {
                // Moves on by the whole milliseconds counted and not to now, so fractions are
                // kept: after 2.6 ms the loop gets 2, and 0.6 counts towards the next pass.
                lastTick += std::chrono::milliseconds(ms);
                scope.loop().advance(ms, FRAME_MS);
            }
            // Measured from the start of the run, so log-in and review fetch share one limit. The
            // replay does not call pump and is not bound by it.
            if (now - startedAt > std::chrono::seconds(MAX_WAIT_SECONDS))
                throw Failed{"the lobby server did not answer within " + std::to_string(MAX_WAIT_SECONDS) +
                             " s"};
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        auto lastError = [&scope](const std::string& fallback) {
            return scope.errors.empty() ? fallback : scope.errors.back();
        };

        // The device log-in, as the game and `online` make it.
        bool loggedIn = false, loginDone = false;
        // Two flags are needed: loginDone ends the wait for either answer, loggedIn tells which
        // one came.
        std::string loginFault;
        SimArgs::logIn(
            o.deviceId,
            [&](const RemoteValue&) {
                loggedIn = true;
                loginDone = true;
            },
            [&](const RemotingFaultValue& f) {
                // A fault with a code is described by that number, others by the type and details
                // of their report.
                if (f.kind == RemotingFaultValue::Kind::Code)
                    loginFault = "answered with code " + std::to_string(f.code);
                else
                    loginFault = f.report.type + (f.report.details.empty() ? "" : " " + f.report.details);
                loginDone = true;
            });
        while (!loginDone) pump();
        if (!loggedIn)
            throw Failed{"cannot log in with the lobby server at " + o.lobbyHost + ":" +
                         std::to_string(o.lobbyPort) + ": " +
                         (loginFault.empty() ? lastError("no answer") : loginFault)};

        // The replay's game model and the table it plays on, as the game has them.
        ReviewWatchGameDataProxy::Env watchEnv;
        // Uses the same caption call as the watch command's title.
        watchEnv.clipCaption = [](const ReviewClipVo& clip) { return ReviewUtils::genClipStr(clip, false); };
        auto watch = std::make_shared<ReviewWatchGameDataProxy>(std::move(watchEnv));
        facade.registerProxy(watch);
        facade.registerProxy(std::make_shared<AimToolsProxy>());
        facade.registerProxy(std::make_shared<TableProxy>());
        facade.registerProxy(std::make_shared<LocalGameRecordProxy>());
        registerMatchCommands(facade);
        registerStartCommands(facade);
        // Registered before the command runs, since START_PLAY_GAME or a failure may be sent from
        // within execute when the answer is already there.
        auto watcher = std::make_shared<ReplayWatcher>();
        facade.registerMediator(watcher);
        HeadlessTable headless(scope.loop(), facade);

        // The watch command with the game's fetch; no dialogs, no caches of a player's lists.
        auto services = ReviewCommandServices::game();
        // Without the cache the command goes to fetchDetail, so the review is the one the lobby
        // gives now.
        services->cachedDetail = nullptr;
        services->cacheDetail = nullptr;
        services->showWait = nullptr;
        services->hideWait = nullptr;
        services->logError = [&scope](const std::string& line) { scope.keep(line); };
        ReviewRequest request;
        request.reviewId = o.reviewId;
        request.clipId = o.clipId;
        StartWatchGameReviewCommand command(services);
        // The request travels as text and is parsed again by ReviewDetailGetter, the path a normal
        // watch request takes.
        command.execute(platform::mvc::Notification(F::REVIEW_START_WATCH_GAME_REVIEW, request.text()));
        while (!watcher->started && !watcher->failed) pump();
        if (watcher->failed)
            throw Failed{lastError("review " + std::to_string(o.reviewId) + " could not be watched") +
                         " (no such review, or not one this account may see)"};

        // The play record comes back from the model that the command prepared. Its link to the
        // detail is weak, so it is locked and tested before the texts are copied.
        const ReviewPlayVoPtr play = watch->reviewPlayVo();
        const auto detail = play ? play->sourceVo.lock() : nullptr;
        if (!detail) throw Failed{"the watch command gave no review to play"};
        gameDatas = detail->gameDatas.value_or("");
        specDatas = detail->specDatas.value_or("");

        // The replay on the table's own time, one rest after another, until the review is over.
        const std::int64_t limit =
            scope.nowMs() + MAX_MS_PER_SHOT * static_cast<std::int64_t>(play->hitVos.size() + 1);
        // Each pass advances one second of table time with no sleep, so the limit may be overrun
        // by up to a second.
        while (!watcher->over && !watcher->failed && scope.nowMs() < limit)
            scope.loop().advance(1000, FRAME_MS);
        if (!watcher->over)
            throw Failed{"the replay of review " + std::to_string(o.reviewId) + " did not end"};
        // The table is read after GAME_OVER and while the scope still exists.
        replayFinal = GameUtils::getBallsStr(ballsInPlay());
        facade.removeMediator(watcher->getMediatorName());
    } catch (const Failed& f) {
        res.status = EXIT_FAILED;
        res.err = oneLine(f.why);
        return res;
    }

    // The review as the file form reads it, kept in the data folder.
    json input{{"gameDatas", gameDatas}, {"specDatas", specDatas}};
    // Present only when a clip was asked for. The two texts are still those of the whole fetched
    // review.
    if (o.clipId) input["clips"] = json::array({*o.clipId});
    const std::string inputText = input.dump(2) + "\n";
    {
        const auto path = reviewFile(o);
        // Written under a temporary name and then renamed, so a failed write leaves an earlier
        // file of this review untouched.
        const auto tmp = path.string() + ".tmp";
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << inputText;
        out.close();
        std::error_code ec;
        // The stream is tested after close, because buffered data may fail only when it is
        // flushed. The rename runs only if the writing succeeded.
        if (!out || (std::filesystem::rename(tmp, path, ec), ec)) {
            std::filesystem::remove(tmp, ec);
            res.status = EXIT_FAILED;
            res.err = oneLine("cannot write " + path.string());
            return res;
        }
    }
    // Gets the very text that was saved, so the report and the file rest on the same input. Its
    // status becomes the status of the run.
    auto report = ReviewSimReport::run(inputText, replayFinal);
    res.status = report.status;
    res.out = std::move(report.out);
    res.err = std::move(report.err);
    return res;
}

}  // namespace billiard
