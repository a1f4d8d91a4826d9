/*
 * Collects what is known about a broken match and posts it to the server, then leaves the match if
 * the record asks for that. The match data comes through the callbacks stored by setup, and each
 * is tested before use because it may be unset. The callbacks and the report counter belong to the
 * process, not to a command instance, so every command shares one budget.
 */
#include "billiard/controller/other/BigErrorCommand.h"

#include <exception>
#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/table/EngineConfig.h"
#include "billiard/model/data/client/MoveErrorVo.h"

namespace billiard {

namespace {
BigErrorCommand::Services& services() {
    // Built at the first call, so it is ready however early setup runs; until setup fills it,
    // every callback is empty.
    static BigErrorCommand::Services s;
    return s;
}
int g_reports = 0;

void info(const std::string& s) {
    if (services().logInfo) services().logInfo(s);
}
void error(const std::string& s) {
    if (services().logError) services().logError(s);
}
}  // namespace

void BigErrorCommand::setup(Services s) {
    services() = std::move(s);
}
void BigErrorCommand::resetReportCount() {
    g_reports = 0;
}
int BigErrorCommand::reportsSent() {
    return g_reports;
}

void BigErrorCommand::execute(const platform::mvc::Notification& note) {
    using F = VarevedGameFacade;
    MoveErrorVo vo;
    if (const auto* v = note.bodyAs<MoveErrorVo>())
        vo = *v;
    else if (const auto* p = note.bodyAs<std::shared_ptr<MoveErrorVo>>(); p && *p)
        vo = **p;
    else
        return;
    const Services& svc = services();
    info("BigErrorCommand execute " + std::to_string(vo.type) + " " + vo.data.value_or("null") + " " +
         (vo.exitGame ? "true" : "false"));

    try {
        // Keeps its default value when no match is running. In a match, room type "3" with last
        // match name "m7" is sent as "3,m7", and an empty name leaves "3".
        RemoteValue roomType;
        int32_t hitCount = 0;
        if (svc.hasGame && svc.hasGame()) {
            std::string room = svc.roomType ? svc.roomType() : "";
            std::string full = svc.lastFullname ? svc.lastFullname() : "";
            if (!full.empty()) room += "," + full;
            roomType = room;
            hitCount = svc.totalHitCount ? svc.totalHitCount() : 0;
        }
        std::optional<SimpleRoundRecordVo> rounds;
        // This step has its own guard: if saving the rounds throws, the report still goes out,
        // with default values for the ball and hit data.
        try {
            if (svc.saveErrorData) rounds = svc.saveErrorData(svc.errMoveCount ? svc.errMoveCount() : 0);
        } catch (const std::exception& e) {
            error(std::string("BigErrorCommand execute ") + e.what());
        } catch (...) {
            error("BigErrorCommand execute");
        }
        if (g_reports >= MAX_REPORTS_PER_RUN) {
            info("BigErrorCommand report budget spent; not sent");
        } else {
            // Counted before the call, so a report that ends in a fault uses up budget too. Counts
            // 0 to 10 pass the test above, which allows 11 reports until resetReportCount.
            ++g_reports;
            Remoting::postBallMoveBigError1175(
                vo.type, roomType, hitCount, vo.data ? RemoteValue(*vo.data) : RemoteValue(),
                rounds ? RemoteValue(rounds->ballDatas) : RemoteValue(),
                rounds ? RemoteValue(rounds->hitDatas) : RemoteValue(),
                svc.deviceType ? svc.deviceType() : CC::clientDeviceType(), EngineConfig::ENGINE_VERSION,
                svc.capabilities ? svc.capabilities() : std::string(),
                [](const RemoteValue& r) {
                    info("BigErrorCommand Remoting.postMoveError " + remoteValueText(r));
                },
                [](const RemotingFaultValue& f) {
                    error("BigErrorCommand Remoting.postMoveError " + f.text());
                });
        }
    } catch (const std::exception& e) {
        error(std::string("BigErrorCommand execute ") + e.what());
    } catch (...) {
        error("BigErrorCommand execute");
    }

    // Placed after the catch blocks and outside the budget test, so neither a failed nor a skipped
    // report keeps the player in the broken match.
    if (vo.exitGame) {
        sendNotification(F::GAME_OVER);
        sendNotification(F::CHANGE_SCENE, std::string("LOBBY"));
        if (svc.showTopTips) svc.showTopTips(S::topTipsErrMove());
    }
}

}  // namespace billiard
