/*
 * Makes a small lobby call for its side effect of testing the session; both handlers are given,
 * but only the failure one does anything.
 */
#include "billiard/controller/other/KeepAmfAliveCommand.h"

#include "billiard/amf/Remoting.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

void KeepAmfAliveCommand::execute(const platform::mvc::Notification&) {
    Remoting::getSelfCoin([](const RemoteValue&) {},
                          [](const RemotingFaultValue& fault) {
                              DebugMediator::error("onKeepAmfTimer onGetSelfCoinFault :", fault.text());
                          });
}

}  // namespace billiard
