/*
 * Runs the phone editions' log-in as a chain of asynchronous steps: probe the network, read the
 * opening link, choose a credential, make the call, and act on the answer. Each execute creates an
 * Attempt that the pending callbacks keep alive. Attempts share a serial counter, by which an
 * older one notices that a newer has started and keeps quiet. Sync records travel with each call,
 * and their ids must be handed on, deleted or released however the call ends. An answer may also
 * name another server, which sends the attempt back to choosing.
 */
#include "billiard/controller/login/MobileLoginCommand.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/login/LoginAnswer.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/ProcessOpenParamsVo.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/NotYetAvailable.h"
#include "billiard/view/LoadingMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/utils/MobileUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

// Replaces the first occurrence only; a text without the placeholder is returned as it was.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// The log-in call an attempt makes.
enum class Call { None, Facebook, WeiboToken, WeiboCode, QQ, Device };

// The names serve the log lines only; the call itself is made in queueCall.
const char* callName(Call c) {
    switch (c) {
        case Call::Facebook:
            return "mobileFacebookLogin1301";
        case Call::WeiboToken:
            return "weiboLoginByAccessToken1301";
        case Call::WeiboCode:
            return "weiboLoginByCode1301";
        case Call::QQ:
            return "qqMobileLogin1501";
        case Call::Device:
            return "didLogin1301";
        case Call::None:
            break;
    }
    return "none";
}

// One attempt, alive until its call answers or fails.
struct Attempt : std::enable_shared_from_this<Attempt> {
    // A copy of the command's Env. Its serial is set by the time start runs, because execute fills
    // in a missing one.
    MobileLoginCommand::Env env;
    // Empty when the notification carried no ClinetLoginVo; choose and the connection tip both
    // allow for that.
    std::optional<ClinetLoginVo> request;
    // This attempt's place in the shared serial. If latest was 4 it becomes 5, and once another
    // attempt makes latest 6, superseded turns true here.
    uint64_t number = 0;
    int64_t startMs = 0;
    // The time limit passed while the call was still out. The attempt is not ended then, so that a
    // late answer can still settle the records it carried.
    bool cancelled = false;
    // The outcome is decided; callbacks arriving later are dropped unless cancelled is set.
    bool ended = false;
    // The link needs a token first, so choose waits for the callback given to processOpenParams.
    bool waitingForToken = false;
    platform::TimerId cancelTimer = 0;
    bool timerRunning = false;
    std::shared_ptr<OpenAppParamsVo> openParams;
    // Ids of the sync records travelling with the current call. They are cleared whenever they are
    // settled, so that none is settled twice.
    std::vector<std::string> postIds;
    int32_t loginType = ClinetLoginVo::LOGIN_TYPE_DEVICE;
    Call call = Call::None;
    // Set from the first relocation on and passed to the calls that take it; the Weibo code call
    // does not.
    bool changeLocation = false;
    int relocations = 0;

    platform::TimerService& timers() { return platform::MainLoop::instance().timers(); }
    int64_t nowMs() { return platform::MainLoop::instance().nowMs(); }
    bool superseded() const { return env.serial && env.serial->latest != number; }

    void start() {
        number = ++env.serial->latest;
        startMs = nowMs();
        DebugMediator::track("MobileLoginCommand", number,
                             request ? request->toString() : std::string("null"));
        auto self = shared_from_this();
        // The captured pointer keeps the attempt alive, as the command does not hold on to it.
        common::MobileUtils::checkInternet([self](bool reachable) { self->onProbe(reachable); });
    }

