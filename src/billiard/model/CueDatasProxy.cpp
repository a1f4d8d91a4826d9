/*
 * Keeps the player's cues: which are owned, how many charges are left, which is selected and what
 * still has to be reported. State is read from the user config or a server text, changed by
 * strokes, repairs and choices, and written back to the user config. Strokes gather in _used until
 * getSyncDatas turns them into a sync record, while repairs and choices are stored as records at
 * once; clearSyncDatas later removes records by hash. Owned ids without a catalogue record are
 * fetched before the owned list is announced.
 */
#include "billiard/model/CueDatasProxy.h"

#include <algorithm>
#include <charconv>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "common/utils/FieldText.h"
#include "platform/core/MainLoop.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
// Points at the instance built last; the destructor clears it only if it still points at the dying
// object, so the end of an older instance does not unregister a newer one.
CueDatasProxy* g_proxy = nullptr;

constexpr const char* CUE_HAVE = "CUE_HAVE";
constexpr const char* CUE_USED = "CUE_USED";
constexpr const char* CUE_SELECTED = "CUE_SELECTED";
constexpr const char* CUE_SET_AUTO_FIX = "CUE_SET_AUTO_FIX";
constexpr const char* CUE_SYNCED = "CUE_SYNCED";

// Fields split at each separator, empty ones kept.
const auto split = &ConfigXml::split;

// A decimal integer with an optional sign, nothing else.
std::optional<int32_t> toInt(const std::string& s) {
    return common::wholeNumber<int32_t>(std::string_view(s).substr(!s.empty() && s[0] == '+' ? 1 : 0));
}

