/*
 * Builds the world in which the log-in tests run and gives them short helpers to drive it. SetUp
 * replaces the network probe, the launch-link parser and the player with versions that read this
 * fixture's members, so a test steers them by changing a member. A log-in is sent with
 * loginWith(), its call is found with lastLogin(), and the answer is built with withUser(),
 * withDomain() or withNeither(). Some tests run TearDown() and SetUp() again for each table row:
 * the proxies are then made anew, while plain members such as reachable and link keep their
 * values.
 */
#pragma once

#include <pugixml.hpp>

#include "../lobby/LobbyFixture.h"
#include "billiard/controller/login/CommVoFailCommand.h"
#include "billiard/controller/login/LoginVoSuccessCommand.h"
#include "billiard/controller/login/MergeUserCommand.h"
#include "billiard/controller/login/MobileLoginCommand.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/ProcessOpenParamsVo.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "common/utils/MobileUtils.h"
#include "platform/store/StoreDatabase.h"

namespace billiard::testing {

// The lobby's world of LobbyFixture with the log-in commands, the credentials in memory, three
// configured lobby servers ("en", "zh-CN" and a second English one), a reachable probe and no
// launch link. Log-in calls are answered by hand.
class LoginFixture : public LobbyFixture {
  protected:
    static constexpr const char* EN_HOST = "en.lobby.test";
    static constexpr const char* CN_HOST = "cn.lobby.test";
    static constexpr const char* SECOND_HOST = "second.lobby.test";

    void SetUp() override {
        LobbyFixture::SetUp();
        auto& f = facade();
        MobileLoginCommand::Env env;
        env.capabilities = [] { return std::string("caps"); };
        // Every command the factory builds gets a copy of env, but all copies point to this one
        // serial, so separate attempts share it.
        env.serial = serial;
        f.registerCommand(F::MOBILE_LOGIN, [env] {
            return std::unique_ptr<platform::mvc::Command>(std::make_unique<MobileLoginCommand>(env));
        });
        f.registerCommand<LoginVoSuccessCommand>(F::LOGIN_VO_SUCCESS);
        f.registerCommand<CommVoFailCommand>(F::COMM_VO_FAIL);
        so = std::make_shared<SOProxy>(std::shared_ptr<platform::StoreDatabase>());  // memory only
        // config is handed a plain pointer; the member so is what keeps the store alive.
        config->setStore(so.get());
        tokens = std::make_shared<AccessTokenProxy>();
        f.registerProxy(tokens);
        servers = std::make_shared<ServerConfigProxy>();
        f.registerProxy(servers);
        static const char* xml =
            "<lobbyServer serverPrefix='https://' remotingPath='/amf' secureServerPrefix='https://' "
            "secureRemotingPath='/amf'>"
            "<server addr='en.lobby.test' lang='en' cdn='c'/>"
            "<server addr='cn.lobby.test' lang='zh-CN' cdn='c'/>"
            "<server addr='second.lobby.test' lang='en-2' cdn='c'/></lobbyServer>";
        ASSERT_TRUE(serverXml.load_string(xml));
        // The child node is only a handle into serverXml, so the document is a member and outlives
        // this function.
        servers->initConfig({serverXml.child("lobbyServer")});
        // The probe calls back at once and reads reachable at that moment, so a test can cut the
        // network after SetUp.
        common::MobileUtils::setCheckInternet(
            [this](std::function<void(bool)> cb, int64_t) { cb(reachable); });
        // The callback is kept and not run; a test plays the arrival of the token by calling
        // tokenRequest itself.
        common::MobileUtils::setProcessOpenParams([this](std::function<void()> later) -> std::any {
            tokenRequest = std::move(later);
            return link;
        });
        // the player again, with the merge offer and a running game's used aim tools
        PlayerEnv e = playerEnv();
        e.showMergeDialog = MergeUserCommand::offer;
        e.isMerge = [this] { return config->isMerge(); };
        e.mergeLimit = [this] { return rooms->mergeLimit(); };
        e.localGameAimTools = [this]() -> std::optional<std::array<int32_t, 3>> { return runningGameTools; };
        player = std::make_shared<PlayerProxy>(store, e);
        facade().registerProxy(player);
        player->initLocalSelf();
        player->initLocalComputer();
        player->setSelfCoins(1000);
        // Building the player may send notes of its own; a test must start counting from zero.
        recorder->clear();
    }

    void TearDown() override {
        // Both hooks are global and hold this fixture, so they are taken out before it goes away.
        common::MobileUtils::setCheckInternet({});
        common::MobileUtils::setProcessOpenParams({});
        LobbyFixture::TearDown();
    }

