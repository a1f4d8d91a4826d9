/*
 * Manages the player's three aim-tool counts and the running use count. The working list lives in
 * MatchServices; each change here edits that list and then calls storeCounts, which saves a copy
 * and tells the views to refresh. initAimTools sets the starting grant, so it must run before the
 * first getLocalAimTools, which saves that grant when nothing is stored.
 */
#include "billiard/model/game/AimToolsProxy.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/game/MatchServices.h"
#include "common/utils/FieldText.h"

namespace billiard {

AimToolsProxy* AimToolsProxy::_proxy = nullptr;

AimToolsProxy::AimToolsProxy() : platform::mvc::Proxy(NAME) {
    _proxy = this;
}

AimToolsProxy::~AimToolsProxy() {
    if (_proxy == this) _proxy = nullptr;
}

namespace {
std::vector<std::string> splitComma(const std::string& text) {
    return common::splitFields(text, ',');
}

int intOr0(const std::string& s) {
    return common::wholeNumber<int>(s).value_or(0);
}
}  // namespace

// Always fills all three slots; an item the number parser rejects becomes 0.
void AimToolsProxy::initAimTools(const std::string& text) {
    auto items = splitComma(text);
    for (size_t i = 0; i < 3; ++i) {
        std::string item = i < items.size() ? items[i] : std::string();
        // Allow the blanks a hand-edited configuration may carry.
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        _initAimToolsConfig[i] = intOr0(item);
    }
}

// A stored list wins over the grant, even if its counts are all 0, so a player who used everything
// up is not granted again.
std::vector<int> AimToolsProxy::getLocalAimTools() {
    auto& svc = MatchServices::current();
    auto stored = svc.getConfigFromSO(KEY_AIM_TOOLS);
    std::vector<int> grant(_initAimToolsConfig.begin(), _initAimToolsConfig.end());
    if (!stored || !stored->is_array()) {
        svc.setConfigToSO(KEY_AIM_TOOLS, grant);
        return grant;
    }
    std::vector<int> out;
    // An entry that is not an integer counts as 0, keeping the later entries in their slots.
    for (const auto& v : *stored) out.push_back(v.is_number_integer() ? v.get<int>() : 0);
    while (out.size() < 3) out.push_back(0);
    return out;
}

void AimToolsProxy::saveLocalAimTools(const std::vector<int>& list) {
    MatchServices::current().setConfigToSO(KEY_AIM_TOOLS, list);
}

// Must run after the working list is changed, since it saves what the list holds at that moment.
// The copy has exactly three entries, whatever the list's length.
void AimToolsProxy::storeCounts() {
    auto& tools = MatchServices::current().selfAimTools();
    std::vector<int> copy(tools.begin(), tools.end());
    copy.resize(3, 0);
    MatchServices::current().setConfigToSO(KEY_AIM_TOOLS, copy);
    sendNotification(VarevedGameFacade::UPDATE_AIM_TOOLS_VIEW);
}

// Passing false undoes a use: with 3 tools left, a use makes it 2 and the undo makes it 3 again.
void AimToolsProxy::saveUseAimTool(int type, bool isUsed) {
    if (type < 0 || type > 2) return;
    auto& svc = MatchServices::current();
    int change = isUsed ? 1 : -1;
    auto used = svc.getConfigFromSO(KEY_USE_COUNT);
    int count = 1;
    if (used && used->is_number_integer()) {
        // The stored value may be anything; stay inside int.
        long long next = used->get<long long>() + change;
        count = static_cast<int>(
            std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    svc.setConfigToSO(KEY_USE_COUNT, count);
    auto& tools = svc.selfAimTools();
    // A short list is padded with zeros first, so the index below is in range.
    if (tools.size() < 3) tools.resize(3, 0);
    tools[static_cast<size_t>(type)] -= change;
    storeCounts();
}

void AimToolsProxy::saveAddAimTool(int type, int count) {
    if (type < 0 || type > 2) return;
    auto& tools = MatchServices::current().selfAimTools();
    if (tools.size() < 3) tools.resize(3, 0);
    tools[static_cast<size_t>(type)] += count;
    storeCounts();
}

// A type outside the list gives 0 and leaves the list unpadded.
int AimToolsProxy::getAimToolsCountByType(int type) const {
    auto& tools = MatchServices::current().selfAimTools();
    if (type < 0 || static_cast<size_t>(type) >= tools.size()) return 0;
    return tools[static_cast<size_t>(type)];
}

}  // namespace billiard
