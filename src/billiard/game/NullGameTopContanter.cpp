#include "billiard/game/NullGameTopContanter.h"

#include "billiard/ball/PoolDatas.h"

namespace billiard {

void NullGameTopContanter::updateHandCompPosition() {
    if (const auto& cue = PoolDatas::guideBall) handPosition = cue->positionClone();
}

}  // namespace billiard
