#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"
#include "platform/store/CredentialCipher.h"

struct sqlite3;

namespace platform {

struct StoreOptions {
    // Folder of the database file; empty: $ORVANTA_DATA_DIR, else $XDG_DATA_HOME/orvanta, else
    // ~/.local/share/orvanta.
    std::filesystem::path dataDir;
    std::string fileName = "stores.sqlite";
    // Key file of the credential key; empty: $ORVANTA_KEY_FILE, else $XDG_CONFIG_HOME/orvanta/store.key,
    // else ~/.config/orvanta/store.key (outside the data folder, so a copied database holds no key).
    std::filesystem::path keyFile;
    // Replaces the key file (tests).
    std::shared_ptr<StoreKeySource> keySource;
};

std::filesystem::path resolveStoreDataDir(const StoreOptions& options);
std::filesystem::path resolveStoreKeyFile(const StoreOptions& options);

class SharedStore;

// One SQLite file holding every named store: one row per store and key, the value AMF3-encoded,
// credential keys sealed with AES-256-GCM.
class StoreDatabase : public std::enable_shared_from_this<StoreDatabase> {
  public:
    // The file of the options, taken for this run: null (with the reason) when it is not a sound
    // database, another process holds its lock, or a write cannot reach it; the file is then left
    // as it was, and so are the other process's journal files.
    static std::shared_ptr<StoreDatabase> open(const StoreOptions& options, std::string* error = nullptr);
    // A database that lasts for this run only (a store that cannot be opened); null only when out
    // of memory. Nothing is sealed: nothing is kept at rest.
    static std::shared_ptr<StoreDatabase> openInMemory();
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // The named store, loaded on first request and then the same object.
    std::shared_ptr<SharedStore> store(const std::string& name);

    // Keys whose values are sealed at rest, in every store.
    void setProtectedKeys(std::set<std::string> keys) { _protected = std::move(keys); }
    bool isProtected(const std::string& key) const { return _protected.count(key) != 0; }

    const std::filesystem::path& path() const { return _path; }
    bool inMemory() const { return _inMemory; }
    // What open found and mended, for the log (an empty file made anew), or "".
    const std::string& openNote() const { return _openNote; }
    // Refuses every write from now on (diagnostics, and tests of failed writes).
    bool setQueryOnly(bool on);

    // Error lines go here (default: standard error).
    void setLogger(std::function<void(const std::string&)> log) { _log = std::move(log); }

    // Runs writes so that every store write they make, in any store of this database, reaches the
    // file in one transaction: all of them or none, also when the process dies half-way. Inside,
    // a set that returns true is part of that transaction. True when it committed; otherwise
    // (with the reason) every value the writes set stays visible and pending, and is written by
    // the next write of its store that succeeds. A call inside another joins it and answers true.
    bool writeTogether(const std::function<void()>& writes, std::string* error = nullptr);
    bool writingTogether() const { return _batch.open; }

  private:
    friend class SharedStore;
    StoreDatabase() = default;
    struct Row {
        std::vector<uint8_t> value;
        bool sealed = false;
    };
    std::map<std::string, Row> loadRows(const std::string& store, std::string* error);
    // Reads the store's rows into it; keys it already holds keep their newer values. False when
    // the rows could not be read.
    bool load(SharedStore& s);
    // Writes the store's pending changes in one transaction (inside writeTogether: into its
    // transaction); none = delete. True when they are in. A credential that cannot be sealed is
    // left out and named in unsealed.
    bool commit(SharedStore& s, std::string* error, std::set<std::string>* unsealed);
    bool writeChanges(const std::string& store, const std::map<std::string, std::optional<AmfValue>>& changes,
                      std::string* error, std::set<std::string>* unsealed);
    void log(const std::string& line) const;
    void beginTogether();
    bool endTogether(std::string* error);
    // Moves the write-ahead log into the database file and empties the log file.
    bool checkpoint(std::string* error);

    sqlite3* _db = nullptr;
    std::filesystem::path _path;
    std::shared_ptr<StoreKeySource> _keys;
    std::set<std::string> _protected;
    std::map<std::string, std::weak_ptr<SharedStore>> _stores;
    std::function<void(const std::string&)> _log;
    bool _inMemory = false;
    std::string _openNote;

    // The open writeTogether call: its transaction, and what each store wrote into it, so a
    // transaction that does not commit can hand the values back to their stores as pending.
    struct Batch {
        bool open = false;
        bool inTransaction = false;  // false: the transaction could not begin, writes wait
        bool failed = false;
        std::string error;
        bool checkpointAfter = false;
        std::map<std::shared_ptr<SharedStore>, std::map<std::string, std::optional<AmfValue>>> written;
        std::vector<std::string> closedStores;
    };
    Batch _batch;
};

// A named store of typed values. Reads come from memory; every set writes the store's pending
// changes in one committed transaction before it returns. When that write fails the new value
// stays visible and stays pending, so the next write that succeeds stores it too.
class SharedStore : public std::enable_shared_from_this<SharedStore> {
  public:
    // What is still pending gets one last write; what even that cannot store is logged by key.
    ~SharedStore();
    SharedStore(const SharedStore&) = delete;
    SharedStore& operator=(const SharedStore&) = delete;

    const std::string& name() const { return _name; }

    // None when absent.
    std::optional<AmfValue> get(const std::string& key);
    // False while the stored rows could not be read (tried again at each read); what this run
    // set is still answered then, and sets still store their keys.
    bool readable();
    // None (or a null value) makes the key absent. False, with the reason, when storing failed.
    bool set(const std::string& key, std::optional<AmfValue> value, std::string* error = nullptr);
    // Writes what is pending; true when nothing is left pending (inside StoreDatabase::writeTogether:
    // when it is all in that transaction).
    bool flush(std::string* error = nullptr);
    bool hasPending() const { return !_pending.empty(); }
    std::vector<std::string> keys() const;

  private:
    friend class StoreDatabase;
    SharedStore(std::shared_ptr<StoreDatabase> db, std::string name)
        : _db(std::move(db)), _name(std::move(name)) {}

    std::shared_ptr<StoreDatabase> _db;
    std::string _name;
    std::map<std::string, AmfValue> _values;
    std::map<std::string, std::optional<AmfValue>> _pending;
    std::set<std::string> _plainCredentials;  // found in the clear; sealed at first read
    bool _loaded = false;
};

}  // namespace platform