std::optional<int32_t> numberOf(const RemoteValue& v) {
    if (v.type() == RemoteValue::Type::Integer) return v.asInt();
    if (v.type() == RemoteValue::Type::Double) {
        double d = v.asDouble();
        // Casting a double outside the int32 range is undefined, so the range is tested first. NaN
        // fails the test and ends as no value; 3.9 is cut to 3.
        if (d >= -2147483648.0 && d <= 2147483647.0) return static_cast<int32_t>(d);
    }
    if (v.type() == RemoteValue::Type::String) return toInt(v.asString());
    return std::nullopt;
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

CueDatasProxy::CueDatasProxy() : CueDatasProxy(Env{}) {}

CueDatasProxy::CueDatasProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

CueDatasProxy::~CueDatasProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

CueDatasProxy* CueDatasProxy::proxy() {
    return g_proxy;
}

// Accepts 1 to 32 ASCII letters, digits or underscores. Ids are joined into texts with commas and
// semicolons, so an id holding a separator would split wrongly.
bool CueDatasProxy::isPlainCueId(const std::string& id) {
    if (id.empty() || id.size() > 32) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

void CueDatasProxy::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        ModelLog::error(line);
}

platform::TimerService& CueDatasProxy::timers() const {
    return _env.timers ? *_env.timers : platform::MainLoop::instance().timers();
}

// ---------------------------------------------------------------- the default cue

void CueDatasProxy::setDefaultCueVo(const std::vector<pugi::xml_node>& cue0) {
    using X = ConfigXml;
    pugi::xml_node n = cue0.empty() ? pugi::xml_node() : cue0.front();
    Cue c;
    std::string id = X::text(n, "", "productId");
    // An absent productId keeps the id a fresh Cue starts with, whereas absent numbers become 0.
    // An empty node list behaves the same through the null node.
    if (!id.empty()) c.productId = id;
    c.type = X::integer(n, "", "type");
    c.gLen = X::integer(n, "", "gLen");
    c.tLen = X::integer(n, "", "tLen");
    c.aim = X::integer(n, "", "aim");
    c.spin = X::integer(n, "", "spin");
    c.power = X::integer(n, "", "power");
    c.charge = X::integer(n, "", "charge");
    _default = c;
    if (_catalogue.count(DEFAULT_CUE_ID)) _catalogue[DEFAULT_CUE_ID] = defaultCueShopItemVo();
}

void CueDatasProxy::updateDefaultCueFromServer(const std::string& text) {
    if (text.empty()) return;
    auto f = split(text, ',');
    if (f.size() < 6) {
        logError("CueDatasProxy.updateDefaultCueFromServer: not six fields");
        return;
    }
    // All five numbers are parsed before the first is stored, so a bad field leaves the default
    // cue as it was. The first field is not read: v[0] comes from f[1].
    std::optional<int32_t> v[5];
    for (int i = 0; i < 5; ++i) {
        v[i] = toInt(f[static_cast<size_t>(i) + 1]);
        if (!v[i]) {
            logError("CueDatasProxy.updateDefaultCueFromServer: field " + std::to_string(i + 2) +
                     " not a number");
            return;
        }
    }
    _default.gLen = *v[0];
    _default.tLen = *v[1];
    _default.aim = *v[2];
    _default.spin = *v[3];
    _default.power = *v[4];
    if (_catalogue.count(DEFAULT_CUE_ID)) _catalogue[DEFAULT_CUE_ID] = defaultCueShopItemVo();
}

CueShopItemVoPtr CueDatasProxy::defaultCueShopItemVo() const {
    auto r = std::make_shared<CueShopItemVo>();
    r->productId = _default.productId;
    r->type = _default.type;
    r->value = 1;
    r->glen = _default.gLen;
    r->tlen = _default.tLen;
    r->aim = _default.aim;
    r->spin = _default.spin;
    r->power = _default.power;
    r->charge = _default.charge;
    return r;
}

uint32_t CueDatasProxy::defaultMaxPow() const {
    // A base of 100 plus 5 for each point of power: power 4 gives 120.
    return static_cast<uint32_t>(_default.power * 5 + 100);
}

// ---------------------------------------------------------------- the store

RemoteValue CueDatasProxy::load(const std::string& key) const {
    return _env.getUserConfig ? _env.getUserConfig(key) : RemoteValue();
}

void CueDatasProxy::save(const std::string& key, const RemoteValue& v) const {
    if (_env.setUserConfig) _env.setUserConfig(key, v);
}

std::map<std::string, int32_t> CueDatasProxy::loadIntMap(const std::string& key) const {
    std::map<std::string, int32_t> out;
    RemoteValue v = load(key);
    if (v.type() != RemoteValue::Type::Object || !v.asObject()) return out;
    const auto& o = *v.asObject();
    // Sealed members are read first, so on a duplicate key the dynamic value wins. Entries with a
    // bad id or a value that is no number are dropped without a log.
    for (const auto* members : {&o.sealed, &o.dynamicMembers})
        for (const auto& [k, val] : *members) {
            auto n = numberOf(val);
            if (n && isPlainCueId(k)) out[k] = *n;
        }
    return out;
}

void CueDatasProxy::saveIntMap(const std::string& key, const std::map<std::string, int32_t>& m) const {
    auto o = platform::makeAmfObject();
    o->dynamic = true;
    for (const auto& [k, v] : m) o->dynamicMembers.emplace_back(k, RemoteValue(v));
    save(key, RemoteValue(o));
}

void CueDatasProxy::saveAll() {
    saveIntMap(CUE_USED, _used);
    saveIntMap(CUE_HAVE, _have);
    save(CUE_SELECTED, _selected ? RemoteValue(*_selected) : RemoteValue());
    auto o = platform::makeAmfObject();
    o->dynamic = true;
    // Lists the cues with automatic repair switched off, as the text "1"; initFromLocal gets the
    // number 1 back through numberOf.
    for (const auto& id : _autoFixOff) o->dynamicMembers.emplace_back(id, RemoteValue(std::string("1")));
    save(CUE_SET_AUTO_FIX, RemoteValue(o));
}

std::vector<SyncDatasVoPtr> CueDatasProxy::loadPending() const {
    std::vector<SyncDatasVoPtr> out;
    for (const auto& item : remoteListItems(load(CUE_SYNCED)))
        if (auto s = SyncDatasVo::fromAmf(item)) out.push_back(s);
    return out;
}

void CueDatasProxy::savePending(const std::vector<SyncDatasVoPtr>& list) const {
    std::vector<RemoteValue> items;
    for (const auto& s : list) items.push_back(s->toAmf(true));
    save(CUE_SYNCED, makeRemoteList(std::move(items)));
}

void CueDatasProxy::storePending(SyncDatasVoPtr record) {
    // The hash must exist before storing, as clearSyncDatas finds the record by it; an existing
    // one is kept so that records held by callers still match.
    if (!record->hasHash()) record->initHash();
    auto list = loadPending();
    list.push_back(std::move(record));
    savePending(list);
}

SyncDatasVoPtr CueDatasProxy::makeRecord(int type, const std::string& datas) const {
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType = type;
    r->datas = RemoteValue(datas);
    r->initHash();
    return r;
}

// ---------------------------------------------------------------- the inventory

void CueDatasProxy::initFromLocal() {
    _loaded = true;
    _have = loadIntMap(CUE_HAVE);
    _owned.clear();
    for (const auto& [id, n] : _have) {
        (void)n;
        _owned.push_back(id);
    }
    _autoFixOff.clear();
    for (const auto& [id, n] : loadIntMap(CUE_SET_AUTO_FIX)) {
        if (n == 1) _autoFixOff.insert(id);
    }
    RemoteValue sel = load(CUE_SELECTED);
    if (sel.type() == RemoteValue::Type::String && isPlainCueId(sel.asString()))
        _selected = sel.asString();
    else
        _selected = DEFAULT_CUE_ID;
    _used = loadIntMap(CUE_USED);
    // The default cue is owned even when the store does not list it. No _have entry is made for
    // it, so getCueLeftCount answers -1 unless a count was stored.
    if (!contains(_owned, DEFAULT_CUE_ID)) _owned.push_back(DEFAULT_CUE_ID);
    _catalogue[DEFAULT_CUE_ID] = defaultCueShopItemVo();
}

// Applies one entry of the server text: a code, a cue id, then arguments that depend on the code.
// Needs at least one field in f. Entries act in text order, so a later one can override or lower
// what an earlier one set.
void CueDatasProxy::applyEntry(const std::vector<std::string>& f) {
    auto code = toInt(f[0]);
    if (!code || code < TYPE_HAVE || code > TYPE_SET_SELECTED) return;  // unknown codes are skipped
    if (f.size() < 2 || !isPlainCueId(f[1])) {
        logError("CueDatasProxy: a cue entry without a cue id");
        return;
    }
    const std::string& id = f[1];
    auto number = [&](size_t i) -> std::optional<int32_t> {
        return i < f.size() ? toInt(f[i]) : std::nullopt;
    };
    switch (*code) {
        case TYPE_HAVE: {
            auto n = number(2);
            if (!n) {
                logError("CueDatasProxy: code 1 of " + id + " without charges");
                return;
            }
            _have[id] = std::max(0, *n);
            // The flag is inverted: "1" puts the cue in the set with repair off, anything else or
            // a missing field takes it out.
            if (f.size() > 3 && f[3] == "1")
                _autoFixOff.insert(id);
            else
                _autoFixOff.erase(id);
            if (!contains(_owned, id)) _owned.push_back(id);
            break;
        }
        case TYPE_USE: {
            auto it = _have.find(id);
            if (it == _have.end()) return;
            auto n = number(2);
            if (!n || *n < 0) {
                logError("CueDatasProxy: code 2 of " + id + " that cannot be applied");
                return;
            }
            // Both numbers are at least 0 here, so the subtraction cannot overflow; 3 charges less
            // 5 end at 0.
            it->second = std::max(0, it->second - *n);
            break;
        }
        case TYPE_FIX_IN_AUTO:
        case TYPE_FIX_IN_SHOP: {
            auto n = number(2);
            if (!n) {
                logError("CueDatasProxy: code " + f[0] + " of " + id + " without charges");
                return;
            }
            _have[id] = std::max(0, *n);
            break;
        }
        case TYPE_SET_AUTO_FIX:
            if (f.size() > 2 && f[2] == "1")
                _autoFixOff.insert(id);
            else
                _autoFixOff.erase(id);
            break;
        case TYPE_SET_SELECTED:
            // Ownership is not tested here, because the entry granting the cue may still follow;
            // updateCueDatas has it checked after the whole text.
            _selected = id;
            break;
    }
}

// Replaces the inventory with the one in the server text, entries being split at semicolons and
// their fields at commas. With an empty text the default cue is the one owned cue. The stored
// selection stays unless an entry changes it.
void CueDatasProxy::updateCueDatas(const std::string& text) {
    _loaded = true;
    _have.clear();
    _autoFixOff.clear();
    _owned.clear();
    _selected.reset();
    RemoteValue sel = load(CUE_SELECTED);
    if (sel.type() == RemoteValue::Type::String && isPlainCueId(sel.asString())) _selected = sel.asString();
    const std::optional<std::string> before = _selected;
    _used = loadIntMap(CUE_USED);

    if (!text.empty()) {
        for (const auto& entry : split(text, ';')) {
            if (entry.empty()) continue;
            applyEntry(split(entry, ','));
        }
        // Strokes still in _used have not gone into a record yet, so they are taken off the
        // server's count: 10 charges with 3 such strokes become 7.
        for (auto& [id, n] : _have) {
            auto u = _used.find(id);
            if (u != _used.end() && u->second > 0) n = std::max(0, n - u->second);
        }
    }
    if (!contains(_owned, DEFAULT_CUE_ID)) _owned.insert(_owned.begin(), DEFAULT_CUE_ID);
    _catalogue[DEFAULT_CUE_ID] = defaultCueShopItemVo();
    if (!_selected) _selected = DEFAULT_CUE_ID;
    // A choice the server text made is checked like any other: an owned cue with charges is
    // announced and reported back, anything else falls back to the default cue.
    if (_selected != before) changeCue(*_selected, true);
    // Saved after the subtraction, so CUE_HAVE holds reduced counts and initFromLocal can take
    // them without subtracting CUE_USED again.
    saveAll();
    fetchMissing();
}

void CueDatasProxy::useCurrCue() {
    const std::string id = selectedId();
    // The default cue has no charges to spend, so its strokes are neither counted nor reported.
    if (id == DEFAULT_CUE_ID) return;
    auto have = _have.find(id);
    if (have == _have.end()) {
        logError("CueDatasProxy.useCurrCue: the selected " + id + " is not owned");
        return;
    }
    _used[id] += 1;
    int32_t& left = have->second;
    left -= 1;
    if (left < 0) {
        left = 0;
        logError("CueDatasProxy.useCurrCue: " + id + " had no charge left");
    }
    saveIntMap(CUE_USED, _used);
    saveIntMap(CUE_HAVE, _have);
    if (left > 0) return;

    bool repaired = false;
    auto rec = getCueShopItemVo(id);
    // Repair needs a catalogue record that allows it, automatic repair not switched off, and
    // enough of the currency fixType names: 1 is paid in diamonds, 2 in coins. A cue without a
    // record goes to the fallback below.
    if (rec && rec->canFix && !_autoFixOff.count(id) && rec->fixVal >= 0) {
        if (rec->fixType == 1 && _env.diamonds && _env.diamonds() >= rec->fixVal) {
            if (_env.changeDiamonds) _env.changeDiamonds(-rec->fixVal);
            repaired = true;
        } else if (rec->fixType == 2 && _env.coins && _env.coins() >= rec->fixVal) {
            if (_env.changeSelfCoin) _env.changeSelfCoin(-rec->fixVal);
            repaired = true;
        }
    }
    if (repaired) {
        auto fix = makeRecord(SC::SYNC_TYPE_CUE_FIX_IN_AUTO, id);
        // Called before the repair is stored, so the strokes so far become a use record ahead of
        // it, both in the store and in the list sent. In the other order the refilled count would
        // be followed by strokes made before it.
        auto list = getSyncDatas(true);
        list.push_back(fix);
        storePending(fix);
        _have[id] = std::max(0, rec->charge);
        saveIntMap(CUE_HAVE, _have);
        if (_env.addSyncDatas) _env.addSyncDatas(list);
        return;
    }
    // Cancelling first keeps a single fallback pending, however many strokes follow with the empty
    // cue. The change is forced when it fires, so a running stroke does not block it.
    timers().cancel(_fallBackTimer);
    _fallBackTimer = timers().setTimeout(FALL_BACK_MS, [this] {
        _fallBackTimer = 0;
        changeCue(DEFAULT_CUE_ID, true);
    });
}

// Settles on id if it is the default cue or has charges left, and on the default cue otherwise.
// The result tells changeCue whether to store and announce the choice.
bool CueDatasProxy::select(const std::string& id) {
    std::string next = DEFAULT_CUE_ID;
    auto it = _have.find(id);
    if (id != DEFAULT_CUE_ID && it != _have.end() && it->second > 0) next = id;
    if (id == DEFAULT_CUE_ID) next = DEFAULT_CUE_ID;
    // An id with an inventory entry counts as a change even when already selected, so choosing it
    // again stores and announces it again.
    const bool change = !_selected || next != *_selected || it != _have.end();
    // Assigned last, because id may refer to the string inside _selected, as in the call from
    // updateCueDatas.
    if (change) _selected = next;
    return change;
}

// Unless forced, a change is refused while the player's own stroke runs. After select the code
// reads *_selected and not id, since a cue without charges has been replaced by the default.
void CueDatasProxy::changeCue(const std::string& id, bool force) {
    if (!force && _env.ownStrokeRunning && _env.ownStrokeRunning()) return;
    if (!select(id)) return;
    save(CUE_SELECTED, RemoteValue(*_selected));
    storePending(makeRecord(SC::SYNC_TYPE_CUE_SET_SELECTED, *_selected));
    announceSelection();
}

void CueDatasProxy::announceSelection() {
    const std::string id = *_selected;
    sendNotification(F::UPDATE_SELF_CUB, id);
    if (_env.guideBallPosition) {
        if (auto p = _env.guideBallPosition())
            sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION, common::Vector2D(p->x + 1, p->y));
    }
    if (_env.onlineNormalGame && _env.onlineNormalGame()) {
        if (_env.postNow) _env.postNow();
        if (_env.sendChangeCue) _env.sendChangeCue(id);
    }
}

