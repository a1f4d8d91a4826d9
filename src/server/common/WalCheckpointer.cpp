/*
 * Runs SQLite checkpoints on a background thread with a connection of its own. A commit on the
 * watched connection enters through onCommit(), which passes the log's size to committed(); that
 * marks the log dirty and wakes loop() once enough pages wait. The flags, the copied count and the
 * statistics are shared by both threads under one mutex, which the loop releases while its
 * checkpoint runs.
 */
#include "server/common/WalCheckpointer.h"

#include <sqlite3.h>

namespace server {

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(const std::filesystem::path& file, Settings settings,
                                                        std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open can still yield a handle that holds the error message, so it is closed
        // after the message is built.
        if (error) *error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    // NORMAL: the log is synced before its pages are copied and the file after, as for any
    // checkpoint; the commits themselves were never synced.
    char* msg = nullptr;
    if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error) *error = msg ? msg : "cannot set up the checkpoints";
        sqlite3_free(msg);
        sqlite3_close_v2(db);
        return nullptr;
    }
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db, settings));
}

// The thread starts in the body, after the members that loop() reads have been initialised.
WalCheckpointer::WalCheckpointer(sqlite3* own, Settings settings) : _db(own), _settings(settings) {
    _thread = std::thread([this] { loop(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    // The loop uses this connection, so it is closed after the join.
    sqlite3_close_v2(_db);
}

void WalCheckpointer::watch(sqlite3* requests) {
    // The hook replaces SQLite's auto-checkpoint, which would copy on the committing thread.
    sqlite3_wal_hook(requests, &WalCheckpointer::onCommit, this);
}

void WalCheckpointer::unwatch(sqlite3* requests) {
    sqlite3_wal_hook(requests, nullptr, nullptr);
}

int WalCheckpointer::onCommit(void* self, sqlite3* db, const char* schema, int pages) {
    auto* c = static_cast<WalCheckpointer*>(self);
    if (pages >= c->_settings.backstopPages) {
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        std::lock_guard lock(c->_mutex);
        ++c->_stats.backstopRuns;
    }
    c->committed(pages);
    return SQLITE_OK;
}

void WalCheckpointer::committed(int pages) {
    bool wake = false;
    {
        std::lock_guard lock(_mutex);
        _stats.lastLogPages = pages;
        _dirty = true;
        // Pages the last checkpoint left to copy; a log that started again from its beginning
        // holds only new ones.
        const int fresh = pages >= _copied ? pages - _copied : pages;
        // With startPages 1000 and 400 pages copied, a log of 1400 pages has 1000 fresh ones and
        // wakes the thread. While _due is set, later commits don't notify again.
        if (fresh >= _settings.startPages && !_due) wake = _due = true;
    }
    if (wake) _wake.notify_one();
}

WalCheckpointer::Stats WalCheckpointer::stats() const {
    std::lock_guard lock(_mutex);
    return _stats;
}

void WalCheckpointer::loop() {
    std::unique_lock lock(_mutex);
    while (!_stop) {
        _wake.wait_for(lock, _settings.every, [this] { return _stop || _due; });
        if (_stop) break;
        if (!_dirty) continue;
        // Cleared before the lock is released, so that a commit during the checkpoint sets them
        // again and gets another round.
        _due = _dirty = false;
        lock.unlock();
        int log = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
        lock.lock();
        ++_stats.runs;
        if (rc == SQLITE_OK) _copied = copied;
    }
}

}  // namespace server
