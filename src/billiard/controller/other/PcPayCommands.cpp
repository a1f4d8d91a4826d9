/*
 * Binds payment and web wall notifications to their commands in two ways: three on request through
 * ensure, and two collectors unconditionally through registerCollectors. A caller runs ensure
 * before sending one of the three names, so that the command is there to receive it.
 */
#include "billiard/controller/other/PcPayCommands.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/other/FacebookBuyCommand.h"
#include "billiard/controller/other/GetOfferWallAwardCommand.h"
#include "billiard/controller/other/GotoFacebookCommand.h"
#include "billiard/controller/other/TrialpayCollectCommand.h"
#include "billiard/controller/other/TrialpayWallShowCommand.h"
#include "platform/mvc/Facade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

bool PcPayCommands::ensure(platform::mvc::Facade& facade, const std::string& note) {
    platform::mvc::CommandFactory make;
    if (note == F::FACEBOOK_BUY_START) {
        make = platform::mvc::commandFactory<FacebookBuyCommand>();
    } else if (note == F::GOTO_FACEBOOK) {
        make = platform::mvc::commandFactory<GotoFacebookCommand>();
    } else if (note == F::TRIALPAY_WALL_SHOW) {
        make = platform::mvc::commandFactory<TrialpayWallShowCommand>();
    } else {
        return false;
    }
    // An existing registration is kept, so repeated calls are harmless to it. True means the name
    // is handled here, whether or not this call registered anything.
    if (!facade.hasCommand(note)) facade.registerCommand(note, std::move(make));
    return true;
}

void PcPayCommands::registerCollectors(platform::mvc::Facade& facade) {
    facade.registerCommand(F::TRIALPAY_WALL_COLLECT, platform::mvc::commandFactory<TrialpayCollectCommand>());
    facade.registerCommand(F::GET_OFFERWALL_AWARD, platform::mvc::commandFactory<GetOfferWallAwardCommand>());
}

}  // namespace billiard
