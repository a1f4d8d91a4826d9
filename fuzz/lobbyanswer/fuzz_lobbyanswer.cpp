// Any bytes from the lobby server must read as a packet or as an error, never crash, hang or
// allocate without bound; a packet that reads must write back to the same packet, and its
// envelope's message must read as each answer record (or as nothing) whatever it holds.
#include <cstdlib>
#include <string>

#include "billiard/amf/CommVo.h"
#include "billiard/model/data/server/AddInfoVo.h"
#include "billiard/model/data/server/AwardVo.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/RecordLog.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/ShopWithCuesVo.h"
#include "billiard/model/data/server/TrickPlayVo.h"
#include "billiard/model/data/server/UserDetailVo.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketRemoting.h"

using namespace billiard;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        RecordLog::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    auto packet = platform::AmfPacket::decode(data, size);
    if (!packet) return 0;
    auto again = platform::AmfPacket::decode(packet->encode());
    if (!again || again->messages.size() != packet->messages.size() ||
        again->headers.size() != packet->headers.size())
        std::abort();
    for (size_t i = 0; i < packet->messages.size(); ++i)
        if (!(again->messages[i].body == packet->messages[i].body)) std::abort();
    (void)platform::AmfPacketRemoting::readRequest(*packet);
    auto reply = platform::AmfPacketRemoting::readReply(*packet, "/1");
    if (!reply || reply->isError) return 0;
    auto comm = CommVo::fromAmf(reply->result.body);
    const RemoteValue& m = comm ? comm->message : reply->result.body;
    (void)RegServerClass::read<LoginVo>(m);
    (void)RegServerClass::read<ReturnSyncDataVo>(m);
    (void)RegServerClass::read<ShopWithCuesVo>(m);
    (void)RegServerClass::read<AwardVo>(m);
    (void)RegServerClass::read<AddInfoVo>(m);
    (void)RegServerClass::read<BuyAtShopVo>(m);
    (void)RegServerClass::read<IapVo>(m);
    (void)RegServerClass::read<TrickPlayVo>(m);
    (void)RegServerClass::read<UserDetailVo>(m);
    (void)RegServerClass::read<GameReviewFullVo>(m);
    (void)RegServerClass::records().toAny(m);
    return 0;
}
