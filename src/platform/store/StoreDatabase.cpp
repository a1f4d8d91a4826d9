#include "platform/store/StoreDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>

#include "platform/amf/Amf3Codec.h"
#include "platform/core/LogText.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path envPath(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path();
}

fs::path homeDir(const char* xdg, const char* fallback) {
    if (auto x = envPath(xdg); !x.empty()) return x / "orvanta";
    if (auto h = envPath("HOME"); !h.empty()) return h / fallback / "orvanta";
    return fs::path(".orvanta");
}

std::string context(const std::string& store, const std::string& key) {
    return store + '\0' + key;
}

// Store names are user ids from the server and keys come from the file: cut in log lines.
std::string cut(const std::string& outside) {
    return LogText::cut(outside);
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace

fs::path resolveStoreDataDir(const StoreOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (auto d = envPath("ORVANTA_DATA_DIR"); !d.empty()) return d;
    return homeDir("XDG_DATA_HOME", ".local/share");
}

fs::path resolveStoreKeyFile(const StoreOptions& o) {
    if (!o.keyFile.empty()) return o.keyFile;
    if (auto k = envPath("ORVANTA_KEY_FILE"); !k.empty()) return k;
    return homeDir("XDG_CONFIG_HOME", ".config") / "store.key";
}

std::shared_ptr<StoreDatabase> StoreDatabase::open(const StoreOptions& options, std::string* error) {
    std::shared_ptr<StoreDatabase> db(new StoreDatabase());
    fs::path dir = resolveStoreDataDir(options);
    std::error_code ec;
    fs::create_directories(dir, ec);
    db->_path = dir / options.fileName;
    db->_keys =
        options.keySource ? options.keySource : std::make_shared<KeyFileSource>(resolveStoreKeyFile(options));
    int rc =
        sqlite3_open_v2(db->_path.c_str(), &db->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = "cannot open " + db->_path.string() + ": " + (db->_db ? sqlite3_errmsg(db->_db) : "");
        return nullptr;
    }
    ::chmod(db->_path.c_str(), 0600);
    // Another process holding the file waits the frame loop at most this long; a write that
    // times out stays pending and is written later.
    sqlite3_busy_timeout(db->_db, 250);
    // A commit reaches the file before set() returns without an fsync per write, so the frame loop
    // is not held up; deleted bytes are zeroed so a replaced plain token leaves no trace.
    sqlite3_exec(db->_db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA secure_delete = ON",
                 nullptr, nullptr, nullptr);
    char* msg = nullptr;
    rc = sqlite3_exec(
        db->_db,
        "CREATE TABLE IF NOT EXISTS kv (store TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
        " sealed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (store, key))",
        nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error) *error = std::string("cannot prepare ") + db->_path.string() + ": " + (msg ? msg : "");
        sqlite3_free(msg);
        return nullptr;
    }
    return db;
}

StoreDatabase::~StoreDatabase() {
    if (_db) sqlite3_close_v2(_db);
}

void StoreDatabase::log(const std::string& line) const {
    if (_log) {
        _log(line);
    } else {
        std::cerr << "[store] " << line << std::endl;
    }
}

