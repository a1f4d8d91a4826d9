/*
 * Turns a trick into one line of text and asks for it to be put on the clipboard. The execute
 * method checks the note's body, reads the link prefix through the services, lets the static
 * copyText compose the line, and sends it only when there is one. The services are plain
 * functions, so the command can also run on others than the game's own.
 */
#include "billiard/controller/other/CopyTrickUrlCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/ServerConfigProxy.h"

namespace billiard {

using F = VarevedGameFacade;

CopyTrickUrlCommand::Services CopyTrickUrlCommand::Services::game() {
    Services s;
    s.trickOpenUrlPrefix = [] {
        // Looked up at each call, so the command may be built before the proxy exists; without a
        // proxy the prefix is empty.
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getTrickshotOpenUrl() : std::string();
    };
    s.send = [](const std::string& name, std::any body) {
        F::getInstance().sendNotification(name, std::move(body));
    };
    return s;
}

CopyTrickUrlCommand::CopyTrickUrlCommand() : CopyTrickUrlCommand(Services::game()) {}
CopyTrickUrlCommand::CopyTrickUrlCommand(Services services) : _svc(std::move(services)) {}

std::optional<std::string> CopyTrickUrlCommand::copyText(const TrickServerInfoVo& trick,
                                                         const std::string& prefix) {
    if (trick.id <= 0) return std::nullopt;
    // The id follows the prefix directly: prefix "x/?t=" and id 42 end the text in "x/?t=42".
    return S::gameName() + " " + S::roomTab3() + ":" + trick.trickTitle + " " + prefix +
           std::to_string(trick.id);
}

void CopyTrickUrlCommand::execute(const platform::mvc::Notification& note) {
    const auto* trick = note.bodyAs<TrickServerInfoVoPtr>();
    if (!trick || !*trick) return;
    auto text = copyText(**trick, _svc.trickOpenUrlPrefix ? _svc.trickOpenUrlPrefix() : std::string());
    if (text && _svc.send) _svc.send(F::COPY_TEXT_TO_CLIPBOARD, *text);
}

}  // namespace billiard
