#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

const std::string& UserInfoVo::cueId() {
    if (_cueId.empty()) _cueId = "cue0";
    return _cueId;
}

}  // namespace billiard