bool StoreDatabase::setQueryOnly(bool on) {
    return sqlite3_exec(_db, on ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
}

std::map<std::string, StoreDatabase::Row> StoreDatabase::loadRows(const std::string& store,
                                                                  std::string* error) {
    std::map<std::string, Row> rows;
    Stmt st;
    if (sqlite3_prepare_v2(_db, "SELECT key, value, sealed FROM kv WHERE store = ?1", -1, &st.s, nullptr) !=
        SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(_db);
        return rows;
    }
    sqlite3_bind_text(st.s, 1, store.data(), int(store.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        const auto* v = static_cast<const uint8_t*>(sqlite3_column_blob(st.s, 1));
        int n = sqlite3_column_bytes(st.s, 1);
        Row r;
        if (v && n > 0) r.value.assign(v, v + n);
        r.sealed = sqlite3_column_int(st.s, 2) != 0;
        rows.emplace(k ? k : "", std::move(r));
    }
    if (rc != SQLITE_DONE) {
        // half a store read as all of it would let a reader write defaults over stored values
        if (error) *error = sqlite3_errmsg(_db);
        rows.clear();
    }
    return rows;
}

bool StoreDatabase::writeChanges(const std::string& store,
                                 const std::map<std::string, std::optional<AmfValue>>& changes,
                                 std::string* error, std::set<std::string>* unsealed) {
    Stmt put, del;
    if (sqlite3_prepare_v2(_db,
                           "INSERT OR REPLACE INTO kv (store, key, value, sealed) VALUES (?1, ?2, ?3, ?4)",
                           -1, &put.s, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE store = ?1 AND key = ?2", -1, &del.s, nullptr) !=
            SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(_db);
        return false;
    }
    for (const auto& [key, value] : changes) {
        sqlite3_stmt* s = value ? put.s : del.s;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, store.data(), int(store.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (value) {
            std::vector<uint8_t> bytes = encodeAmf3(*value);
            bool seal = isProtected(key);
            if (seal) {
                std::string why;
                auto k = _keys ? _keys->key(&why) : std::nullopt;
                auto sealed = k ? CredentialCipher::seal(*k, bytes, context(store, key)) : std::nullopt;
                if (!sealed) {
                    // never in the clear: this one waits, the others are written
                    unsealed->insert(key);
                    if (error) *error = "cannot seal " + key + (why.empty() ? "" : ": " + why);
                    continue;
                }
                bytes = std::move(*sealed);
            }
            sqlite3_bind_blob(s, 3, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 4, seal ? 1 : 0);
        }
        if (sqlite3_step(s) != SQLITE_DONE) {
            if (error) *error = sqlite3_errmsg(_db);
            return false;
        }
    }
    return true;
}

bool StoreDatabase::commit(SharedStore& st, std::string* error, std::set<std::string>* unsealed) {
    auto exec = [&](const char* sql) {
        return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    if (!_batch.open) {
        if (!exec("BEGIN IMMEDIATE")) {
            if (error) *error = sqlite3_errmsg(_db);
            return false;
        }
        if (!writeChanges(st._name, st._pending, error, unsealed) || !exec("COMMIT")) {
            if (error && error->empty()) *error = sqlite3_errmsg(_db);
            exec("ROLLBACK");
            return false;
        }
        return true;
    }
    // Inside writeTogether: once one write has failed the rest wait too, since the transaction
    // will not commit.
    if (!_batch.inTransaction || _batch.failed) {
        if (error) *error = _batch.error;
        return false;
    }
    if (!exec("SAVEPOINT store_write")) {
        _batch.failed = true;
        _batch.error = sqlite3_errmsg(_db);
        if (error) *error = _batch.error;
        return false;
    }
    std::string why;
    if (!writeChanges(st._name, st._pending, &why, unsealed)) {
        exec("ROLLBACK TO store_write");
        exec("RELEASE store_write");
        _batch.failed = true;
        _batch.error = why;
        if (error) *error = why;
        return false;
    }
    exec("RELEASE store_write");
    if (error && !why.empty()) *error = why;
    // The store is kept open until the transaction ends, to take its values back if it fails.
    // One that is closing now cannot be: its values are named if they are lost.
    auto self = st.weak_from_this().lock();
    if (!self) {
        _batch.closedStores.push_back(st._name);
        return true;
    }
    auto& written = _batch.written[self];
    for (const auto& [key, value] : st._pending) {
        if (!unsealed->count(key)) written[key] = value;
    }
    return true;
}

void StoreDatabase::beginTogether() {
    _batch = Batch{};
    _batch.open = true;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        _batch.inTransaction = true;
    } else {
        // every write waits as pending; the next successful write of each store takes them
        _batch.error = sqlite3_errmsg(_db);
    }
}

bool StoreDatabase::endTogether(std::string* error) {
    Batch b = std::move(_batch);
    _batch = Batch{};
    bool committed = false;
    if (b.inTransaction) {
        if (!b.failed) {
            committed = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!committed) b.error = sqlite3_errmsg(_db);
        }
        if (!committed) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (!committed) {
        if (error) *error = b.error.empty() ? std::string("not written") : b.error;
        // what the writes had put into the transaction is pending again; a newer value of the
        // same key, set after the failure, stays the one to write
        for (auto& [st, changes] : b.written) {
            for (auto& [key, value] : changes) st->_pending.try_emplace(key, std::move(value));
        }
        for (const auto& name : b.closedStores)
            log("store " + cut(name) +
                " closed during a write that did not commit; its last values are lost");
        return false;
    }
    if (b.checkpointAfter) {
        std::string why;
        if (!checkpoint(&why)) log("re-protected values may still be in the clear in the log file: " + why);
    }
    return true;
}

bool StoreDatabase::writeTogether(const std::function<void()>& writes, std::string* error) {
    if (_batch.open) {
        if (writes) writes();
        return true;
    }
    beginTogether();
    try {
        if (writes) writes();
    } catch (...) {
        endTogether(nullptr);
        throw;
    }
    return endTogether(error);
}

bool StoreDatabase::checkpoint(std::string* error) {
    // TRUNCATE copies every logged page into the database file and empties the log file, so the
    // pages that held the old value are overwritten in both.
    int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    if (error) *error = sqlite3_errmsg(_db);
    return false;
}

std::shared_ptr<SharedStore> StoreDatabase::store(const std::string& name) {
    if (auto it = _stores.find(name); it != _stores.end()) {
        if (auto s = it->second.lock()) return s;
    }
    std::shared_ptr<SharedStore> s(new SharedStore(shared_from_this(), name));
    load(*s);
    _stores[name] = s;
    return s;
}

bool StoreDatabase::load(SharedStore& s) {
    const std::string& name = s._name;
    std::string err;
    auto rows = loadRows(name, &err);
    if (!err.empty()) {
        log("cannot read store " + cut(name) + ": " + err);
        return false;
    }
    for (auto& [key, row] : rows) {
        // set during this run while the rows could not be read: the newer value stays
        if (s._values.count(key) || s._pending.count(key)) continue;
        std::vector<uint8_t> bytes = std::move(row.value);
        if (row.sealed) {
            std::string why;
            auto k = _keys ? _keys->key(&why) : std::nullopt;
            auto plain = k ? CredentialCipher::open(*k, bytes, context(name, key)) : std::nullopt;
            if (!plain) {
                log("cannot unseal " + cut(name) + "/" + cut(key) + (why.empty() ? "" : ": " + why));
                continue;
            }
            bytes = std::move(*plain);
        }
        std::string why;
        auto v = decodeAmf3(bytes, &why);
        if (!v) {
            log("dropping unreadable value " + cut(name) + "/" + cut(key) + ": " + cut(why));
            continue;
        }
        if (!row.sealed && isProtected(key)) s._plainCredentials.insert(key);
        s._values.emplace(key, std::move(*v));
    }
    s._loaded = true;
    return true;
}

SharedStore::~SharedStore() {
    if (_pending.empty()) return;
    std::string err;
    if (flush(&err)) return;
    std::string keys;
    for (const auto& [k, v] : _pending) keys += (keys.empty() ? "" : ", ") + k;
    _db->log("store " + cut(_name) + " closed with values that could not be written (" + cut(keys) +
             "): " + err);
}

bool SharedStore::readable() {
    if (!_loaded) _db->load(*this);
    return _loaded;
}

std::optional<AmfValue> SharedStore::get(const std::string& key) {
    readable();
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (_plainCredentials.erase(key)) {
        // an older store kept this credential in the clear: store it sealed now
        _pending[key] = it->second;
        std::string err;
        if (!flush(&err)) {
            _db->log("cannot re-protect " + cut(_name) + "/" + key + ": " + err);
        } else if (_db->writingTogether()) {
            _db->_batch.checkpointAfter = true;  // not inside a transaction
        } else if (!_db->checkpoint(&err)) {
            _db->log("re-protected " + cut(_name) + "/" + key +
                     " may still be in the clear in the log file: " + err);
        }
    }
    return it->second;
}

bool SharedStore::set(const std::string& key, std::optional<AmfValue> value, std::string* error) {
    if (value && value->isNone()) value.reset();
    if (value) {
        _values[key] = *value;
    } else {
        _values.erase(key);
    }
    _plainCredentials.erase(key);
    _pending[key] = std::move(value);
    return flush(error);
}

bool SharedStore::flush(std::string* error) {
    if (_pending.empty()) return true;
    std::string err;
    std::set<std::string> unsealed;
    if (!_db->commit(*this, &err, &unsealed)) {
        if (error) *error = err;
        return false;
    }
    // committed, except the values that could not be sealed
    for (auto it = _pending.begin(); it != _pending.end();) {
        it = unsealed.count(it->first) ? std::next(it) : _pending.erase(it);
    }
    if (!unsealed.empty() && error) *error = err;
    return unsealed.empty();
}

std::vector<std::string> SharedStore::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : _values) out.push_back(k);
    return out;
}

}  // namespace platform
