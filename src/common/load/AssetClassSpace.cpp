/*
 * Stores asset classes in a map by qualified name and answers lookups by exact name, by short name
 * and for sounds. The short-name and sound lookups both go through find(), so they see the same
 * set of definitions.
 */
#include "common/load/AssetClassSpace.h"

#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/GlobeUtil.h"

namespace common {

// emplace leaves an existing entry alone, and its second member is false in that case, which gives
// the first-definition-wins rule.
bool AssetClassSpace::define(AssetClassPtr cls) {
    if (!cls || cls->name().empty()) return false;
    return _classes.emplace(cls->name(), std::move(cls)).second;
}

AssetClassPtr AssetClassSpace::find(const std::string& qualifiedName) const {
    auto it = _classes.find(qualifiedName);
    return it == _classes.end() ? nullptr : it->second;
}

// The order of displayClassNames decides which class wins when several candidates are defined.
AssetClassPtr AssetClassSpace::getClassByName(const std::string& shortName) const {
    for (const auto& name : GlobeConfigUtils::displayClassNames(shortName)) {
        if (auto c = find(name)) return c;
        GlobeUtil::debugTrace("ObjectPool.getClassByName no class", name);
    }
    return nullptr;
}

std::shared_ptr<const platform::SoundClip> AssetClassSpace::findSound(
    const std::string& qualifiedName) const {
    auto c = find(qualifiedName);
    return c && c->kind() == AssetClass::Kind::Sound ? c->sound() : nullptr;
}

// Sorted by name, as the map keeps them, not in the order of loading.
std::vector<std::string> AssetClassSpace::names() const {
    std::vector<std::string> out;
    out.reserve(_classes.size());
    for (const auto& [n, c] : _classes) out.push_back(n);
    return out;
}

}  // namespace common
