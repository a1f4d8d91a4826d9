/*
 * Asks the server to copy the trick now open in the editor and offers the copy for editing.
 * execute shows a waiting dialog and starts the call; its callbacks run on captured values, not on
 * the command. A good answer passes through readAnswer and makeCopy into a dialog whose note
 * starts editing the copy. A bad answer or a fault leads to the failure dialog, which returns to
 * the lobby.
 */
#include "billiard/controller/trick/DupliInGameTrickCommand.h"

#include <charconv>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "platform/mvc/Facade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

// Reads "812,ab3f" as id 812 and hash "ab3f"; text after a second comma is ignored. ",ab3f",
// "0,ab3f", "12x,ab3f" and "812," all give none.
std::optional<std::pair<int32_t, std::string>> DupliInGameTrickCommand::readAnswer(
    const RemoteValue& answer) {
    if (answer.type() != platform::AmfValue::Type::String) return std::nullopt;
    const std::string& t = answer.asString();
    const size_t comma = t.find(',');
    if (comma == std::string::npos || comma == 0) return std::nullopt;
    int32_t id = 0;
    auto r = std::from_chars(t.data(), t.data() + comma, id);
    // The number must end exactly at the comma, which rejects "12x"; an id too large for int32_t
    // is reported through ec.
    if (r.ec != std::errc() || r.ptr != t.data() + comma || id <= 0) return std::nullopt;
    const size_t end = t.find(',', comma + 1);
    std::string hash = t.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
    if (hash.empty()) return std::nullopt;
    return std::make_pair(id, hash);
}

// Starts from an empty record and takes over only the fields assigned here, with the server's id
// and hash and the edit state. A field added to TrickConfigVo keeps its default in copies until it
// is assigned here too.
std::shared_ptr<TrickConfigVo> DupliInGameTrickCommand::makeCopy(const TrickConfigVo& source, int32_t id,
                                                                 const std::string& hash) {
    auto copy = std::make_shared<TrickConfigVo>();
    copy->id = id;
    copy->hash = hash;
    copy->state = SC::TRICK_STATE_EDIT;
    copy->balls = source.balls;
    copy->hitVos = source.hitVos;
    copy->options = source.options;
    copy->shotLimit = source.shotLimit;
    copy->trickShotTitle = source.trickShotTitle;
    copy->trickTitle = source.trickTitle;
    copy->trickType = source.trickType;
    return copy;
}

void DupliInGameTrickCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    TrickEditProxy* edit = TrickEditProxy::proxy();
    if (!_svc || !edit || !edit->trickConfigVo()) return;
    const std::shared_ptr<TrickConfigVo> source = edit->trickConfigVo();
    auto show = _svc->showInfo;
    if (show) show(S::sysInfoDuplicating(), true, std::nullopt, std::nullopt);
    // The waiting dialog is already up, so this case has to replace it with the failure text
    // instead of just returning.
    if (!_svc->copyInGameTrickshot) {
        if (show)
            show(S::sysInfoDuplicatedFail(), false, S::btOk(), NoteVo(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY));
        return;
    }
    // The command object ends with this call; the answer reaches the facade that created it.
    platform::mvc::Facade* facade = this->facade();
    auto send = [facade](const std::string& name) {
        if (facade) facade->sendNotification(name);
    };
    // The local shared pointer is captured by both callbacks and keeps the services alive until
    // the answer is handled.
    auto svc = _svc;
    const int32_t trickId = source->id;
    svc->copyInGameTrickshot(
        trickId,
        [svc, source, send, trickId](const RemoteValue& answer) {
            auto read = readAnswer(answer);
            // Comes before the result dialogs; sent after them, it would close the one just
            // opened.
            send(F::UNSHOW_ALL_DIALOG);
            if (!read) {
                // The logged answer is cut to 40 characters, so an unexpected long reply does not
                // fill the log.
                if (svc->logError)
                    svc->logError("copyInGameTrickshot " + std::to_string(trickId) + ": the answer \"" +
                                  remoteValueText(answer).substr(0, 40) + "\" is no \"id,hash\"");
                if (svc->showInfo)
                    svc->showInfo(S::sysInfoDuplicatedFail(), false, S::btOk(),
                                  NoteVo(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY));
                return;
            }
            // source was captured when the command ran, so the copy is made from that record even
            // if the editor has since opened another trick.
            auto copy = makeCopy(*source, read->first, read->second);
            if (svc->showInfo)
                svc->showInfo(S::sysInfoDuplicatedSuccess(), false, S::btOk(),
                              NoteVo(F::START_EDIT_TRICK, copy));
        },
        [svc, send, trickId] {
            if (svc->logError) svc->logError("copyInGameTrickshot " + std::to_string(trickId) + " failed");
            send(F::UNSHOW_ALL_DIALOG);
            if (svc->showInfo)
                svc->showInfo(S::sysInfoDuplicatedFail(), false, S::btOk(),
                              NoteVo(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY));
        });
}

// Sets no logError, so with these services the checks before each log call skip the logging.
std::shared_ptr<const DupliInGameTrickCommand::Services> DupliInGameTrickCommand::gameServices() {
    auto s = std::make_shared<Services>();
    s->copyInGameTrickshot = [](int32_t id, std::function<void(const RemoteValue&)> result,
                                std::function<void()> fault) {
        // The fault details are dropped here, since the command's fault callback takes no
        // argument.
        Remoting::copyInGameTrickshot(id, std::move(result),
                                      [fault = std::move(fault)](const RemotingFaultValue&) { fault(); });
    };
    s->showInfo = [](const std::string& text, bool showWait, const std::optional<std::string>& okLabel,
                     std::optional<NoteVo> note) {
        // Without a button label this is the waiting form: no button and no note, so the command
        // must replace or close it.
        if (!okLabel) {
            DialogUtils::showSystemInfo(text, false, false, std::nullopt, showWait);
            return;
        }
        DialogUtils::showSystemInfo(text, false, true, std::nullopt, showWait, std::nullopt, okLabel,
                                    std::move(note), true);
    };
    return s;
}

}  // namespace billiard
