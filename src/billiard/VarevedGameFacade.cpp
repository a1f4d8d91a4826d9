/*
 * Creates the single facade, ties the settings' notices to it and runs start-up. The order inside
 * startup() matters: globals and the command come before the STARTUP notice that relies on them.
 */
#include "billiard/VarevedGameFacade.h"

#include "billiard/CommonUtilsHooks.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/GlobeUtil.h"

namespace billiard {

// The callbacks keep a bare this, which stays valid because the instance is not destroyed. Nothing
// called here may use getInstance(), whose static is still being initialised.
VarevedGameFacade::VarevedGameFacade() {
    // A launch link may arrive at any time; the settings send through the facade.
    CC::setNotifier([this](const std::string& name) { sendNotification(name); });
    SC::setNotifier([this](const std::string& name) { sendNotification(name); });
    CommonUtilsHooks::install();
}

VarevedGameFacade& VarevedGameFacade::getInstance() {
    static VarevedGameFacade* instance = new VarevedGameFacade();  // never torn down
    return *instance;
}

const std::array<std::pair<const char*, const char*>, VarevedGameFacade::NOTIFICATION_COUNT>&
VarevedGameFacade::allNotifications() {
    using F = VarevedGameFacade;
    // Expands the same list that declares the constants, so names, values and count cannot drift
    // apart.
    static const std::array<std::pair<const char*, const char*>, NOTIFICATION_COUNT> table{{
#define ORVANTA_NOTE(id, value) {#id, F::id},
#include "billiard/VarevedGameNotes.inc"
#undef ORVANTA_NOTE
    }};
    return table;
}

void VarevedGameFacade::startup(std::any root, platform::mvc::CommandFactory startupCommand,
                                const std::function<void()>& registerAliases) {
    common::GlobeConfigUtils::init(CC::IS_PC_VER(), SC::PREFIX_PROJECT, SC::PREFIX_VIEW_CLASS,
                                   SC::PREFIX_SOUND_CLASS);
    if (startupCommand) registerCommand(STARTUP, std::move(startupCommand));
    if (registerAliases) registerAliases();
    common::GlobeUtil::getInstance().setIsDebug(CC::SHOW_DEBUG_INFO);
    _stage.reset();
    // Sends a copy of the root; the original moves into _stage only after the send returns.
    sendNotification(STARTUP, root);
    _stage = std::move(root);
}

}  // namespace billiard
