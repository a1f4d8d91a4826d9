/*
 * Undoes the wiring of the match dialogs, has the facade forget their mediators by name, and
 * clears the pointer to the active start dialog, so a test can wire other services in the same
 * process.
 */
#pragma once

#include "billiard/VarevedGameFacade.h"
#include "billiard/view/dialog/ChoiceVsFriendModeDialogMediator.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"
#include "billiard/view/dialog/GameOverTimeModeMediator.h"
#include "billiard/view/dialog/MatchDialogs.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/dialog/StartGameMultipleModeMedaitor.h"
#include "billiard/view/dialog/StartGameTimeModeMediator.h"
#include "billiard/view/dialog/StartGameVsFriendCreateMedaitor.h"

// Drops the match dialogs and their wiring from the game's facade, so the next opening makes them
// again with the services wired then.
inline void dropMatchDialogs() {
    using namespace billiard;
    MatchDialogs::unwire();
    auto& facade = VarevedGameFacade::getInstance();
    // Each mediator goes by its own NAME constant. A mediator that is not in this list stays as it
    // is, so a new match dialog needs its name added here.
    for (const char* name : {StartGameDialogMediator::NAME, StartGameMultipleModeMedaitor::NAME,
                             StartGameVsFriendCreateMedaitor::NAME, ChoiceVsFriendModeDialogMediator::NAME,
                             GameOverDialogMediator::NAME, GameOverMultipleModeMediator::NAME,
                             GameOverTimeModeMediator::NAME, StartGameTimeModeMediator::NAME})
        facade.forget(name);
    // The active mediator is set through its own static setter, so it is cleared here as well.
    StartGameDialogMediator::setActiveMediator(nullptr);
}
