/*
 * Connects the host-page bridge ExternalUtils to the game by filling its table of service
 * functions, and runs the PC start-up in the order it needs. Page answers go through these
 * functions to the lobby calls, the credential store, the friend list, the dialogs and the
 * notifications. The credential is a pair of functions: the bridge writes the token through one,
 * and the web log-in command reads it through the other.
 */
#include "billiard/controller/other/HostPageWiring.h"

#include <chrono>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/controller/other/CanvasWebLoginCommand.h"
#include "billiard/controller/other/HostPageStartMediator.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/data/client/HostPageCallVo.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/NoteVo.h"
#include "platform/mvc/Facade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

void HostPageWiring::installServices(Credential credential) {
    ExternalUtils::Services s;
    // Only the writing half goes to the bridge; startPc gives the reading half to the log-in
    // command.
    s.setFacebookAccessToken = credential.set;
    s.startInviteUsers = [](const std::string& request, const std::vector<std::string>& to) {
        Remoting::startInviteUsers(request, to);
    };
    s.startPlayGameInviteFacebookUsers = [](const std::string& request, const std::string& vf,
                                            const std::vector<std::string>& to) {
        Remoting::startPlayGameInviteFacebookUsers(request, vf, to);
    };
    // As the SDK's answer is on the phone: the player's friend list.
    s.processFacebookFriends = [](const nlohmann::json& friends) {
        GameDataUtils::processFacebookFriends(friends);
    };
    s.send = [](const std::string& name, std::any body) {
        VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
    };
    s.showLoginStateDialog = [](const std::string& text, const std::string& button) {
        // Not closable; its one button asks the page to log in and keeps the wait spinner until
        // the page's answer closes the dialog.
        // A later answer of the page refills a dialog that is still open.
        DialogUtils::unShowSystemInfo();
        DialogUtils::showSystemInfo(text, false, true, std::nullopt, false, std::nullopt, button,
                                    NoteVo(F::CALL_HOST_PAGE, HostPageCallVo("facebookJSLogin")));
    };
    s.unShowSystemInfo = [] { DialogUtils::unShowSystemInfo(); };
    s.nowMs = [] {
        using namespace std::chrono;
        // Milliseconds since the epoch by the system clock. A double holds such whole numbers
        // exactly up to 2^53, far beyond present times.
        return static_cast<double>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    ExternalUtils::setServices(std::move(s));
}

void HostPageWiring::startPc(platform::mvc::Facade& facade, platform::HostPage* page, Credential credential) {
    // The page and the services go in before regExternal registers the callbacks, so a call from
    // the page finds both in place.
    ExternalUtils::setHostPage(page);
    installServices(credential);
    ExternalUtils::regExternal();
    // Once the first log-in attempt has ended: the page's log-in command, then its log-in state.
    auto get = credential.get;
    // The start function keeps this plain pointer until the first log-in attempt has ended, so the
    // facade must live at least that long.
    platform::mvc::Facade* f = &facade;
    auto start = [f, get] {
        // Registered before the page is asked for its state, so that an answer leading to this
        // notification finds its command. The factory makes a new command with the same token
        // reader at each call.
        f->registerCommand(F::CANVAS_WEB_LOGIN, [get] {
            return std::unique_ptr<platform::mvc::Command>(
                std::make_unique<CanvasWebLoginCommand>(CanvasWebLoginCommand::Env{get}));
        });
        ExternalUtils::checkLoginState();
    };
    // A second call while the first still waits adds no second mediator; the start function
    // already waiting stays in use.
    if (!facade.hasMediator(HostPageStartMediator::NAME))
        facade.registerMediator(std::make_shared<HostPageStartMediator>(start));
}

// Both functions look the proxy up when called, so the pair can be made before the proxy is
// registered.
HostPageWiring::Credential HostPageWiring::accessTokenProxy() {
    Credential c;
    c.set = [](const std::string& token) {
        if (auto* p = AccessTokenProxy::proxy()) {
            p->setFacebookAccessToken(token);
        } else {
            DebugMediator::error("HostPageWiring: no credential store for the page's token");
        }
    };
    c.get = []() -> std::optional<std::string> {
        auto* p = AccessTokenProxy::proxy();
        // An empty stored token counts as no token, so a caller has one case to test instead of
        // two.
        if (!p || p->facebookAccessToken().empty()) return std::nullopt;
        return p->facebookAccessToken();
    };
    return c;
}

void HostPageWiring::uninstall() {
    // Clears the bridge as a whole, not just the services installed here.
    ExternalUtils::reset();
}

}  // namespace billiard
