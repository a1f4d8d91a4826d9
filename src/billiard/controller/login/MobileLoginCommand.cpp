#include "billiard/controller/login/MobileLoginCommand.h"

#include <memory>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ProcessOpenParamsVo.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/NotYetAvailable.h"
#include "billiard/view/DebugMediator.h"
#include "billiard/view/LoadingMediator.h"
#include "billiard/view/MainMediator.h"
#include "common/utils/MobileUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

// One attempt, alive until its call answers or fails.
struct Attempt : std::enable_shared_from_this<Attempt> {
    MobileLoginCommand::Env env;
    std::optional<ClinetLoginVo> request;
    int64_t startMs = 0;
    bool cancelled = false;
    bool ended = false;
    platform::TimerId cancelTimer = 0;
    std::shared_ptr<OpenAppParamsVo> openParams;
    std::vector<std::string> postIds;

    platform::TimerService& timers() { return platform::MainLoop::instance().timers(); }

    void start() {
        startMs = platform::MainLoop::instance().nowMs();
        DebugMediator::track("MobileLoginCommand", request ? request->loginType : -1);
        auto self = shared_from_this();
        common::MobileUtils::checkInternet([self](bool reachable) { self->onProbe(reachable); });
    }

    void onProbe(bool reachable) {
        DebugMediator::loginLog("MobileLoginCommand checkInternet", reachable);
        auto* config = ConfigProxy::proxy();
        if (!reachable) {
            fail();
            if (config) config->setHasInternet(false, true);
            return;
        }
        std::any parsed = common::MobileUtils::processOpenParams([] {});
        if (auto* vo = std::any_cast<ProcessOpenParamsVo>(&parsed)) openParams = vo->openAppParamsVo;
        CC::clearMOBILE_OPEN_PARAMS();
        if (config) config->setHasInternet(true, true);
        choose();
    }

    void choose() {
        auto* tokens = AccessTokenProxy::proxy();
        const bool social = tokens && tokens->hasSocialCredential();
        const int type = request ? request->loginType : ClinetLoginVo::LOGIN_TYPE_DEVICE;
        if (!social &&
            (MainMediator::inLoadingScene() || !request || type == ClinetLoginVo::LOGIN_TYPE_DEVICE)) {
            deviceLogin();
            return;
        }
        if (type == ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK ||
            type == ClinetLoginVo::LOGIN_TYPE_FACEBOOK_WEB || social) {
            if (env.notYet) env.notYet->note("Remoting.mobileFacebookLogin1301");
            fail();
        }
        // A Weibo or QQ request without its credential: nothing to log in with.
    }

    void deviceLogin() {
        auto* config = ConfigProxy::proxy();
        auto* player = PlayerProxy::proxy();
        std::optional<std::vector<SyncDatasVoPtr>> syncs;
        if (player) syncs = player->getSyncDatasToPostServer(postIds);
        auto self = shared_from_this();
        Remoting::didLogin1301(
            config ? config->uuid() : std::string(), env.capabilities ? env.capabilities() : std::string(),
            CC::clientFullVerStr(), PlayerProxy::syncDatasToRemote(syncs),
            openParams ? openParams->toAmf() : RemoteValue(), false,
            [self](const RemoteValue& answer) { self->onAnswer(answer); },
            [self](const RemotingFaultValue& fault) { self->onFault(fault); });
        cancelTimer = timers().setTimeout(MobileLoginCommand::CANCEL_AFTER_MS, [self] { self->onCancel(); });
    }

    void releaseCarried() {
        if (auto* player = PlayerProxy::proxy()) player->postSyncFaild(postIds);
        postIds.clear();
    }

    void onAnswer(const RemoteValue& answer) {
        LoadingMediator::updateLoadingPercent(95);
        auto vo = LoginVo::fromAmf(answer);
        DebugMediator::loginLog("MobileLoginCommand answer",
                                platform::MainLoop::instance().nowMs() - startMs);
        if (cancelled) {
            if (!vo || !vo->userinfoVo) releaseCarried();
            fail();
            return;
        }
        timers().cancel(cancelTimer);
        if (vo && vo->userinfoVo) {
            if (auto* config = ConfigProxy::proxy())
                config->setMobileLoginType(ClinetLoginVo::LOGIN_TYPE_DEVICE);
            vo->postIds = postIds;
            if (request) vo->clientLoginVo = *request;
            if (openParams && openParams->trickId) vo->trickinfoId = wholeNumber(*openParams->trickId);
            if (openParams && openParams->reviewId)
                vo->reviewId = static_cast<uint32_t>(wholeNumber(*openParams->reviewId));
            LoadingMediator::updateLoadingPercent(97);
            ended = true;
            send(F::LOGIN_VO_SUCCESS, vo);
            return;
        }
        // Another server named, or no account for this device: neither is built on this side yet.
        if (vo && !vo->domain.empty() && env.notYet) env.notYet->note("MobileLoginCommand relocation");
        releaseCarried();
        fail();
    }

    static int32_t wholeNumber(const std::string& text) {
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        return end && *end == '\0' && !text.empty() ? static_cast<int32_t>(v) : 0;
    }

    void onFault(const RemotingFaultValue& fault) {
        LoadingMediator::updateLoadingPercent(96);
        DebugMediator::error("MobileLoginCommand onFault", DebugMediator::redact(fault.text()));
        releaseCarried();
        send(F::LOGIN_FAIL);
        if (!cancelled) timers().cancel(cancelTimer);
        fail();
    }

    void onCancel() {
        LoadingMediator::updateLoadingPercent(94);
        cancelled = true;
        auto* config = ConfigProxy::proxy();
        if (config && !config->isInitLogin()) {
            send(F::CHECK_LOCAL_GAME_DATA);
            send(F::LOGIN_FAIL);
            config->setIsInitLogin(true);
            config->setIsLogin(false);
        }
        send(F::LOGIN_CANCEL);
    }

    void fail() {
        if (ended) return;
        ended = true;
        auto* config = ConfigProxy::proxy();
        if (config) config->setIsLogin(false);
        send(F::LOGIN_CANCEL);
        if (config && !config->isInitLogin()) {
            config->setIsInitLogin(true);
            send(F::CHECK_LOCAL_GAME_DATA);
        }
    }
};

}  // namespace

void MobileLoginCommand::execute(const platform::mvc::Notification& note) {
    auto attempt = std::make_shared<Attempt>();
    attempt->env = _env;
    if (auto* vo = note.bodyAs<ClinetLoginVo>()) attempt->request = *vo;
    attempt->start();
}

}  // namespace billiard
