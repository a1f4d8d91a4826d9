/*
 * Reads player statistics from a remote value by delegating to the typed reader in RegServerClass.
 */
#include "billiard/model/data/server/UserDetailVo.h"

#include "billiard/model/data/server/RegServerClass.h"

namespace billiard {

std::shared_ptr<UserDetailVo> UserDetailVo::fromAmf(const RemoteValue& v) {
    return RegServerClass::read<UserDetailVo>(v);
}

}  // namespace billiard
