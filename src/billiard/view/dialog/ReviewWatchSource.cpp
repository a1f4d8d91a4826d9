/*
 * Copies the ids, types and owner of the running replay into a plain ReviewWatchInfo and passes on
 * the model's strokes left; the model is looked up afresh on each call, and none is returned when
 * it or its replay is absent.
 */
#include "billiard/view/dialog/ReviewWatchSource.h"

#include "billiard/model/game/ReviewWatchGameDataProxy.h"

namespace billiard {

std::optional<ReviewWatchInfo> ReviewWatchSource::current() {
    auto* model = ReviewWatchGameDataProxy::proxy();
    const ReviewPlayVoPtr play = model ? model->reviewPlayVo() : nullptr;
    if (!play) return std::nullopt;
    // The replay refers to its review weakly, so a released review also gives none.
    const auto detail = play->sourceVo.lock();
    if (!detail) return std::nullopt;
    ReviewWatchInfo info;
    info.id = detail->id;
    info.sourceId = detail->sourceId;
    info.userId = detail->userId;
    info.reviewType = detail->reviewType;
    info.recordType = detail->recordType;
    info.clipType = play->clipVo.type;
    info.clipId = play->clipVo.id;
    return info;
}

std::optional<long long> ReviewWatchSource::leftHitCount() {
    auto* model = ReviewWatchGameDataProxy::proxy();
    if (!model || !model->reviewPlayVo()) return std::nullopt;
    return model->leftHitCount();
}

}  // namespace billiard
