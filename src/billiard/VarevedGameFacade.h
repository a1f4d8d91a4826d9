#pragma once

#include <any>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "platform/mvc/Facade.h"

namespace billiard {

// The application's one facade: registries, sends, and the names of every notification.
// The value of a constant is what counts: two constants with one value are one notification
// (KEEP_AMF_ALIVE is START_SHOW_OPPO_COUNT_DOWN), and some values differ from their names
// (UPDATE_XML is "UPADTE_XML"), so always send and listen through the constants.
class VarevedGameFacade : public platform::mvc::Facade {
  public:
    // The one facade, created on first use and kept for the run; callable before start-up.
    static VarevedGameFacade& getInstance();

    // Starts the application: the device globals get the edition flag and class prefixes, the
    // start-up command is registered under STARTUP, `registerAliases` runs (remote-call class
    // aliases), the utilities' debug switch follows the client's debug flag, then STARTUP is
    // sent with the root. The stage is null while the start-up commands run.
    void startup(std::any root, platform::mvc::CommandFactory startupCommand,
                 const std::function<void()>& registerAliases = {});
    const std::any& stage() const { return _stage; }
    void setStage(std::any stage) { _stage = std::move(stage); }

  private:
    VarevedGameFacade();
    std::any _stage;

  public:
    // The notification names, one constant each (VarevedGameNotes.inc).
#define ORVANTA_NOTE(id, value) static constexpr const char* id = value;
#include "billiard/VarevedGameNotes.inc"
#undef ORVANTA_NOTE

    static constexpr size_t NOTIFICATION_COUNT = 0
#define ORVANTA_NOTE(id, value) +1
#include "billiard/VarevedGameNotes.inc"
#undef ORVANTA_NOTE
        ;
    // Every constant in declaration order: identifier and value.
    static const std::array<std::pair<const char*, const char*>, NOTIFICATION_COUNT>& allNotifications();
};

}  // namespace billiard