int32_t CueDatasProxy::getCueLeftCount(const std::string& id) const {
    auto it = _have.find(id);
    return it == _have.end() ? -1 : it->second;
}

bool CueDatasProxy::getCueAutoFix(const std::string& id) const {
    return !_autoFixOff.count(id);
}

std::string CueDatasProxy::selectedId() {
    if (!_selected) _selected = DEFAULT_CUE_ID;
    return *_selected;
}

// ---------------------------------------------------------------- the catalogue

CueShopItemVoPtr CueDatasProxy::getCueShopItemVo(const std::string& id) const {
    auto it = _catalogue.find(id);
    return it == _catalogue.end() ? nullptr : it->second;
}

// Takes records into the catalogue, drops owned cues that are used up for good, and ends by asking
// for the owned list. A record with a known id replaces the old one.
void CueDatasProxy::setCueShopItmeVos(const std::vector<CueShopItemVoPtr>& records) {
    for (const auto& r : records) {
        if (!r) continue;
        if (!isPlainCueId(r->productId)) {
            logError("CueDatasProxy: a cue record without a plain id is left out");
            continue;
        }
        _catalogue[r->productId] = r;
        if (r->productId == DEFAULT_CUE_ID) {
            _default.productId = r->productId;
            _default.type = r->type;
            _default.gLen = r->glen;
            _default.tLen = r->tlen;
            _default.aim = r->aim;
            _default.spin = r->spin;
            _default.power = r->power;
            _default.charge = r->charge;
        }
    }
    // Runs from the back, so erasing an element does not shift those still to be visited.
    for (size_t i = _owned.size(); i-- > 0;) {
        const std::string id = _owned[i];
        if (id == DEFAULT_CUE_ID) continue;
        auto rec = getCueShopItemVo(id);
        // Without a record it is unknown whether the cue can be repaired, so it stays; with one,
        // it goes when it is beyond repair and has no charges left.
        if (!rec || rec->canFix || getCueLeftCount(id) > 0) continue;
        _have.erase(id);
        _autoFixOff.erase(id);
        _owned.erase(_owned.begin() + static_cast<std::ptrdiff_t>(i));
        if (_selected && *_selected == id) changeCue(DEFAULT_CUE_ID, false);
    }
    getOwnCueShopItemVos();
}

