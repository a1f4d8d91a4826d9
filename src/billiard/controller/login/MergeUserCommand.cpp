/*
 * Offers and carries out the merge of guest progress into the account. A "Yes" to the offer brings
 * control to execute, which puts up a waiting message and makes the remote call. Both callbacks
 * finish in showOutcome, which replaces the waiting message with the result, so a new way out of
 * the call must end there too.
 */
#include "billiard/controller/login/MergeUserCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

// Replaces one occurrence at most; a text without the placeholder comes back unchanged. "up to
// {val}" with "50" gives "up to 50".
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

void showOutcome(bool merged) {
    auto* rooms = RoomsConfigProxy::proxy();
    // Without the rooms proxy the limit reads 0.
    const std::string limit = std::to_string(rooms ? rooms->mergeLimit() : 0);
    // Takes down the waiting message execute put up before the result is shown.
    DialogUtils::unShowSystemInfo();
    DialogUtils::showSystemInfo((merged ? S::tipMergeSuccess() : S::tipMergeFail()) +
                                    replaceFirst(S::tipMergeLimit(), "{val}", limit),
                                true, false, std::nullopt, false, S::btOk());
}

}  // namespace

void MergeUserCommand::offer(const std::string& accountTypeName) {
    auto& f = VarevedGameFacade::getInstance();
    // The offer can be made repeatedly, so the command is registered only if it is not there yet.
    if (!f.hasCommand(F::START_MERGE_USER)) f.registerCommand<MergeUserCommand>(F::START_MERGE_USER);
    DialogUtils::showSystemInfo(replaceFirst(S::tipsMerge(), "{val}", accountTypeName), true, true,
                                std::nullopt, false, S::btNo(), S::btYes(), NoteVo(F::START_MERGE_USER));
}

void MergeUserCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    // Closes the message now showing before the waiting one opens.
    DialogUtils::unShowSystemInfo();
    DialogUtils::showSystemInfo(S::tipsMerging(), false, false, std::nullopt, true);
    // The callbacks capture nothing and look the proxies up when they run, so they do not depend
    // on this command still existing.
    Remoting::mergeUser(
        [](const RemoteValue& answer) {
            auto user = UserInfoVo::fromAmf(answer);
            // A user without an id counts as a failure, and the current player is left untouched.
            if (!user || user->userId.empty()) {
                DebugMediator::error("MergeUserCommand no user in the answer");
                showOutcome(false);
                return;
            }
            if (auto* player = PlayerProxy::proxy()) player->setSelf(user);
            // Reached only with a usable user, so a failed merge is not stored as done.
            if (auto* config = ConfigProxy::proxy()) config->setMerged();
            DebugMediator::loginLog("MergeUserCommand merged into", user->userId);
            showOutcome(true);
        },
        [](const RemotingFaultValue& fault) {
            DebugMediator::error("MergeUserCommand fault", DebugMediator::redact(fault.text()));
            showOutcome(false);
        });
}

}  // namespace billiard
