#include "server/lobby/LobbyDatabase.h"

#include <sqlite3.h>

namespace server {

namespace {

// Times are milliseconds since 1970; days are whole UTC days since 1970.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  user_id TEXT PRIMARY KEY,
  username TEXT NOT NULL,
  user_source INTEGER NOT NULL,
  coin INTEGER NOT NULL DEFAULT 0,
  diamond INTEGER NOT NULL DEFAULT 0,
  aim_golden INTEGER NOT NULL DEFAULT 0,
  aim_silver INTEGER NOT NULL DEFAULT 0,
  aim_bronze INTEGER NOT NULL DEFAULT 0,
  exp INTEGER NOT NULL DEFAULT 0,
  heart INTEGER NOT NULL DEFAULT 0,
  recover_heart_at INTEGER,
  normal_task_id INTEGER NOT NULL DEFAULT 1,
  normal_task_val INTEGER NOT NULL DEFAULT 0,
  daily_task_id INTEGER NOT NULL DEFAULT 1,
  daily_task_val INTEGER NOT NULL DEFAULT 0,
  daily_task_day INTEGER NOT NULL DEFAULT 0,
  cue_id TEXT NOT NULL DEFAULT 'cue0',
  collect_daily_at INTEGER,
  img_url TEXT NOT NULL DEFAULT '',
  chat_ver INTEGER NOT NULL DEFAULT 1,
  match_dest TEXT,
  match_ep TEXT,
  match_name TEXT,
  level_awarded INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS guest_devices (device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS social_accounts (
  network TEXT NOT NULL, network_id TEXT NOT NULL, user_id TEXT NOT NULL,
  PRIMARY KEY (network, network_id));
CREATE TABLE IF NOT EXISTS user_roles (user_id TEXT NOT NULL, role TEXT NOT NULL, PRIMARY KEY (user_id, role));
CREATE TABLE IF NOT EXISTS sessions (
  session_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, device_id TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL, superseded INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id);
CREATE TABLE IF NOT EXISTS sync_applied (
  user_id TEXT NOT NULL, hash TEXT NOT NULL, reply BLOB NOT NULL, applied_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, hash));
CREATE TABLE IF NOT EXISTS local_games (
  user_id TEXT NOT NULL, day INTEGER NOT NULL, played INTEGER NOT NULL, PRIMARY KEY (user_id, day));
CREATE TABLE IF NOT EXISTS game_results (
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, online INTEGER NOT NULL,
  room_type TEXT NOT NULL, won INTEGER NOT NULL, coins INTEGER NOT NULL, game_time INTEGER NOT NULL,
  score INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS results_by_user ON game_results (user_id, at);
CREATE TABLE IF NOT EXISTS cues (
  user_id TEXT NOT NULL, cue_id TEXT NOT NULL, charges INTEGER NOT NULL, auto_fix_off INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, cue_id));
CREATE TABLE IF NOT EXISTS shop_items (
  product_id TEXT PRIMARY KEY, position INTEGER NOT NULL, type INTEGER NOT NULL, value INTEGER NOT NULL,
  price TEXT NOT NULL DEFAULT '', price_d INTEGER NOT NULL DEFAULT 0, price_g INTEGER NOT NULL DEFAULT 0,
  price_s INTEGER NOT NULL DEFAULT 0, glen INTEGER NOT NULL DEFAULT 0, tlen INTEGER NOT NULL DEFAULT 0,
  can_fix INTEGER NOT NULL DEFAULT 0, fix_type INTEGER NOT NULL DEFAULT 0, fix_val INTEGER NOT NULL DEFAULT 0,
  aim INTEGER NOT NULL DEFAULT 0, spin INTEGER NOT NULL DEFAULT 0, power INTEGER NOT NULL DEFAULT 0,
  charge INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vs_friend_rooms (
  entry_code TEXT PRIMARY KEY, creator_id TEXT NOT NULL, match_name TEXT NOT NULL, request_id TEXT NOT NULL,
  day INTEGER NOT NULL, paid INTEGER NOT NULL, created_at INTEGER NOT NULL, open INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS session_activity (
  session_id TEXT PRIMARY KEY, last_at INTEGER NOT NULL, ended INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS call_counts (key TEXT NOT NULL, day INTEGER NOT NULL, n INTEGER NOT NULL,
  PRIMARY KEY (key, day));
CREATE TABLE IF NOT EXISTS review_watchers (review_id INTEGER NOT NULL, viewer_id TEXT NOT NULL,
  PRIMARY KEY (review_id, viewer_id));
CREATE TABLE IF NOT EXISTS matches (
  match_id INTEGER PRIMARY KEY AUTOINCREMENT, match_name TEXT NOT NULL, room_type TEXT NOT NULL,
  created_at INTEGER NOT NULL, paired_at INTEGER);
CREATE INDEX IF NOT EXISTS matches_by_name ON matches (match_name);
CREATE TABLE IF NOT EXISTS waiting_seats (
  match_id INTEGER PRIMARY KEY, room_type TEXT NOT NULL, user_id TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS match_marks (user_id TEXT PRIMARY KEY, match_id INTEGER NOT NULL, match_name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS match_bookings (
  match_key TEXT NOT NULL, game_no INTEGER NOT NULL, winner_id TEXT NOT NULL, loser_id TEXT NOT NULL,
  answer TEXT NOT NULL, booked_at INTEGER NOT NULL, PRIMARY KEY (match_key, game_no));
CREATE TABLE IF NOT EXISTS tricks (
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, trick_type INTEGER NOT NULL,
  trick_title TEXT NOT NULL DEFAULT '', trick_shot_title TEXT NOT NULL DEFAULT '', shot_limit INTEGER NOT NULL,
  review_type INTEGER NOT NULL DEFAULT 0, options TEXT NOT NULL DEFAULT '', state INTEGER NOT NULL DEFAULT 0,
  balls_str TEXT NOT NULL DEFAULT '', shots_str TEXT NOT NULL DEFAULT '', challenge INTEGER NOT NULL DEFAULT 0,
  finish INTEGER NOT NULL DEFAULT 0, rate INTEGER NOT NULL DEFAULT 0, rate_count INTEGER NOT NULL DEFAULT 0,
  updated_at INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS trick_announced (trick_id INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS trick_plays (
  user_id TEXT NOT NULL, trick_id INTEGER NOT NULL, finished INTEGER NOT NULL DEFAULT 0,
  rate INTEGER NOT NULL DEFAULT 0, bought INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, trick_id));
CREATE TABLE IF NOT EXISTS reviews (
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, review_type INTEGER NOT NULL,
  source_id INTEGER NOT NULL DEFAULT 0, oppo_id TEXT NOT NULL DEFAULT '', oppo_username TEXT NOT NULL DEFAULT '',
  oppo_img_url TEXT NOT NULL DEFAULT '', game_datas TEXT NOT NULL DEFAULT '', spec_datas TEXT NOT NULL DEFAULT '',
  hash TEXT NOT NULL DEFAULT '', status INTEGER NOT NULL DEFAULT 1, social_watch INTEGER NOT NULL DEFAULT 0,
  guest_watch INTEGER NOT NULL DEFAULT 0, watch_count INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS pending_awards (
  user_id TEXT NOT NULL, kind TEXT NOT NULL, item_type INTEGER NOT NULL, count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS invites (
  user_id TEXT NOT NULL, request_id TEXT NOT NULL, invited_id TEXT NOT NULL, at INTEGER NOT NULL,
  PRIMARY KEY (user_id, request_id, invited_id));
CREATE TABLE IF NOT EXISTS merges (
  guest_user_id TEXT PRIMARY KEY, social_user_id TEXT NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, kind TEXT NOT NULL, code INTEGER NOT NULL DEFAULT 0,
  text TEXT NOT NULL DEFAULT '', client_ver TEXT NOT NULL DEFAULT '', image BLOB, at INTEGER NOT NULL);
-- Indexes for the lookups of the calls that are not by primary key.
CREATE INDEX IF NOT EXISTS results_by_time ON game_results (at);
CREATE INDEX IF NOT EXISTS users_in_match ON users (match_name) WHERE match_name IS NOT NULL;
CREATE INDEX IF NOT EXISTS friend_rooms_by_creator ON vs_friend_rooms (creator_id, day);
CREATE INDEX IF NOT EXISTS friend_rooms_by_match ON vs_friend_rooms (match_name);
CREATE INDEX IF NOT EXISTS tricks_by_user ON tricks (user_id, state);
CREATE INDEX IF NOT EXISTS reviews_by_user ON reviews (user_id, review_type);
CREATE INDEX IF NOT EXISTS awards_by_user ON pending_awards (user_id, kind);
CREATE INDEX IF NOT EXISTS invites_by_invited ON invites (invited_id);
CREATE INDEX IF NOT EXISTS merges_by_social ON merges (social_user_id);
)sql";

}  // namespace

// The statements of kSchema all say IF NOT EXISTS, so opening an existing file keeps its data. For
// the same reason, a column added to a CREATE TABLE there does not reach a file that already has
// the table.
std::unique_ptr<LobbyDatabase> LobbyDatabase::open(const std::filesystem::path& file, std::string* error) {
    return openWith(file, kSchema, error);
}

std::unique_ptr<LobbyDatabase> LobbyDatabase::openWith(const std::filesystem::path& file, const char* schema,
                                                       std::string* error) {
    // The constructor is private, so std::make_unique cannot be used. Holding the object from the
    // start means the early returns below close whatever has been opened so far.
    std::unique_ptr<LobbyDatabase> db(new LobbyDatabase());
    // ":memory:" is SQLite's special name and not a path, so it needs no folder.
    if (file != ":memory:") {
        std::error_code ec;
        // The error code is not looked at: a folder that could not be made shows up as a failed
        // open just below. It also covers a bare file name, whose parent path is empty.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // No mutex of SQLite's own: one thread at a time uses the connection (the lobby's lock, the
    // match server's loop), as its statement cache requires anyway.
    if (sqlite3_open_v2(file.c_str(), &db->_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and the message is read
        // from it. The pointer is null when SQLite had no memory for one.
        if (error) *error = "cannot open " + file.string() + ": " + (db->_db ? sqlite3_errmsg(db->_db) : "");
        return nullptr;
    }
    // Another connection to the same file may hold a lock for a moment. SQLite then retries for up
    // to 2000 ms before a statement fails as busy.
    sqlite3_busy_timeout(db->_db, 2000);
    db->_statements = std::make_unique<SqlStatementCache>(db->_db);
    std::string why;
    // A log that was restarted is cut back to 64 MiB.
    if (!db->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON; "
                  "PRAGMA journal_size_limit = 67108864",
                  &why) ||
        !db->exec(schema, &why)) {
        if (error) *error = "cannot prepare " + file.string() + ": " + why;
        return nullptr;
    }
    // An in-memory database has no log file to copy, and a second connection to ":memory:" would
    // see a separate, empty database. So there is no checkpoint thread here, and checkpoints()
    // answers default statistics.
    if (file != ":memory:") {
        db->_checkpoints = WalCheckpointer::start(file, {}, &why);
        if (!db->_checkpoints) {
            if (error) *error = "cannot prepare " + file.string() + ": " + why;
            return nullptr;
        }
        // Comes after the schema has succeeded, so a connection that failed to prepare is not
        // watched. The destructor undoes it.
        db->_checkpoints->watch(db->_db);
    }
    return db;
}

// Also runs for objects whose opening failed half way, so each member may still be null here.
LobbyDatabase::~LobbyDatabase() {
    // Must come while the connection is open and the checkpointer still exists, as it needs both.
    if (_checkpoints) _checkpoints->unwatch(_db);
    // The thread's connection goes first: closing the last one copies the rest of the log.
    _checkpoints.reset();
    // The cached statements go before their connection. With statements left over,
    // sqlite3_close_v2 would only mark the connection as closing and keep it until the last of
    // them is finalized.
    _statements.reset();
    // Does nothing for a null connection, which is the case when SQLite could not allocate one.
    sqlite3_close_v2(_db);
}

// True from the outermost call means the writes are committed. True from a nested call means only
// that its function succeeded, as the outer transaction can still roll the writes back. So effects
// outside the database, such as an answer that reports success, should wait for the outermost
// result.
bool LobbyDatabase::transaction(const std::function<bool()>& writes) {
    // A transaction inside another joins it; only the outermost commits, and a failed inner one
    // undoes the whole.
    if (_depth > 0) {
        ++_depth;
        bool ok = writes();
        --_depth;
        // No savepoint is used, so the writes of a failed inner call stay visible until the
        // outermost call ends. The flag makes that call roll back even if its own function ignores
        // the inner false and returns true.
        if (!ok) _innerFailed = true;
        return ok;
    }
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here,
    // before anything has been read. A plain BEGIN would take it at the first write, which in WAL
    // mode can fail at once if another connection has committed since the first read. If the lock
    // is not obtained, the function is not run at all.
    if (!exec("BEGIN IMMEDIATE", nullptr)) return false;
    ++_depth;
    // Clears what an earlier transaction may have left, as the flag belongs to the object and not
    // to one call.
    _innerFailed = false;
    bool ok = false;
    try {
        ok = writes();
    } catch (...) {
        // The exception is dropped and the caller sees only false, so a function that must report
        // more has to keep the reason itself.
        ok = false;
    }
    --_depth;
    // COMMIT is tried only when the function and the nested calls succeeded. It can fail too, and
    // then control goes on to the rollback instead of leaving the transaction open, which would
    // make the next BEGIN fail.
    if (ok && !_innerFailed && exec("COMMIT", nullptr)) return true;
    // The result is ignored because SQLite may already have rolled back by itself, for instance on
    // a full disk, and then answers that no transaction is active.
    exec("ROLLBACK", nullptr);
    return false;
}

// The value belongs to the connection and is replaced by the next successful insert, so read it
// right after the insert it is meant for. An INSERT OR IGNORE that skips its row leaves the older
// id in place, and before the first insert the value is 0.
int64_t LobbyDatabase::lastInsertId() const {
    return sqlite3_last_insert_rowid(_db);
}

// Counts the rows of the latest INSERT, UPDATE or DELETE on this connection; a SELECT leaves the
// number as it was. An UPDATE whose WHERE matches no row gives 0, which tells a caller that its
// condition did not hold. Read it before the next write.
int LobbyDatabase::changes() const {
    return sqlite3_changes(_db);
}

}  // namespace server
