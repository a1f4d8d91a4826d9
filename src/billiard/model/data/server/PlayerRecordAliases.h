#pragma once

namespace platform {
class ClassAliasRegistry;
}

namespace billiard {

// The player's records are part of RegServerClass; this registers all of its aliases, for the
// start-up code that still calls it by this name.
class PlayerRecordAliases {
  public:
    static void registerAll(platform::ClassAliasRegistry& registry);
};

}  // namespace billiard