std::vector<std::string> CueDatasProxy::missingIds() const {
    std::vector<std::string> out;
    for (const auto& id : _owned)
        if (!_catalogue.count(id)) out.push_back(id);
    return out;
}

void CueDatasProxy::fetchMissing() {
    auto ids = missingIds();
    // One request runs at a time; the callbacks clear _fetching first, since the work they start
    // may lead here again.
    if (ids.empty() || _fetching) return;
    if (!_env.fetchCues) {
        if (_ownRequested) answerOwned();
        return;
    }
    _fetching = true;
    _env.fetchCues(
        ids,
        [this, ids](std::vector<CueShopItemVoPtr> records) {
            _fetching = false;
            records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
            if (records.empty()) {
                logError("CueDatasProxy: the cue records asked for did not come");
                if (_ownRequested) answerOwned();
                return;
            }
            // Ids the answer left out are not asked for again: the owned list is answered
            // without them rather than never.
            _answerAsIs = true;
            // This call ends in getOwnCueShopItemVos, which would start another fetch for ids
            // still missing if _answerAsIs were not set around it.
            setCueShopItmeVos(records);
            _answerAsIs = false;
        },
        [this] {
            _fetching = false;
            logError("CueDatasProxy: fetching cue records failed");
            if (_ownRequested) answerOwned();
        });
}

