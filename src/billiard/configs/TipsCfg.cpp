/*
 * Keeps hint texts in static storage, as one flat list and as lists grouped by type. Loading
 * appends, so a second load adds to the first unless clear runs between.
 */
#include "billiard/configs/TipsCfg.h"

#include <random>

namespace billiard {

void TipsCfg::initTips(const std::vector<Tip>& tips) {
    for (const Tip& t : tips) {
        _all.push_back(t);
        _byType[t.type()].push_back(t);
    }
}

std::string TipsCfg::getTipByType(const std::string& type, int idx) {
    auto it = _byType.find(type);
    if (it == _byType.end() || it->second.empty()) return "";
    const auto& list = it->second;
    // The default index -1 lands here too; with 3 tips and r = 7, entry 7 % 3 = 1 is returned.
    if (idx < 0 || static_cast<size_t>(idx) >= list.size()) {
        uint32_t r;
        if (_random) {
            r = _random();
        } else {
            static std::mt19937 rng{std::random_device{}()};
            r = static_cast<uint32_t>(rng());
        }
        return list[r % list.size()].tip();
    }
    return list[static_cast<size_t>(idx)].tip();
}

int TipsCfg::getTipByTypeCount(const std::string& type) {
    auto it = _byType.find(type);
    return it == _byType.end() ? 0 : static_cast<int>(it->second.size());
}

void TipsCfg::clear() {
    _all.clear();
    _byType.clear();
}

}  // namespace billiard
