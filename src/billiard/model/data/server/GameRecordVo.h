#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// The result of a local game, carried as the data of sync records 201, 211, 221 and 231.
struct GameRecordVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.GameRecordVo";

    std::string roomName;
    int32_t gameTime = 0;
    int32_t gameOver = 0;
    int32_t goldenAims = 0;
    int32_t silverAims = 0;
    int32_t bronzeAims = 0;
    int32_t comboInPockets = 0;
    int32_t ctrHits = 0;
    int32_t ringHits = 0;
    std::string operDatas;
    std::string hash;
    int32_t score = 0;
    int32_t multiple = 0;
    std::string otherDatas;
    std::optional<double> playTime;  // ms since 1970
    int32_t silverCoins = 0;
    int32_t normalTaskId = -1;
    int32_t dailyTaskId = -1;
    std::string dailyTaskDateStr;

    RemoteValue toAmf() const;
    static std::shared_ptr<GameRecordVo> fromAmf(const RemoteValue& v);

    // MD5 hex of user id, room name, game time, "g,s,b", combo, wall clock ms and a random number.
    static std::string makeHash(const std::string& userId, const GameRecordVo& r, int64_t wallMs,
                                double random);
};

}  // namespace billiard