void CueDatasProxy::getOwnCueShopItemVos() {
    _ownRequested = true;
    // While records are missing the answer is put off: _ownRequested stays set, and the fetch
    // callbacks lead to answerOwned on success and failure alike.
    if (!_answerAsIs && !missingIds().empty() && _env.fetchCues) {
        if (!_fetching) fetchMissing();
        return;
    }
    answerOwned();
}

void CueDatasProxy::answerOwned() {
    _ownRequested = false;
    std::vector<CueShopItemVoPtr> out;
    for (const auto& id : _owned)
        if (auto r = getCueShopItemVo(id)) out.push_back(r);
    if (out.empty()) out.push_back(defaultCueShopItemVo());
    sendNotification(F::CUE_GET_OWN_SHOPE_VO_SUCCESS, out);
}

// Reads an opponent's cue from an id and eleven numbers, and gives no value unless all twelve
// fields pass. The array v is shifted by one against f: f[3] lands in v[2] and becomes glen.
std::optional<CueShopItemVo> CueDatasProxy::readSocketCueText(const std::string& text) {
    auto f = split(text, ',');
    if (f.size() != 12 || !isPlainCueId(f[0])) return std::nullopt;
    int32_t v[11] = {};
    for (size_t i = 1; i < 12; ++i) {
        auto n = toInt(f[i]);
        if (!n || *n < 0 || *n > MAX_SOCKET_FIELD) return std::nullopt;
        v[i - 1] = *n;
    }
    CueShopItemVo c;
    c.type = 7;
    c.value = 1;
    c.productId = f[0];
    c.priceD = v[0];
    c.priceG = v[1];
    c.glen = v[2];
    c.tlen = v[3];
    c.canFix = f[5] == "1";
    c.fixType = v[5];
    c.fixVal = v[6];
    c.aim = v[7];
    c.spin = v[8];
    c.power = v[9];
    c.charge = v[10];
    return c;
}

