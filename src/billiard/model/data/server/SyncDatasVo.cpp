#include "billiard/model/data/server/SyncDatasVo.h"

#include <chrono>
#include <random>

#include "billiard/model/data/server/AmfFields.h"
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

namespace {
std::function<std::string()>& usernameSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

void SyncDatasVo::setUsernameSource(std::function<std::string()> source) {
    usernameSource() = std::move(source);
}

void SyncDatasVo::initHash() {
    initHash(usernameSource() ? usernameSource()() : std::string());
}

bool SyncDatasVo::datasIsText() const {
    return datas.type() == RemoteValue::Type::String;
}

std::string SyncDatasVo::datasText() const {
    if (datas.type() == RemoteValue::Type::String) return datas.asString();
    if (datas.type() == RemoteValue::Type::Integer) return std::to_string(datas.asInt());
    if (datas.type() == RemoteValue::Type::Double) return numberText(datas.asDouble());
    return "";
}

RemoteValue SyncDatasVo::toAmf(bool withOwner) const {
    AmfRecordBuilder b(ALIAS);
    b.add("dataType", dataType).add("datas", datas).text("hash", _hash).add("isWin", isWin);
    b.text("roomType", roomType).add("getCoins", getCoins);
    if (withOwner && !ownerUserId.empty()) b.dynamicMember("ownerUserId", ownerUserId);
    return b.build();
}

std::shared_ptr<SyncDatasVo> SyncDatasVo::fromAmf(const RemoteValue& v) {
    AmfFields f(v);
    if (!f.isObject() || f.className() != ALIAS) return nullptr;
    auto s = std::make_shared<SyncDatasVo>();
    s->dataType = f.i32("dataType");
    s->datas = f.value("datas");
    s->_hash = f.text("hash");
    s->isWin = f.flag("isWin");
    s->roomType = f.text("roomType");
    s->getCoins = f.i32("getCoins");
    s->ownerUserId = f.text("ownerUserId");
    return s;
}

ReturnSyncDataVo ReturnSyncDataVo::fromAmf(const RemoteValue& v) {
    ReturnSyncDataVo r;
    AmfFields f(v);
    if (!f.isObject()) return r;
    const RemoteValue* u = f.get("userinfoVo");
    if (u) r.userinfoVo = UserInfoVo::fromAmf(*u);
    if (const RemoteValue* list = f.get("syncDatas")) {
        for (const RemoteValue& item : remoteListItems(*list)) {
            if (auto s = SyncDatasVo::fromAmf(item)) r.syncDatas.push_back(s);
        }
    }
    return r;
}

}  // namespace billiard
