#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/load/AssetClass.h"

namespace platform {
class SoundClip;
}

namespace common {

// The application's class space: every class of the asset libraries loaded so far, by qualified
// name. The first definition of a name stays; a later library cannot replace it.
class AssetClassSpace {
  public:
    // False (nothing changes) when the name is already defined or the class is null.
    bool define(AssetClassPtr cls);
    bool has(const std::string& qualifiedName) const { return _classes.count(qualifiedName) != 0; }
    // The class of exactly this name, or null.
    AssetClassPtr find(const std::string& qualifiedName) const;
    // The display class for a short name on this device class: "<view>.<name>_" with the device
    // postfix, then its second postfix, then "Pad" or "Phone" (GlobeConfigUtils); the first one
    // defined, or null. Each miss goes to the debug trace.
    AssetClassPtr getClassByName(const std::string& shortName) const;
    // The decoded sound of a sound class, or null.
    std::shared_ptr<const platform::SoundClip> findSound(const std::string& qualifiedName) const;

    std::vector<std::string> names() const;
    size_t size() const { return _classes.size(); }
    void clear() { _classes.clear(); }

  private:
    std::map<std::string, AssetClassPtr> _classes;
};

}  // namespace common