bool CueDatasProxy::addCueShopItemVoAtSocket(const std::string& text) {
    auto c = readSocketCueText(text);
    if (!c) {
        logError("CueDatasProxy: an opponent's cue text that is not twelve counts");
        return false;
    }
    addCueShopItemVoAtSocket(*c);
    return true;
}

void CueDatasProxy::addCueShopItemVoAtSocket(const CueShopItemVo& record) {
    if (!isPlainCueId(record.productId)) return;
    // Opponents' cues have a map of their own, so their numbers cannot overwrite the catalogue
    // record of the same id.
    _socketCues[record.productId] = std::make_shared<CueShopItemVo>(record);
}

CueShopItemVoPtr CueDatasProxy::getSocketCueShopItemVo(const std::string& id) const {
    auto it = _socketCues.find(id);
    return it == _socketCues.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- automatic-repair choices

void CueDatasProxy::setTmpAutoFix(const std::string& id, bool on) {
    // The wanted state is kept per cue, so a page change does not lose it; going back to the
    // stored state is no change at all.
    if (on == getCueAutoFix(id))
        _tmpAutoFix.erase(id);
    else
        _tmpAutoFix[id] = on;
}

bool CueDatasProxy::wantedAutoFix(const std::string& id) const {
    auto it = _tmpAutoFix.find(id);
    return it != _tmpAutoFix.end() ? it->second : getCueAutoFix(id);
}

void CueDatasProxy::saveSetAutoFixVals() {
    if (_tmpAutoFix.empty()) return;
    auto choices = std::move(_tmpAutoFix);
    _tmpAutoFix.clear();
    for (const auto& [id, on] : choices) {
        if (on)
            _autoFixOff.erase(id);
        else
            _autoFixOff.insert(id);
    }
    auto o = platform::makeAmfObject();
    o->dynamic = true;
    for (const auto& id : _autoFixOff) o->dynamicMembers.emplace_back(id, RemoteValue(std::string("1")));
    save(CUE_SET_AUTO_FIX, RemoteValue(o));
    // One record per changed cue, with the inverted flag: switching repair on for a1 stores
    // "a1,0", switching it off "a1,1".
    for (const auto& [id, on] : choices)
        storePending(makeRecord(SC::SYNC_TYPE_CUE_SET_AUTO_FIX, id + "," + (on ? "0" : "1")));
}

// ---------------------------------------------------------------- cue sync records

std::vector<SyncDatasVoPtr> CueDatasProxy::getSyncDatas(bool withCurrUsed) {
    auto list = loadPending();
    if (!withCurrUsed) return list;
    // Asked before the inventory was read (a log-in collects records first): the stored strokes
    // are reported, not overwritten by an empty count.
    if (!_loaded) {
        _used = loadIntMap(CUE_USED);
        _loaded = true;
    }
    std::string text;
    for (const auto& [id, n] : _used) {
        if (n <= 0) continue;
        if (!text.empty()) text += ";";
        text += id + "," + std::to_string(n);
    }
    // The counts have moved into one text such as "a1,3;b2,1"; emptying and saving _used keeps the
    // next call from reporting the same strokes again.
    _used.clear();
    saveIntMap(CUE_USED, _used);
    if (!text.empty()) {
        auto use = makeRecord(SC::SYNC_TYPE_CUE_USE, text);
        list.push_back(use);
        storePending(use);
    }
    return list;
}

// Takes the given records out of the store. Other record types are passed over, so a mixed list
// may be handed in, and a hash that is not found is ignored.
void CueDatasProxy::clearSyncDatas(const std::vector<SyncDatasVoPtr>& records) {
    auto list = loadPending();
    if (list.empty()) return;
    bool changed = false;
    for (const auto& r : records) {
        if (list.empty()) break;
        if (!r) continue;
        const int t = r->dataType;
        if (t != SC::SYNC_TYPE_CUE_USE && t != SC::SYNC_TYPE_CUE_FIX_IN_AUTO &&
            t != SC::SYNC_TYPE_CUE_SET_AUTO_FIX && t != SC::SYNC_TYPE_CUE_SET_SELECTED)
            continue;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const SyncDatasVoPtr& p) { return p->hash() == r->hash(); });
        if (it != list.end()) {
            list.erase(it);
            changed = true;
        }
    }
    if (changed) savePending(list);
}

}  // namespace billiard