    void onProbe(bool reachable) {
        DebugMediator::loginLog("MobileLoginCommand checkInternet", reachable);
        auto* config = ConfigProxy::proxy();
        if (!reachable) {
            // The tip about online play appears only if the player was on the way to a room.
            if (request && request->data)
                send(F::SHOW_TOP_TIPS, TopTipsVo(replaceFirst(S::tipsOnline(), "{val}", S::roomTab2())));
            fail();
            if (config) config->setHasInternet(false, true);
            return;
        }
        auto self = shared_from_this();
        std::any parsed = common::MobileUtils::processOpenParams([self] {
            // the Facebook token the link needed has been asked for, with or without success
            if (!self->waitingForToken) return;
            self->waitingForToken = false;
            self->choose();
        });
        if (auto* vo = std::any_cast<ProcessOpenParamsVo>(&parsed)) {
            openParams = vo->openAppParamsVo;
            waitingForToken = vo->needLogin;
        }
        // Cleared once they have been processed, so that a later attempt does not follow the same
        // link again.
        CC::clearMOBILE_OPEN_PARAMS();
        if (config) config->setHasInternet(true, true);
        if (!waitingForToken) choose();
    }

    // The first stored credential chooses the log-in; without one the request or the scene does.
    void choose() {
        // Credentials are tried in a fixed order: Facebook, Weibo, QQ. The request's own type
        // matters only when none of them is stored.
        auto* tokens = AccessTokenProxy::proxy();
        const std::string fb = tokens ? tokens->facebookAccessToken() : std::string();
        const std::string wb = tokens ? tokens->weibokAccessToken() : std::string();
        const std::string code = tokens ? tokens->weiboCode() : std::string();
        const std::string qq = tokens ? tokens->qqOpenId() : std::string();
        std::string lang;
        if (!fb.empty()) {
            loginType = ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK;
            call = Call::Facebook;
            lang = "en";
        } else if (!wb.empty() || !code.empty()) {
            loginType = ClinetLoginVo::LOGIN_TYPE_WEIBO;
            // A stored Weibo token is preferred to a code.
            call = wb.empty() ? Call::WeiboCode : Call::WeiboToken;
            lang = "zh-CN";
        } else if (!qq.empty()) {
            loginType = ClinetLoginVo::LOGIN_TYPE_QQ;
            call = Call::QQ;
            lang = "zh-CN";
        } else if (MainMediator::inLoadingScene() || !request ||
                   request->loginType == ClinetLoginVo::LOGIN_TYPE_DEVICE) {
            // While loading, or without a request, a missing credential simply means logging in by
            // device.
            loginType = ClinetLoginVo::LOGIN_TYPE_DEVICE;
            call = Call::Device;
        } else if (request->isFacebook()) {
            // asked for, but no token is stored: the server decides
            loginType = ClinetLoginVo::LOGIN_TYPE_DEVICE;
            // This call goes out with an empty token, and expired relies on that to tell it from a
            // token that was refused.
            call = Call::Facebook;
            lang = "en";
        } else {
            DebugMediator::loginLog("MobileLoginCommand no credential for type", request->loginType);
            ended = true;
            return;
        }
        DebugMediator::loginLog("MobileLoginCommand login", loginType, callName(call), changeLocation);
        // A device log-in sets no language and so keeps the current server.
        if (!lang.empty()) {
            auto* servers = ServerConfigProxy::proxy();
            if (!servers || !servers->setServerByLang(lang))
                DebugMediator::error("MobileLoginCommand no lobby server for", lang);
        }
        queueCall(fb, wb, code, qq, tokens ? tokens->weibokUid() : std::string(),
                  tokens ? tokens->qqOpenKey() : std::string());
    }

