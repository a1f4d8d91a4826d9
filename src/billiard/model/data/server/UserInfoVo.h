#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// A player as the servers describe it (alias "zdv.billards.vo.UserinfoVo"). Dates are ms since 1970.
class UserInfoVo {
  public:
    static constexpr const char* ALIAS = "zdv.billards.vo.UserinfoVo";

    std::string userId;
    std::string username;
    int32_t userSource = 0;
    int32_t coin = 0;
    int32_t diamond = 0;
    std::vector<int32_t> aimTools;  // golden, silver, bronze; a read always leaves three
    std::string cueDatas;
    int32_t normalTaskId = 0;
    int32_t normalTaskVal = 0;
    int32_t dailyTaskId = 0;
    int32_t dailyTaskVal = 0;
    std::optional<double> dailyTaskDate;
    int32_t dailyTaskLastTime = 0;
    std::string dest;
    std::string messageEp;
    std::string fullname;
    std::string imgUrl;
    std::optional<double> collectDailyAt;
    int32_t chatVer = 0;
    int32_t exp = 0;
    int32_t heart = 0;
    std::optional<double> recoverHeartAt;

    // Reading an unset cue id gives "cue0" and keeps it.
    const std::string& cueId();
    void setCueId(std::string id) { _cueId = std::move(id); }
    const std::string& rawCueId() const { return _cueId; }

    // Every field copied; the aim-tool list is the clone's own.
    std::shared_ptr<UserInfoVo> clone() const { return std::make_shared<UserInfoVo>(*this); }

    RemoteValue toAmf() const;
    // Null unless the value is a typed object of this alias.
    static std::shared_ptr<UserInfoVo> fromAmf(const RemoteValue& v);

  private:
    std::string _cueId;
};

using UserInfoVoPtr = std::shared_ptr<UserInfoVo>;

}  // namespace billiard
