#include "billiard/controller/trick/PostUseAimInTrickGameCommand.h"

#include "billiard/configs/SC.h"

namespace billiard {

namespace {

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
    // The trick id, then ";item type,count" for golden (4), silver (5) and bronze (6) tools.
    std::string text = std::to_string(*id);
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i] > 0) text += ";" + std::to_string(4 + i) + "," + std::to_string(used[i]);
    auto record = std::make_shared<SyncDatasVo>();
    record->dataType = SC::SYNC_TYPE_TRICK_AT_OVER_USE_AIM_TOOL;
    record->datas = RemoteValue(text);
    _svc->initHash(*record);
    _svc->addSyncDatas({record});
    _svc->clearLocalGameAimTools();
}

}  // namespace billiard
