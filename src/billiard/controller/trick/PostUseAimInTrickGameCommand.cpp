/*
 * Turns the game's tally of three aim tools into a sync record for the trick id in the
 * notification.
 */
#include "billiard/controller/trick/PostUseAimInTrickGameCommand.h"

#include "billiard/utils/TrickSyncDatas.h"

namespace billiard {

namespace {

// any_cast matches exact types only, so each number type is tried in turn; a double loses its
// fraction.
std::optional<int32_t> idOf(const std::any& body) {
    if (const auto* v = std::any_cast<int32_t>(&body)) return *v;
    if (const auto* v = std::any_cast<long long>(&body)) return static_cast<int32_t>(*v);
    if (const auto* v = std::any_cast<double>(&body)) return static_cast<int32_t>(*v);
    return std::nullopt;
}

}  // namespace

void PostUseAimInTrickGameCommand::execute(const platform::mvc::Notification& note) {
    const std::array<int, 3> used =
        _svc->localGameAimTools ? _svc->localGameAimTools() : std::array<int, 3>{};
    if (used[0] <= 0 && used[1] <= 0 && used[2] <= 0) return;
    auto id = idOf(note.body());
    if (!id) {
        _svc->error("PostUseAimInTrickGameCommand: no trick id with the aim tools used");
        return;
    }
    // The tally is cleared even if no record results; without an id, the return above keeps it.
    if (auto record = TrickSyncDatas::aimToolsAtOver(*id, used)) _svc->addSyncDatas({record});
    _svc->clearLocalGameAimTools();
}

}  // namespace billiard
