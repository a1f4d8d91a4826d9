/*
 * Registers all record aliases by constructing a RegServerClass, whose constructor fills the given
 * registry.
 */
#include "billiard/model/data/server/PlayerRecordAliases.h"

#include "billiard/model/data/server/RegServerClass.h"

namespace billiard {

void PlayerRecordAliases::registerAll(platform::ClassAliasRegistry& registry) {
    RegServerClass reg(registry);
}

}  // namespace billiard