    void queueCall(const std::string& fb, const std::string& wb, const std::string& code,
                   const std::string& qq, const std::string& wbUid, const std::string& qqKey) {
        auto* config = ConfigProxy::proxy();
        auto* player = PlayerProxy::proxy();
        std::optional<std::vector<SyncDatasVoPtr>> syncs;
        // Fills postIds with the ids of the records handed out, which ties them to this call until
        // it is settled.
        if (player) syncs = player->getSyncDatasToPostServer(postIds);
        RemoteValue records = PlayerProxy::syncDatasToRemote(syncs);
        RemoteValue link = openParams ? openParams->toAmf() : RemoteValue();
        auto self = shared_from_this();
        // Both callbacks hold the attempt, so it lives at least as long as the call can still
        // answer.
        auto result = [self](const RemoteValue& answer) { self->onAnswer(answer); };
        auto fault = [self](const RemotingFaultValue& f) { self->onFault(f.text()); };
        switch (call) {
            case Call::Facebook:
                Remoting::mobileFacebookLogin1301(fb, records, link, changeLocation, result, fault);
                break;
            case Call::WeiboToken:
                Remoting::weiboLoginByAccessToken1301(wb, wbUid, records, link, changeLocation, result,
                                                      fault);
                break;
            case Call::WeiboCode:
                Remoting::weiboLoginByCode1301(code, records, link, result, fault);
                break;
            case Call::QQ:
                Remoting::qqMobileLogin1501(qq, qqKey, records, link, changeLocation, result, fault);
                break;
            // choose sets a call before it gets here, so None merely shares the device branch to
            // complete the switch.
            case Call::Device:
            case Call::None:
                Remoting::didLogin1301(config ? config->uuid() : std::string(),
                                       env.capabilities ? env.capabilities() : std::string(),
                                       CC::clientFullVerStr(), records, link, changeLocation, result, fault);
                break;
        }
        // The fault callback may run inside the call above. Arming the timer after that would
        // leave one running for a finished attempt.
        if (ended) return;  // the call failed at once
        stopTimer();
        // Each call gets the full time limit, so a relocated log-in starts its wait afresh.
        cancelTimer = timers().setTimeout(MobileLoginCommand::CANCEL_AFTER_MS, [self] { self->onCancel(); });
        timerRunning = true;
    }

    // May be called repeatedly: the flag guards against cancelling a timer that has already fired
    // or been stopped.
    void stopTimer() {
        if (timerRunning) timers().cancel(cancelTimer);
        timerRunning = false;
    }

    // Gives the records back to the player as not delivered, so a later call can carry them. A
    // second release passes an empty list, as when relocate fails after onAnswer has already
    // released them.
    void releaseCarried() {
        if (auto* player = PlayerProxy::proxy()) player->postSyncFaild(postIds);
        postIds.clear();
    }

    // The server has applied the records the call carried: they leave the store, the session
    // stays as it is.
    void deleteCarried() {
        if (auto* player = PlayerProxy::proxy())
            player->updateSelfAndClearPostedSyncDatas(nullptr, {}, postIds);
        postIds.clear();
    }

    // The order of the tests matters: a newer attempt is checked before a cancelled one, so that
    // an old attempt never reports a failure over the newer one's progress.
    void onAnswer(const RemoteValue& answer) {
        if (ended && !cancelled) return;
        LoadingMediator::updateLoadingPercent(95);
        std::string problem;
        auto vo = LoginAnswer::read(answer, problem);
        DebugMediator::loginLog("MobileLoginCommand answer", nowMs() - startMs, number);
        if (superseded()) {
            // a newer attempt is under way: its outcome counts, this one only settles its records
            stopTimer();
            // A user in the answer is the sign that the server took the records; without one they
            // go back to the store.
            if (vo && vo->userinfoVo)
                deleteCarried();
            else
                releaseCarried();
            DebugMediator::loginLog("MobileLoginCommand answer of an older attempt ignored", number);
            ended = true;
            return;
        }
        // LOGIN_CANCEL already went out when the time limit passed, so even a good answer is not
        // applied now. Its records are settled and the attempt closes as failed.
        if (cancelled) {
            if (vo && vo->userinfoVo)
                deleteCarried();
            else
                releaseCarried();
            fail();
            return;
        }
        // Stopped before the answer is handled, because relocate may make a new call with its own
        // timer.
        stopTimer();
        if (!vo) {
            DebugMediator::error("MobileLoginCommand bad answer:", problem);
            failCall();
            return;
        }
        if (vo->userinfoVo) {
            succeed(vo);
            return;
        }
        // Released before a possible relocation, so that queueCall can collect the same records
        // again for the next server.
        releaseCarried();
        if (!vo->domain.empty()) {
            relocate(vo->domain);
            return;
        }
        expired();
    }

