/*
 * Gives sync records their hash and moves them between typed objects and AMF values. The initHash
 * overloads each fill in more of the inputs and end in the four-argument one, which does the
 * hashing. Reading an answer goes through SyncDatasVo::fromAmf for each list item, and the owner
 * is handled apart from the registered record.
 */
#include "billiard/model/data/server/SyncDatasVo.h"

#include <chrono>
#include <random>

#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/core/MainLoop.h"

namespace billiard {

int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double randomUnit() {
    // The generator is seeded once and kept between calls, so each call continues the same
    // sequence.
    static std::mt19937_64 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

void SyncDatasVo::initHash(const std::string& username, int64_t msSinceStart, int64_t wallMs, double random) {
    // The parts are joined without separators: user "ann", 1500 and 1700000000000 give
    // "ann15001700000000000", followed by the random number's text.
    _hash = Md5::hex(username + std::to_string(msSinceStart) + std::to_string(wallMs) + numberText(random));
}

void SyncDatasVo::initHash(const std::string& username) {
    initHash(username, platform::MainLoop::instance().nowMs(), wallClockMs(), randomUnit());
}

namespace {
// A function-local static is built on first use, so installing a source does not depend on static
// initialization order.
std::function<std::string()>& usernameSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

void SyncDatasVo::setUsernameSource(std::function<std::string()> source) {
    usernameSource() = std::move(source);
}

void SyncDatasVo::initHash() {
    // Without an installed source the name part is empty, and the clocks and random number still
    // feed the hash.
    initHash(usernameSource() ? usernameSource()() : std::string());
}

bool SyncDatasVo::datasIsText() const {
    return datas.type() == RemoteValue::Type::String;
}

std::string SyncDatasVo::datasText() const {
    if (datas.type() == RemoteValue::Type::String) return datas.asString();
    if (datas.type() == RemoteValue::Type::Integer) return std::to_string(datas.asInt());
    if (datas.type() == RemoteValue::Type::Double) return numberText(datas.asDouble());
    // Dates, typed records and other values give an empty text, the same as an empty string does;
    // datasIsText tells them apart.
    return "";
}

RemoteValue SyncDatasVo::toAmf(bool withOwner) const {
    RemoteValue v = RegServerClass::write(*this);
    if (withOwner && !ownerUserId.empty()) {
        // The owner travels as a dynamic member, which AMF writes only for an object marked
        // dynamic.
        v.asObject()->dynamic = true;
        v.asObject()->dynamicMembers.emplace_back("ownerUserId", ownerUserId);
    }
    return v;
}

std::shared_ptr<SyncDatasVo> SyncDatasVo::fromAmf(const RemoteValue& v) {
    auto s = RegServerClass::read<SyncDatasVo>(v);
    if (!s) return nullptr;
    if (const RemoteValue* owner = remoteMember(v, "ownerUserId");
        owner && owner->type() == RemoteValue::Type::String)
        s->ownerUserId = owner->asString();
    return s;
}

ReturnSyncDataVo ReturnSyncDataVo::fromAmf(const RemoteValue& v) {
    ReturnSyncDataVo r;
    // Anything but an object yields a null user record and an empty list.
    if (v.type() != RemoteValue::Type::Object || !v.asObject()) return r;
    if (const RemoteValue* u = remoteMember(v, "userinfoVo")) r.userinfoVo = UserInfoVo::fromAmf(*u);
    if (const RemoteValue* list = remoteMember(v, "syncDatas")) {
        for (const RemoteValue& item : remoteListItems(*list)) {
            if (auto s = SyncDatasVo::fromAmf(item)) r.syncDatas.push_back(s);
        }
    }
    return r;
}

}  // namespace billiard
