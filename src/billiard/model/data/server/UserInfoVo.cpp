/*
 * Converts player records to and from remote values through RegServerClass.
 */
#include "billiard/model/data/server/UserInfoVo.h"

#include "billiard/model/data/server/RegServerClass.h"

namespace billiard {

// Not const, because the first read may store the default.
const std::string& UserInfoVo::cueId() {
    if (_cueId.empty()) _cueId = "cue0";
    return _cueId;
}

RemoteValue UserInfoVo::toAmf() const {
    return RegServerClass::write(*this);
}

std::shared_ptr<UserInfoVo> UserInfoVo::fromAmf(const RemoteValue& v) {
    return RegServerClass::read<UserInfoVo>(v);
}

}  // namespace billiard