    void succeed(const std::shared_ptr<LoginVo>& vo) {
        auto* tokens = AccessTokenProxy::proxy();
        // The token is stored only together with its uid. It replaces the code, so the code is
        // dropped and a later Weibo log-in goes by token.
        if (tokens && !vo->weiboAccessToken.empty() && !vo->weiboUid.empty()) {
            tokens->setWeibokAccessToken(vo->weiboAccessToken, vo->weiboUid);
            tokens->clearWeiboCode();
        }
        GAActionVo ga;
        ga.action = SC::GA_ACT_LOGIN_SUCCESS;
        ga.label = std::to_string(loginType);
        // Whole seconds since the attempt began, relocations included: 2900 ms is reported as 2.
        ga.value = static_cast<int>((nowMs() - startMs) / 1000);
        send(F::TRACKER_ACTION, ga);
        if (auto* config = ConfigProxy::proxy()) config->setMobileLoginType(loginType);
        // The ids pass to the answer, and LoginVoSuccessCommand has them cleared from the store.
        // Emptying the list here keeps this attempt from releasing them as well.
        vo->postIds = postIds;
        postIds.clear();
        // Carries the request along, so that moveOn can find the room the player asked for.
        if (request) vo->clientLoginVo = *request;
        if (openParams && openParams->trickId) vo->trickinfoId = trickIdOf(*openParams->trickId);
        if (openParams && openParams->reviewId)
            vo->reviewId = static_cast<uint32_t>(wholeNumber(*openParams->reviewId));
        DebugMediator::loginLog("MobileLoginCommand success", loginType, vo->userinfoVo->userId);
        LoadingMediator::updateLoadingPercent(97);
        // Marked before the answer is passed on, so that any further callback of this attempt is
        // dropped.
        ended = true;
        send(F::LOGIN_VO_SUCCESS, vo);
    }

    void relocate(const std::string& domain) {
        auto* servers = ServerConfigProxy::proxy();
        // Bounds the chain, since two servers naming each other would otherwise send the attempt
        // back and forth endlessly. With a limit of 2, the third move would be refused.
        if (relocations >= MobileLoginCommand::MAX_RELOCATIONS) {
            DebugMediator::error("MobileLoginCommand sent to another server once more than allowed:", domain);
            failCall();
            return;
        }
        if (!servers || !servers->setServerDomain(domain)) {
            DebugMediator::error("MobileLoginCommand cannot move to", domain);
            failCall();
            return;
        }
        ++relocations;
        changeLocation = true;
        DebugMediator::loginLog("MobileLoginCommand relocated to", domain, relocations);
        // Chooses anew rather than repeating the last call, so the credentials are read again.
        choose();
    }

    // Neither a user nor another server: the chosen network's credential is no longer valid.
    void expired() {
        auto* tokens = AccessTokenProxy::proxy();
        std::string typeName, again;
        // The token test leaves out the Facebook call made without one: there is nothing to clear,
        // so it ends in the plain failure below.
        if (tokens && call == Call::Facebook && !tokens->facebookAccessToken().empty()) {
            tokens->clearFacebookAccessToken();
            typeName = S::userTypeFacebook();
            again = F::M_FACEBOOK_LOGIN;
        } else if (tokens && call == Call::WeiboToken) {
            tokens->clearWeibokAccessToken();
            typeName = S::userTypeWeibo();
            again = F::START_WEIBO_LOGIN;
        } else if (tokens && call == Call::QQ) {
            tokens->clearQQAccessToken();
            typeName = S::userTypeQQ();
            again = F::START_QQ_LOGIN;
        } else {
            DebugMediator::error("MobileLoginCommand no user in the answer to", callName(call));
            fail();
            return;
        }
        DebugMediator::loginLog("MobileLoginCommand credential expired", loginType);
        // Ends without fail, so no LOGIN_CANCEL is sent; the dialog's answer decides what follows.
        ended = true;
        std::any retry;
        if (request) retry = *request;
        // "Yes" starts the network's own log-in again. "No" sends MOBILE_LOGIN with the original
        // request, which chooses again without the cleared credential.
        DialogUtils::showSystemInfo(replaceFirst(S::acountExpire(), "{val}", typeName), true, true,
                                    std::nullopt, false, S::btNo(), S::btYes(),
                                    NoteVo(again, {}, F::MOBILE_LOGIN, retry), true);
    }

