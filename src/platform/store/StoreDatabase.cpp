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

namespace {

// The data folder and the folders above it that are missing, each made for the user alone: it
// holds the stores, the configuration copies and the user's pictures.
void makePrivateDirs(const fs::path& dir) {
    std::error_code ec;
    if (dir.empty() || fs::exists(dir, ec)) return;
    makePrivateDirs(dir.parent_path());
    ::mkdir(dir.c_str(), 0700);
}

bool exec(sqlite3* db, const char* sql, std::string* why) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && why) *why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

std::string firstText(sqlite3* db, const char* sql) {
    Stmt st;
    if (sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr) != SQLITE_OK || sqlite3_step(st.s) != SQLITE_ROW)
        return {};
    const unsigned char* t = sqlite3_column_text(st.s, 0);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (store TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
    " sealed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (store, key))";

// Takes the file for this run: it must be a sound database, its write lock must be free, and a
// write must reach it. Nothing is changed when any of that fails.
bool takeStore(sqlite3* db, std::string* why) {
    if (!exec(db, "BEGIN IMMEDIATE", why)) {
        int rc = sqlite3_errcode(db);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) *why = "another process holds it (" + *why + ")";
        return false;
    }
    std::string check = firstText(db, "PRAGMA quick_check(1)");
    if (check != "ok") {
        *why = check.empty() ? std::string(sqlite3_errmsg(db)) : "damaged: " + check;
        exec(db, "ROLLBACK", nullptr);
        return false;
    }
    // the version cookie written back as it is: a write that must reach the disk
    std::string version = firstText(db, "PRAGMA user_version");
    std::string probe = "PRAGMA user_version = " + (version.empty() ? std::string("0") : version);
    if (!exec(db, kCreateTable, why) || !exec(db, probe.c_str(), why) || !exec(db, "COMMIT", why)) {
        exec(db, "ROLLBACK", nullptr);
        return false;
    }
    return true;
}

// Takes away a file the failed open made itself while it holds less than the smallest such file
// anybody could use, so another process's new file is never touched.
void removeIfMadeHere(const fs::path& path, bool existed, uintmax_t usable) {
    std::error_code ec;
    if (existed || !fs::is_regular_file(path, ec)) return;
    if (auto n = fs::file_size(path, ec); !ec && n < usable) fs::remove(path, ec);
}

}  // namespace

std::shared_ptr<StoreDatabase> StoreDatabase::open(const StoreOptions& options, std::string* error) {
    std::shared_ptr<StoreDatabase> db(new StoreDatabase());
    fs::path dir = resolveStoreDataDir(options);
    makePrivateDirs(dir);
    db->_path = dir / options.fileName;
    db->_keys =
        options.keySource ? options.keySource : std::make_shared<KeyFileSource>(resolveStoreKeyFile(options));
    std::error_code ec;
    const fs::path wal = db->_path.string() + "-wal", shm = db->_path.string() + "-shm";
    const bool existed = fs::exists(db->_path, ec), walExisted = fs::exists(wal, ec),
               shmExisted = fs::exists(shm, ec);
    const bool wasEmpty = existed && fs::is_regular_file(db->_path, ec) && fs::file_size(db->_path, ec) == 0;
    auto fail = [&](const std::string& why) -> std::shared_ptr<StoreDatabase> {
        if (error) *error = "cannot open " + db->_path.string() + ": " + why;
        if (db->_db) sqlite3_close_v2(db->_db);
        db->_db = nullptr;
        removeIfMadeHere(db->_path, existed, 1);
        removeIfMadeHere(wal, walExisted, 32);     // the log's header
        removeIfMadeHere(shm, shmExisted, 32768);  // one block of the log's index
        return nullptr;
    };
    int rc =
        sqlite3_open_v2(db->_path.c_str(), &db->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(db->_db ? sqlite3_errmsg(db->_db) : sqlite3_errstr(rc));
    // Closing a connection may move the log into the file and delete it; a log another process
    // keeps (its own locking) is not ours to touch, so that waits until the file is ours.
    sqlite3_db_config(db->_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another process holding the file waits the frame loop at most this long; a write that
    // times out stays pending and is written later.
    sqlite3_busy_timeout(db->_db, 250);
    std::string why;
    if (!takeStore(db->_db, &why)) return fail(why);
    // A commit reaches the file before set() returns without an fsync per write, so the frame loop
    // is not held up; deleted bytes are zeroed so a replaced plain token leaves no trace.
    if (firstText(db->_db, "PRAGMA journal_mode = WAL") != "wal")
        return fail(std::string("cannot keep a write-ahead log: ") + sqlite3_errmsg(db->_db));
    exec(db->_db, "PRAGMA synchronous = NORMAL; PRAGMA secure_delete = ON", nullptr);
    sqlite3_db_config(db->_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    ::chmod(db->_path.c_str(), 0600);
    if (wasEmpty)
        db->_openNote = "the store " + db->_path.string() + " was empty (zero length) and is made anew";
    return db;
}

std::shared_ptr<StoreDatabase> StoreDatabase::openInMemory() {
    std::shared_ptr<StoreDatabase> db(new StoreDatabase());
    db->_inMemory = true;
    db->_path = ":memory:";
    if (sqlite3_open_v2(":memory:", &db->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        !exec(db->_db, kCreateTable, nullptr))
        return nullptr;  // out of memory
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
            // nothing rests anywhere in a store kept in memory
            bool seal = !_inMemory && isProtected(key);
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
    if (_inMemory) return true;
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
        if (!row.sealed && !_inMemory && isProtected(key)) s._plainCredentials.insert(key);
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
