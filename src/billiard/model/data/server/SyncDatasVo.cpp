#include "billiard/model/data/server/SyncDatasVo.h"

#include <chrono>
#include <random>

#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/core/MainLoop.h"

namespace billiard {

int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double randomUnit() {
    static std::mt19937_64 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

void SyncDatasVo::initHash(const std::string& username, int64_t msSinceStart, int64_t wallMs, double random) {
    _hash = Md5::hex(username + std::to_string(msSinceStart) + std::to_string(wallMs) + numberText(random));
}

void SyncDatasVo::initHash(const std::string& username) {
    initHash(username, platform::MainLoop::instance().nowMs(), wallClockMs(), randomUnit());
}

bool SyncDatasVo::datasIsText() const { return std::any_cast<std::string>(&datas) != nullptr; }

std::string SyncDatasVo::datasText() const {
    if (auto p = std::any_cast<std::string>(&datas)) return *p;
    if (auto p = std::any_cast<int32_t>(&datas)) return std::to_string(*p);
    if (auto p = std::any_cast<uint32_t>(&datas)) return std::to_string(*p);
    if (auto p = std::any_cast<double>(&datas)) return numberText(*p);
    return "";
}

}  // namespace billiard