    // ---- driving
    void loginWith(std::optional<ClinetLoginVo> request = ClinetLoginVo()) {
        if (request)
            send(F::MOBILE_LOGIN, *request);
        else
            send(F::MOBILE_LOGIN);
    }
    // Indices rise in the order of the calls, so the last one is the newest. A new log-in method
    // has to be listed here, or settleOthers() would fault its call as a foreign one.
    std::vector<size_t> loginCalls() const {
        std::vector<size_t> out;
        for (size_t i = 0; i < server->count(); ++i) {
            const std::string& m = server->call(i).method;
            if (m == "didLogin1301" || m == "mobileFacebookLogin1301" || m == "weiboLoginByAccessToken1301" ||
                m == "weiboLoginByCode1301" || m == "qqMobileLogin1501")
                out.push_back(i);
        }
        return out;
    }
    // Other calls waiting before the log-in in the client's queue (the merge check, a sync post)
    // fail, so the queued log-in goes out.
    void settleOthers() {
        // Each round ends one foreign call, so the loop stops when nothing is pending or a log-in
        // is next. That log-in is left open for the test to answer.
        for (int i = server->pendingIndex(); i >= 0; i = server->pendingIndex()) {
            const std::string& m = server->call(size_t(i)).method;
            auto calls = loginCalls();
            if (std::find(calls.begin(), calls.end(), size_t(i)) != calls.end()) return;
            (void)m;
            server->fault(size_t(i));
        }
    }
    // The last log-in call sent; fails the test when there is none.
    size_t lastLogin() {
        // The lookup is therefore not a pure read: it can fault other open calls before it
        // returns.
        settleOthers();
        auto calls = loginCalls();
        EXPECT_FALSE(calls.empty());
        return calls.empty() ? 0 : calls.back();
    }
    static std::string hostOf(const std::string& url) {
        auto s = url.find("://");
        auto from = s == std::string::npos ? 0 : s + 3;
        return url.substr(from, url.find('/', from) - from);
    }

    // ---- answers
    static UserInfoVoPtr user(const std::string& id) {
        auto u = std::make_shared<UserInfoVo>();
        u->userId = id;
        u->username = "u" + id;
        u->coin = 700;
        u->heart = 5;
        u->aimTools = {3, 3, 3};
        return u;
    }
    // The other fields keep their defaults, so no domain is named and the answer means a plain
    // success.
    static RemoteValue withUser(const std::string& id = "3001") {
        LoginVo vo;
        vo.userinfoVo = user(id);
        return RegServerClass::write(vo);
    }
    // A server name without a user asks the client to log in again over there.
    static RemoteValue withDomain(const std::string& host) {
        LoginVo vo;
        vo.domain = host;
        return RegServerClass::write(vo);
    }
    static RemoteValue withNeither() { return RegServerClass::write(LoginVo()); }

    // Pending sync records of the local player, not sent by a post of their own.
    void queueRecords(int n) {
        for (int i = 0; i < n; ++i) {
            auto s = std::make_shared<SyncDatasVo>();
            s->dataType = 231;
            s->setHash("rec" + std::to_string(i));
            player->addSyncDatas({s});
        }
        // the player's own post of them fails: they stay pending for the log-in to carry
        for (size_t i = 0; i < server->count(); ++i)
            if (!server->call(i).answered && server->call(i).method != "didLogin1301") server->fault(i);
        recorder->clear();
    }
    // Only bodies of type uint32_t are counted; one of another number type would be left out
    // silently.
    std::vector<uint32_t> percents() const {
        std::vector<uint32_t> out;
        for (const auto& e : recorder->entries())
            if (e.name == F::UPDATE_LOADING_PRECENT)
                if (auto* p = std::any_cast<uint32_t>(&e.body)) out.push_back(*p);
        return out;
    }
    // QQ is judged by its open id alone, the two Weibo credentials separately.
    bool hasAnyCredential() const {
        return !tokens->facebookAccessToken().empty() || !tokens->weibokAccessToken().empty() ||
               !tokens->weiboCode().empty() || !tokens->qqOpenId().empty();
    }
    std::shared_ptr<SystemInfoDialogMedaitor> message() const { return SystemInfoDialogMedaitor::mediator(); }
    // The text must match in full, and a hidden dialog that still holds it does not count.
    bool messageShown(const std::string& text) const {
        auto m = message();
        return m && m->isShow() && m->shownText() == text;
    }
    static std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
        auto at = text.find(what);
        if (at != std::string::npos) text.replace(at, what.size(), with);
        return text;
    }

    std::shared_ptr<MobileLoginCommand::Serial> serial = std::make_shared<MobileLoginCommand::Serial>();
    std::shared_ptr<SOProxy> so;
    std::shared_ptr<AccessTokenProxy> tokens;
    std::shared_ptr<ServerConfigProxy> servers;
    pugi::xml_document serverXml;
    bool reachable = true;
    std::any link;  // what the launch-link parser answers
    // Empty until the parser hook has run; calling it before that would throw.
    std::function<void()> tokenRequest;
    // Empty means that no game is running.
    std::optional<std::array<int32_t, 3>> runningGameTools;
};

}  // namespace billiard::testing