    // A link's trick id: a positive int, else -1 (a wrong id, which the detail dialog reports).
    static int32_t trickIdOf(const std::string& text) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not reset it, so an old value has to be cleared
        // first.
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be digits in range: "42" gives 42, while "42a", "0", an empty text
        // and "3000000000" give -1.
        if (!text.empty() && end && *end == '\0' && errno == 0 && v > 0 && v <= INT32_MAX)
            return static_cast<int32_t>(v);
        DebugMediator::error("MobileLoginCommand: the link's trick id is no trick id:", text);
        return -1;
    }

    // Reads a review id, with 0 for unusable text: "17" gives 17, "17x" gives 0. moveOn takes 0 as
    // no review.
    static int32_t wholeNumber(const std::string& text) {
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        return end && *end == '\0' && !text.empty() ? static_cast<int32_t>(v) : 0;
    }

    void onFault(const std::string& text) {
        if (ended && !cancelled) return;
        DebugMediator::error("MobileLoginCommand onFault", DebugMediator::redact(text));
        // Settles the records silently, as the newer attempt reports the outcome.
        if (superseded()) {
            stopTimer();
            releaseCarried();
            ended = true;
            return;
        }
        failCall();
    }

    // The call failed: the stored credentials stay, only an expired answer clears one.
    void failCall() {
        LoadingMediator::updateLoadingPercent(96);
        // The records return to the store before LOGIN_FAIL goes out, so a log-in started in
        // response can carry them.
        releaseCarried();
        send(F::LOGIN_FAIL);
        stopTimer();
        fail();
    }

    void onCancel() {
        // The timer has fired, so there is nothing left for stopTimer to cancel.
        timerRunning = false;
        if (ended) return;
        // The remote call is not withdrawn. Leaving ended false lets onAnswer or onFault settle
        // its records later.
        cancelled = true;
        if (superseded()) return;
        LoadingMediator::updateLoadingPercent(94);
        DebugMediator::loginLog("MobileLoginCommand cancelled", number);
        auto* config = ConfigProxy::proxy();
        // If this was the first log-in, the player goes on with local data. Setting the flag keeps
        // fail from repeating the first-time steps when the late answer arrives.
        if (config && !config->isInitLogin()) {
            send(F::CHECK_LOCAL_GAME_DATA);
            send(F::LOGIN_FAIL);
            config->setIsInitLogin(true);
            config->setIsLogin(false);
        }
        send(F::LOGIN_CANCEL);
    }

    void fail() {
        // Lets a cancelled attempt through once more, while one that has simply ended stays
        // silent.
        if (ended && !cancelled) return;
        ended = true;
        cancelled = false;  // nothing more is handled
        auto* config = ConfigProxy::proxy();
        if (config) config->setIsLogin(false);
        send(F::LOGIN_CANCEL);
        // After a failed first log-in the cues come from local storage and the local game is
        // looked up, so the start can go on without a server. The flag makes this happen once.
        if (config && !config->isInitLogin()) {
            if (auto* cues = CueDatasProxy::proxy()) cues->initFromLocal();
            config->setIsInitLogin(true);
            send(F::CHECK_LOCAL_GAME_DATA);
        }
    }
};

}  // namespace

void MobileLoginCommand::execute(const platform::mvc::Notification& note) {
    auto attempt = std::make_shared<Attempt>();
    attempt->env = _env;
    // Without a shared serial the attempt gets its own, which avoids a null but means no other
    // attempt can supersede it.
    if (!attempt->env.serial) attempt->env.serial = std::make_shared<Serial>();
    if (auto* vo = note.bodyAs<ClinetLoginVo>()) attempt->request = *vo;
    // The attempt must already be owned by a shared pointer here, because start calls
    // shared_from_this.
    attempt->start();
}

}  // namespace billiard
