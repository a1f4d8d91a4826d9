#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/view/dialog/NoteVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "DUPL_IN_GAME_TRICK": turns the edited in-game trick into a trick of the player's own. The wait
// message stays until the call itself answers or fails (the remote-call limit ends it), so a copy
// the server made is never reported as failed.
class DupliInGameTrickCommand : public platform::mvc::SimpleCommand {
  public:
    struct Services {
        // The remote call copyInGameTrickshot; exactly one of the two is called.
        std::function<void(int32_t trickId, std::function<void(const RemoteValue&)> result,
                           std::function<void()> fault)>
            copyInGameTrickshot;
        // The generic message dialog: text, wait spinner, OK label and its note (none: no button).
        std::function<void(const std::string& text, bool showWait, const std::optional<std::string>& okLabel,
                           std::optional<NoteVo> note)>
            showInfo;
        std::function<void(const std::string&)> logError;
    };
    explicit DupliInGameTrickCommand(std::shared_ptr<const Services> services = nullptr)
        : _svc(std::move(services)) {}
    void execute(const platform::mvc::Notification& note) override;

    // The copy's id and hash from an answer "id,hash[,...]" with an id above 0.
    static std::optional<std::pair<int32_t, std::string>> readAnswer(const RemoteValue& answer);
    // The player's own copy of an in-game trick.
    static std::shared_ptr<TrickConfigVo> makeCopy(const TrickConfigVo& source, int32_t id,
                                                   const std::string& hash);

    // The services of the running game.
    static std::shared_ptr<const Services> gameServices();

  private:
    std::shared_ptr<const Services> _svc;
};

}  // namespace billiard
