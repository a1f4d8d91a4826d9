/*
 * Reads a log-in answer from an AMF value by way of RegServerClass.
 */
#include "billiard/model/data/server/LoginVo.h"

#include "billiard/model/data/server/RegServerClass.h"

namespace billiard {

std::shared_ptr<LoginVo> LoginVo::fromAmf(const RemoteValue& v) {
    return RegServerClass::read<LoginVo>(v);
}

}  // namespace billiard
