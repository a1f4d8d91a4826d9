/*
 * Keeps key-value settings in a common store and in one store per user, with in-process maps
 * standing in when a store cannot be had. Writes to a store go through one helper that logs
 * failures, and a successful write also flushes what earlier failures left pending; user reads
 * retry this too, at intervals. A value of none means absent, so writing none removes a key.
 * initSO fills in missing defaults, but only while the common store is readable.
 */
#include "billiard/model/SOProxy.h"

#include <chrono>
#include <iostream>

#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"

namespace billiard {

namespace {
SOProxy*& instance() {
    static SOProxy* p = nullptr;
    return p;
}

}  // namespace

// On failure the result carries both an in-memory database and the failure text, so the proxy can
// go on working and still tell why nothing will last.
SOProxy::Opened SOProxy::openStore(const platform::StoreOptions& options) {
    Opened o;
    o.db = platform::StoreDatabase::open(options, &o.failure);
    if (o.db) {
        if (!o.db->openNote().empty()) ModelLog::error("SOProxy: " + o.db->openNote());
        return o;
    }
    // The one line of this run about it: the in-memory store takes every write from now on.
    ModelLog::error("SOProxy: cannot open the local store, values last only for this run: " + o.failure);
    o.db = platform::StoreDatabase::openInMemory();
    return o;
}

SOProxy::SOProxy(const platform::StoreOptions& options) : SOProxy(openStore(options)) {}

SOProxy::SOProxy(Opened opened) : SOProxy(std::move(opened.db)) {
    _openFailure = std::move(opened.failure);
}

// A null database is replaced by an in-memory one. If that is null as well, _common stays null and
// the common values live in _memory.
SOProxy::SOProxy(std::shared_ptr<platform::StoreDatabase> db)
    : platform::mvc::Proxy(NAME), _db(db ? std::move(db) : platform::StoreDatabase::openInMemory()) {
    if (_db) {
        _db->setProtectedKeys({FACEBOOK_ACCESS_TOKEN, WEIBO_ACCESS_TOKEN, QQ_OPEN_KEY, DEVICE_SECRET});
        _db->setLogger([](const std::string& line) { ModelLog::error(line); });
        _common = _db->store(COMMON_STORE);
    }
    instance() = this;
}

SOProxy::~SOProxy() {
    // Only the current holder clears the pointer, so destroying an older proxy after a newer one
    // was made leaves the newer one registered.
    if (instance() == this) instance() = nullptr;
}

SOProxy* SOProxy::proxy() {
    return instance();
}

platform::AmfValue SOProxy::getConfigFromSO(const std::string& key) {
    if (!_common) {
        auto it = _memory.find(key);
        return it == _memory.end() ? platform::AmfValue() : it->second;
    }
    return _common->get(key).value_or(platform::AmfValue());
}

// Returns true only when the store took the value. Without a store the value goes to _memory,
// which getConfigFromSO reads, yet the result is still false because it will not outlive the
// process.
bool SOProxy::write(platform::SharedStore* store, const std::string& key, const platform::AmfValue& value) {
    if (!store) {
        if (value.isNone()) {
            _memory.erase(key);
        } else {
            _memory[key] = value;
        }
        ModelLog::error("setConfigToSO: no local store, " + key + " kept for this run only");
        return false;
    }
    std::string err;
    if (store->set(key, value.isNone() ? std::nullopt : std::optional<platform::AmfValue>(value), &err))
        return true;
    ModelLog::error("setConfigToSO: " + store->name() + "/" + key + ": " + err +
                    " (written again with the next write)");
    return false;
}

bool SOProxy::setConfigToSO(const std::string& key, const platform::AmfValue& value) {
    bool ok = write(_common.get(), key, value);
    // A write that got through suggests the database is available again, so this is the moment to
    // flush older pending values.
    if (ok) retryPendingWrites();
    return ok;
}

// True when no flush failed, which includes having nothing pending. One failing store does not
// stop the others from being tried.
bool SOProxy::retryPendingWrites() {
    bool clear = true;
    auto flush = [&](platform::SharedStore& s) {
        if (!s.hasPending()) return;
        std::string err;
        if (s.flush(&err)) {
            ModelLog::info("SOProxy: pending values of " + s.name() + " written");
        } else {
            clear = false;
        }
    };
    if (_common) flush(*_common);
    for (auto& [id, s] : _users) {
        if (s) flush(*s);
    }
    return clear;
}

std::shared_ptr<platform::SharedStore> SOProxy::userStore(const std::string& userId) {
    // a user id that names the common store must not reach it
    if (!_db || userId.empty() || userId == COMMON_STORE) return nullptr;
    auto& s = _users[userId];
    // A null entry is asked for again on each call, so a store that could not be had once can
    // still appear later.
    if (!s) s = _db->store(userId);
    return s;
}

platform::AmfValue SOProxy::getUserConfig(const std::string& userId, const std::string& key) {
    // reads retry now and then only: a locked database must not stall every read
    auto t = std::chrono::steady_clock::now();
    // With the last retry at 10 s, a read at 12 s skips this and one at 15 s runs it. The time is
    // taken before the flush, so a failed attempt also waits the full interval.
    if (t - _lastReadRetry >= std::chrono::seconds(5)) {
        _lastReadRetry = t;
        retryPendingWrites();
    }
    if (userId.empty()) {
        ModelLog::error("getUserConfigFromSO Error 2 no user id for " + key);
        return platform::AmfValue();
    }
    auto s = userStore(userId);
    if (!s) {
        auto it = _userMemory.find({userId, key});
        return it == _userMemory.end() ? platform::AmfValue() : it->second;
    }
    // the values this run set are still answered; the common store is never asked
    if (!s->readable()) ModelLog::error("getUserConfigFromSO Error 1 cannot read the store of " + userId);
    return s->get(key).value_or(platform::AmfValue());
}

bool SOProxy::setUserConfig(const std::string& userId, const std::string& key,
                            const platform::AmfValue& value) {
    // no account yet: nothing belongs to anybody, the installation's store takes it
    if (userId.empty()) return setConfigToSO(key, value);
    auto s = userStore(userId);
    if (!s) {
        if (value.isNone()) {
            _userMemory.erase({userId, key});
        } else {
            _userMemory[{userId, key}] = value;
        }
        ModelLog::error("setConfigToSO: no store for user " + userId + ", " + key +
                        " kept for this run only");
        return false;
    }
    // s is not null here, so write cannot fall back to _memory, which holds the common values.
    bool ok = write(s.get(), key, value);
    if (ok) retryPendingWrites();
    return ok;
}

platform::AmfValue SOProxy::getUserConfigFromSO(const std::string& key) {
    return getUserConfig(_userId ? _userId() : std::string(), key);
}

bool SOProxy::setUserConfigToSO(const std::string& key, const platform::AmfValue& value) {
    return setUserConfig(_userId ? _userId() : std::string(), key, value);
}

void SOProxy::saveDebugTxt() {
    if (!_debugSwitch) return;
    auto v = getConfigFromSO(SAVE_DEBUG_INFO);
    std::string text = v.type() == platform::AmfValue::Type::String ? v.asString() : std::string();
    if (_takeDebugText) text += _takeDebugText();
    // the newest lines are kept: the text would otherwise grow with every save
    constexpr size_t kMaxDebugText = 1u << 20;
    // Cuts from the front: 1,048,600 bytes lose their first 24, leaving 1,048,576.
    if (text.size() > kMaxDebugText) text.erase(0, text.size() - kMaxDebugText);
    setConfigToSO(SAVE_DEBUG_INFO, text);
}

void SOProxy::getDebugTxt() {
    auto v = getConfigFromSO(SAVE_DEBUG_INFO);
    std::cout << "======================getDebugTxt_START========================" << '\n'
              << (v.type() == platform::AmfValue::Type::String ? v.asString() : std::string()) << '\n'
              << "======================getDebugTxt_END========================" << std::endl;
}

void SOProxy::clearDebugTxt() {
    setConfigToSO(SAVE_DEBUG_INFO, platform::AmfValue());
}

void SOProxy::initSO() {
    Defaults d;
    d.isPc = CC::IS_PC_VER();
    d.initDiamonds = CC::INIT_DIAMONDS();
    d.initGoldenCoin = CC::INIT_GOLDEN_COIN();
    // Without a ConfigProxy the heart default stays at the value Defaults itself carries, so the
    // configured maximum applies only if that proxy exists before this call.
    if (ConfigProxy* c = ConfigProxy::proxy()) d.maxHeartAtZero = c->getMaxHeartByExt(0);
    d.applyMute = _applyMute;
    initSO(d);
}

void SOProxy::initSO(const Defaults& d) {
    if (_common && !_common->readable()) {
        // an absent key may only be unread here: a default written now would replace the
        // player's stored value once the store reads again
        ModelLog::error("initSO: the common store cannot be read, no defaults written");
        return;
    }
    auto mute = getConfigFromSO(MUTE);
    if (mute.isNone()) {
        setConfigToSO(MUTE, false);
    } else if (d.applyMute) {
        // A stored value that is not a boolean is applied as not muted. When the key was absent,
        // the callback is not called.
        d.applyMute(mute.type() == platform::AmfValue::Type::Boolean && mute.asBool());
    }
    if (d.isPc && getConfigFromSO(MOBILE_CTR).isNone()) setConfigToSO(MOBILE_CTR, false);
    // Only absence triggers a default: a player who has spent down to 0 keeps 0, since a stored 0
    // is not none.
    if (getConfigFromSO(DIAMONDS).isNone()) setConfigToSO(DIAMONDS, d.initDiamonds);
    if (getConfigFromSO(LOCAL_GOLDEN_COIN).isNone()) setConfigToSO(LOCAL_GOLDEN_COIN, d.initGoldenCoin);
    if (getConfigFromSO(LOCAL_HEART).isNone()) setConfigToSO(LOCAL_HEART, d.maxHeartAtZero);
    if (getConfigFromSO(LOCAL_ROOM_RECORDS).isNone())
        setConfigToSO(LOCAL_ROOM_RECORDS, platform::makeAmfObject());
}

}  // namespace billiard
