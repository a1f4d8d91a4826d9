/*
 * Computes the hash text of a game record and converts the record to and from AMF through
 * RegServerClass. makeHash leaves the record unchanged, so the caller has to store the result.
 */
#include "billiard/model/data/server/GameRecordVo.h"

#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"

namespace billiard {

std::string GameRecordVo::makeHash(const std::string& userId, const GameRecordVo& r, int64_t wallMs,
                                   double random) {
    // Only the aim counts have commas: time 90, aims 1, 2, 0 and combo 3 give "901,2,03".
    std::string s = userId + r.roomName + std::to_string(r.gameTime) + std::to_string(r.goldenAims) + "," +
                    std::to_string(r.silverAims) + "," + std::to_string(r.bronzeAims) +
                    std::to_string(r.comboInPockets) + std::to_string(wallMs) + numberText(random);
    return Md5::hex(s);
}

RemoteValue GameRecordVo::toAmf() const {
    return RegServerClass::write(*this);
}

std::shared_ptr<GameRecordVo> GameRecordVo::fromAmf(const RemoteValue& v) {
    return RegServerClass::read<GameRecordVo>(v);
}

}  // namespace billiard
