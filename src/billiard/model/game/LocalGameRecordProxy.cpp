/*
 * Counts wins and losses per room in one JSON object of the common store, where "playCount" sits
 * beside the room types. Each change reads the whole object, edits it and writes it back through
 * MatchServices, so nothing is cached here. Missing or non-integer counts read as 0.
 */
#include "billiard/model/game/LocalGameRecordProxy.h"

#include <limits>

#include "billiard/model/game/MatchServices.h"

namespace billiard {

LocalGameRecordProxy* LocalGameRecordProxy::_proxy = nullptr;

LocalGameRecordProxy::LocalGameRecordProxy() : platform::mvc::Proxy(NAME) {
    _proxy = this;
}

LocalGameRecordProxy::~LocalGameRecordProxy() {
    if (_proxy == this) _proxy = nullptr;
}

nlohmann::json LocalGameRecordProxy::read() const {
    auto v = MatchServices::current().getConfigFromSO(KEY);
    if (!v || !v->is_object()) return nlohmann::json::object();
    return *v;
}

namespace {
int intField(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return (it != obj.end() && it->is_number_integer()) ? it->get<int>() : 0;
}
}  // namespace

LocalGameRecordProxy::Record LocalGameRecordProxy::getLocalRoomRecrod(const std::string& roomType) const {
    auto all = read();
    auto it = all.find(roomType);
    if (it == all.end() || !it->is_object()) return {};
    return {intField(*it, "win"), intField(*it, "lost")};
}

void LocalGameRecordProxy::setLocalGameRecord(const std::string& roomType, bool isWin) {
    auto all = read();
    // A new room starts as null here and becomes win 0, lost 0; its first win then gives win 1,
    // lost 0.
    auto& entry = all[roomType];
    if (!entry.is_object()) entry = {{"win", 0}, {"lost", 0}};
    const char* key = isWin ? "win" : "lost";
    const int count = intField(entry, key);
    entry[key] = count < std::numeric_limits<int>::max() ? count + 1 : count;  // a stored maximum stays
    if (!entry.contains(isWin ? "lost" : "win")) entry[isWin ? "lost" : "win"] = 0;
    setLocalRoomRecord(all);
}

int LocalGameRecordProxy::getLocalPlayCount() {
    auto all = read();
    auto it = all.find("playCount");
    // The first ask stores 0 and answers -1; the next ask finds that 0, so -1 comes only while no
    // integer is stored.
    if (it == all.end() || !it->is_number_integer()) {
        all["playCount"] = 0;
        setLocalRoomRecord(all);
        return -1;
    }
    return it->get<int>();
}

void LocalGameRecordProxy::setLocalRoomRecord(const nlohmann::json& value) {
    MatchServices::current().setConfigToSO(KEY, value);
}

}  // namespace billiard
