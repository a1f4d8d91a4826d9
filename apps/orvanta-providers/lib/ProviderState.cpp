/*
 * Runs fixed SQL over one SQLite connection that the server threads share. open() must finish
 * first: it sets the clock, creates the tables and writes the test users. The methods that touch
 * the database then take one mutex, which is recursive because several of them call each other
 * while holding it. Tokens, codes and dialog nonces go out to the caller in plain form once, while
 * the tables keep their digests, so a lookup hashes what comes in and compares digests. Expiry is
 * judged against nowMs(), so a test clock controls it.
 */
#include "ProviderState.h"

#include <sqlite3.h>

#include <chrono>

#include "ProviderTokens.h"
#include "server/common/SqlStatement.h"

namespace providers {

using server::execSql;
using server::SqlStatement;

namespace {

// Runs at each open, so every statement is IF NOT EXISTS; a changed column here does not reach a
// table that an existing file already has. The primary key of browser allows one signed-in person
// per network, and that of request_to keeps the order of recipients.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS users (key TEXT PRIMARY KEY, name TEXT NOT NULL, social_id TEXT UNIQUE NOT NULL,
  weibo_uid TEXT UNIQUE NOT NULL, qq_openid TEXT UNIQUE NOT NULL, rgb INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS friends (a TEXT NOT NULL, b TEXT NOT NULL, PRIMARY KEY (a, b));
CREATE TABLE IF NOT EXISTS browser (network TEXT PRIMARY KEY, user_key TEXT NOT NULL, every_app INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS consents (network TEXT NOT NULL, user_key TEXT NOT NULL, app_id TEXT NOT NULL,
  PRIMARY KEY (network, user_key, app_id));
CREATE TABLE IF NOT EXISTS tokens (digest TEXT PRIMARY KEY, network TEXT NOT NULL, user_key TEXT NOT NULL,
  app_id TEXT NOT NULL, issued_ms INTEGER NOT NULL, expires_ms INTEGER NOT NULL, revoked INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS codes (digest TEXT PRIMARY KEY, network TEXT NOT NULL, user_key TEXT NOT NULL,
  app_id TEXT NOT NULL, redirect_uri TEXT NOT NULL, expires_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS dialogs (digest TEXT PRIMARY KEY, kind TEXT NOT NULL, params TEXT NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS requests (id TEXT PRIMARY KEY, sender_key TEXT NOT NULL, app_id TEXT NOT NULL,
  title TEXT NOT NULL, message TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS request_to (request_id TEXT NOT NULL, position INTEGER NOT NULL,
  recipient_id TEXT NOT NULL, PRIMARY KEY (request_id, position));
CREATE TABLE IF NOT EXISTS posts (network TEXT NOT NULL, id TEXT NOT NULL, user_key TEXT NOT NULL,
  content TEXT NOT NULL, created_ms INTEGER NOT NULL, PRIMARY KEY (network, id));
)";

// The column order is the one readUser() reads by position. The trailing space lets callers append
// a WHERE or ORDER BY clause directly.
const char* kUserColumns = "SELECT key, name, social_id, weibo_uid, qq_openid, rgb FROM users ";

// Expects key, name, social_id, weibo_uid, qq_openid and rgb as columns 0 to 5. friendsOf() spells
// out its own column list, so a change of order has to be made there as well as in kUserColumns.
TestUser readUser(const SqlStatement& q) {
    return TestUser{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), unsigned(q.integer(5))};
}

}  // namespace

// These words are stored in the network columns and compared in the queries. Renaming one would
// leave the rows of an existing file unreachable.
const char* networkName(Network n) {
    switch (n) {
        case Network::Social:
            return "social";
        case Network::Weibo:
            return "weibo";
        case Network::QQ:
            return "qq";
    }
    return "";
}

// The object owns the handle from the first step on, so each early return closes the database
// through the destructor.
std::unique_ptr<ProviderState> ProviderState::open(const std::filesystem::path& file, WallClock clock,
                                                   std::string* error) {
    std::unique_ptr<ProviderState> s(new ProviderState());
    // An empty std::function tests false, and the system clock in milliseconds takes its place.
    s->_clock = clock ? std::move(clock) : [] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    };
    // FULLMUTEX makes single SQLite calls on the shared connection thread-safe. _mutex is still
    // needed to hold together methods that run several statements.
    if (sqlite3_open_v2(file.string().c_str(), &s->_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails, and the reason is read from it;
        // the handle is null only when memory ran out.
        if (error)
            *error = "cannot open " + file.string() + ": " + (s->_db ? sqlite3_errmsg(s->_db) : "no memory");
        return nullptr;
    }
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(s->_db, 2000);
    // The order matters: the tables must exist before seed() inserts into them, and the first
    // failure stops the chain.
    if (!s->exec("PRAGMA journal_mode=WAL;", error) || !s->exec(kSchema, error) || !s->seed()) {
        // seed() reports no text of its own, so a string that is still empty gets this general
        // message, and a reason already written by exec() is kept.
        if (error && error->empty()) *error = "cannot write the test users into " + file.string();
        return nullptr;
    }
    return s;
}

ProviderState::~ProviderState() {
    if (_db) sqlite3_close_v2(_db);
}

// Takes no lock itself: open() calls it before the object is shared, and seed() and addRequest()
// call it with the mutex held.
bool ProviderState::exec(const char* sql, std::string* error) {
    return execSql(_db, sql, error);
}

// Writes users and friendships in one transaction, so a failed insert leaves none of them behind.
// OR IGNORE makes it repeatable on a file that already has them; it also means that an edited test
// user does not replace the row stored earlier.
bool ProviderState::seed() {
    std::lock_guard lock(_mutex);
    bool ok = exec("BEGIN;");
    for (const auto& u : TestUsers::all()) {
        SqlStatement q(_db,
                       "INSERT OR IGNORE INTO users (key, name, social_id, weibo_uid, qq_openid, rgb) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        // ok comes last in the expression so that the insert runs even after an earlier failure;
        // the rollback then undoes the whole batch.
        ok = q.bind(1, u.key)
                 .bind(2, u.name)
                 .bind(3, u.socialId)
                 .bind(4, u.weiboUid)
                 .bind(5, u.qqOpenId)
                 .bind(6, int64_t(u.rgb))
                 .run() &&
             ok;
    }
    for (const auto& [a, b] : TestUsers::friendships()) {
        // A friendship is stored in both directions, because friendsOf() searches column a alone:
        // the pair (x, y) becomes the rows (x, y) and (y, x).
        for (const auto& [x, y] : {std::pair(a, b), std::pair(b, a)}) {
            SqlStatement q(_db, "INSERT OR IGNORE INTO friends (a, b) VALUES (?1, ?2)");
            ok = q.bind(1, x).bind(2, y).run() && ok;
        }
    }
    // exec() stands first so that the transaction is closed in either case. A successful rollback
    // still returns false through ok, and a failed commit returns false too.
    return exec(ok ? "COMMIT;" : "ROLLBACK;") && ok;
}

std::vector<TestUser> ProviderState::users() const {
    std::lock_guard lock(_mutex);
    // Row order is the order of insertion, so the list follows TestUsers::all().
    SqlStatement q(_db, (std::string(kUserColumns) + "ORDER BY rowid").c_str());
    std::vector<TestUser> out;
    while (q.step()) out.push_back(readUser(q));
    return out;
}

// The clause is pasted into the SQL text, so it must be fixed text from this code with ?1 as its
// one placeholder; outside input belongs in value, which is bound.
std::optional<TestUser> ProviderState::userWhere(const char* where, const std::string& value) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, (std::string(kUserColumns) + where).c_str());
    q.bind(1, value);
    if (!q.step()) return std::nullopt;
    return readUser(q);
}

std::optional<TestUser> ProviderState::userByKey(const std::string& key) const {
    return userWhere("WHERE key = ?1", key);
}

// Each network searches its own column, so an id from one network does not find a user on another.
// The columns are UNIQUE, which leaves at most one match.
std::optional<TestUser> ProviderState::userByNetworkId(Network n, const std::string& id) const {
    switch (n) {
        case Network::Social:
            return userWhere("WHERE social_id = ?1", id);
        case Network::Weibo:
            return userWhere("WHERE weibo_uid = ?1", id);
        case Network::QQ:
            return userWhere("WHERE qq_openid = ?1", id);
    }
    return std::nullopt;
}

// Returns a reference into u, so the result must not outlive the user passed in.
const std::string& ProviderState::networkId(Network n, const TestUser& u) {
    switch (n) {
        case Network::Weibo:
            return u.weiboUid;
        case Network::QQ:
            return u.qqOpenId;
        case Network::Social:
            break;
    }
    return u.socialId;
}

// The inner join leaves out a friend without a row in users. An unknown key gives an empty list,
// the same as a user without friends.
std::vector<TestUser> ProviderState::friendsOf(const std::string& key) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db,
                   "SELECT u.key, u.name, u.social_id, u.weibo_uid, u.qq_openid, u.rgb FROM friends f "
                   "JOIN users u ON u.key = f.b WHERE f.a = ?1 ORDER BY u.rowid");
    q.bind(1, key);
    std::vector<TestUser> out;
    while (q.step()) out.push_back(readUser(q));
    return out;
}

// Replaces whoever was signed in on the three networks. The flag every_app = 1 stands for consent
// to any app without writing rows to consents. The key is not checked here; for an unknown one
// browserUser() later gives none.
void ProviderState::signInEverywhere(const std::string& key) {
    std::lock_guard lock(_mutex);
    for (Network n : {Network::Social, Network::Weibo, Network::QQ}) {
        SqlStatement q(_db,
                       "INSERT OR REPLACE INTO browser (network, user_key, every_app) VALUES (?1, ?2, 1)");
        q.bind(1, std::string(networkName(n))).bind(2, key).run();
    }
}

// Writes every_app = 0, so a sign-in through this method ends the blanket consent that
// signInEverywhere() gave on that network. Consents stored one by one stay.
void ProviderState::setBrowserUser(Network n, const std::string& key) {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "INSERT OR REPLACE INTO browser (network, user_key, every_app) VALUES (?1, ?2, 0)");
    q.bind(1, std::string(networkName(n))).bind(2, key).run();
}

// Removes the sign-in only: consents and issued tokens remain in force.
void ProviderState::clearBrowserUser(Network n) {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "DELETE FROM browser WHERE network = ?1");
    q.bind(1, std::string(networkName(n))).run();
}

std::optional<TestUser> ProviderState::browserUser(Network n) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "SELECT user_key FROM browser WHERE network = ?1");
    q.bind(1, std::string(networkName(n)));
    if (!q.step()) return std::nullopt;
    // Locks the mutex a second time on the same thread, which a plain std::mutex would not allow.
    return userByKey(q.text(0));
}

// The blanket flag counts only while this user is the one signed in on the network. Otherwise the
// answer comes from the consents table through usesApp().
bool ProviderState::hasConsent(Network n, const std::string& key, const std::string& appId) const {
    std::lock_guard lock(_mutex);
    SqlStatement every(_db, "SELECT 1 FROM browser WHERE network = ?1 AND user_key = ?2 AND every_app = 1");
    every.bind(1, std::string(networkName(n))).bind(2, key);
    if (every.step()) return true;
    return usesApp(n, key, appId);
}

// Ignores the blanket flag: a user from signInEverywhere() does not count as a user of the app
// until addConsent() has written a row.
bool ProviderState::usesApp(Network n, const std::string& key, const std::string& appId) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "SELECT 1 FROM consents WHERE network = ?1 AND user_key = ?2 AND app_id = ?3");
    q.bind(1, std::string(networkName(n))).bind(2, key).bind(3, appId);
    return q.step();
}

// A repeated consent hits the primary key and is ignored, so callers need not check first.
void ProviderState::addConsent(Network n, const std::string& key, const std::string& appId) {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "INSERT OR IGNORE INTO consents (network, user_key, app_id) VALUES (?1, ?2, ?3)");
    q.bind(1, std::string(networkName(n))).bind(2, key).bind(3, appId).run();
}

// The plain token exists only in the returned Grant; it cannot be read back from the table later.
std::optional<ProviderState::Grant> ProviderState::issueToken(Network n, const std::string& key,
                                                              const std::string& appId) {
    auto token = ProviderTokens::hex(32);
    if (!token) return std::nullopt;
    std::lock_guard lock(_mutex);
    // Read once, so that the issue and expiry times differ by exactly the lifetime.
    const int64_t now = nowMs();
    SqlStatement q(_db,
                   "INSERT INTO tokens (digest, network, user_key, app_id, issued_ms, expires_ms, revoked) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)");
    q.bind(1, ProviderTokens::digest(*token))
        .bind(2, std::string(networkName(n)))
        .bind(3, key)
        .bind(4, appId)
        .bind(5, now);
    // The lifetime is in seconds and the clock in milliseconds: a token issued at 1000 expires at
    // 1000 + 7200 * 1000 = 7201000.
    q.bind(6, now + kTokenLifetimeSec * 1000);
    if (!q.run()) return std::nullopt;
    return Grant{*token, kTokenLifetimeSec};
}

// The state starts as Unknown, and every early return leaves it so: an empty or overlong token, a
// digest not found for this network, or a user who no longer has a row.
ProviderState::TokenInfo ProviderState::inspectToken(Network n, const std::string& token) const {
    TokenInfo info;
    // Bounds the input before it is hashed. Issued tokens have 64 characters, well under the
    // limit.
    if (token.empty() || token.size() > 512) return info;
    std::lock_guard lock(_mutex);
    SqlStatement q(_db,
                   "SELECT user_key, app_id, issued_ms, expires_ms, revoked FROM tokens "
                   "WHERE digest = ?1 AND network = ?2");
    q.bind(1, ProviderTokens::digest(token)).bind(2, std::string(networkName(n)));
    if (!q.step()) return info;
    auto user = userByKey(q.text(0));
    if (!user) return info;
    info.user = *user;
    info.appId = q.text(1);
    info.issuedMs = q.integer(2);
    info.expiresMs = q.integer(3);
    // Revocation is tested first, so a token both revoked and expired reads as Revoked. The expiry
    // moment itself is already too late: with expiresMs 7201000 the token is Valid at 7200999 and
    // Expired at 7201000.
    info.state = q.integer(4)                ? TokenState::Revoked
                 : nowMs() >= info.expiresMs ? TokenState::Expired
                                             : TokenState::Valid;
    return info;
}

std::optional<ProviderState::TokenInfo> ProviderState::validToken(Network n, const std::string& token) const {
    auto info = inspectToken(n, token);
    if (info.state != TokenState::Valid) return std::nullopt;
    return info;
}

bool ProviderState::revokeToken(Network n, const std::string& token) {
    if (token.empty() || token.size() > 512) return false;
    std::lock_guard lock(_mutex);
    // Must come before the update, after which the token would read as revoked. The lock is held
    // across both, so no other thread can revoke it in between.
    const bool wasValid = validToken(n, token).has_value();
    SqlStatement q(_db, "UPDATE tokens SET revoked = 1 WHERE digest = ?1 AND network = ?2");
    q.bind(1, ProviderTokens::digest(token)).bind(2, std::string(networkName(n))).run();
    return wasValid;
}

// Stores the app and return address with the digest so that redeemCode() can compare them when the
// code comes back.
std::optional<std::string> ProviderState::issueCode(Network n, const std::string& key,
                                                    const std::string& appId,
                                                    const std::string& redirectUri) {
    auto code = ProviderTokens::hex(16);
    if (!code) return std::nullopt;
    std::lock_guard lock(_mutex);
    SqlStatement q(_db,
                   "INSERT INTO codes (digest, network, user_key, app_id, redirect_uri, expires_ms) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    q.bind(1, ProviderTokens::digest(*code)).bind(2, std::string(networkName(n))).bind(3, key).bind(4, appId);
    q.bind(5, redirectUri).bind(6, nowMs() + kCodeLifetimeSec * 1000);
    if (!q.run()) return std::nullopt;
    return code;
}

// The code must match by digest and network to be found at all; one presented for the wrong
// network is not used up, since the method returns before the delete.
std::optional<TestUser> ProviderState::redeemCode(Network n, const std::string& code,
                                                  const std::string& appId, const std::string& redirectUri) {
    if (code.empty() || code.size() > 256) return std::nullopt;
    std::lock_guard lock(_mutex);
    const std::string d = ProviderTokens::digest(code);
    SqlStatement q(
        _db,
        "SELECT user_key, app_id, redirect_uri, expires_ms FROM codes WHERE digest = ?1 AND network = ?2");
    q.bind(1, d).bind(2, std::string(networkName(n)));
    if (!q.step()) return std::nullopt;
    // Copied out before the row is deleted, since the checks below still need the values.
    const std::string key = q.text(0), codeApp = q.text(1), codeUri = q.text(2);
    const int64_t expires = q.integer(3);
    // One use, whatever the outcome: a code that was tried with the wrong values is gone too.
    SqlStatement del(_db, "DELETE FROM codes WHERE digest = ?1");
    del.bind(1, d).run();
    // The app id must always match. The return address is compared only if the caller passes one,
    // so an empty redirectUri skips that test.
    if (nowMs() >= expires || codeApp != appId || (!redirectUri.empty() && codeUri != redirectUri))
        return std::nullopt;
    return userByKey(key);
}

std::optional<std::string> ProviderState::holdDialog(const std::string& kind, const nlohmann::json& params) {
    auto nonce = ProviderTokens::hex(16);
    if (!nonce) return std::nullopt;
    std::lock_guard lock(_mutex);
    // Expired dialogs are cleared whenever a new one is held, so pages that were left open without
    // an answer do not pile up.
    SqlStatement old(_db, "DELETE FROM dialogs WHERE expires_ms <= ?1");
    old.bind(1, nowMs()).run();
    SqlStatement q(_db, "INSERT INTO dialogs (digest, kind, params, expires_ms) VALUES (?1, ?2, ?3, ?4)");
    q.bind(1, ProviderTokens::digest(*nonce))
        .bind(2, kind)
        .bind(3, params.dump())
        .bind(4, nowMs() + kDialogLifetimeSec * 1000);
    if (!q.run()) return std::nullopt;
    return nonce;
}

// The kind is part of the lookup, so a nonce sent to the wrong form finds nothing and stays usable
// for the right one.
std::optional<nlohmann::json> ProviderState::takeDialog(const std::string& kind, const std::string& nonce) {
    if (nonce.empty() || nonce.size() > 128) return std::nullopt;
    std::lock_guard lock(_mutex);
    const std::string d = ProviderTokens::digest(nonce);
    SqlStatement q(_db, "SELECT params, expires_ms FROM dialogs WHERE digest = ?1 AND kind = ?2");
    q.bind(1, d).bind(2, kind);
    if (!q.step()) return std::nullopt;
    const std::string params = q.text(0);
    const int64_t expires = q.integer(1);
    SqlStatement del(_db, "DELETE FROM dialogs WHERE digest = ?1");
    // Deleted before the expiry test, so the nonce is spent even when it came too late.
    del.bind(1, d).run();
    if (nowMs() >= expires) return std::nullopt;
    // With exceptions turned off, unreadable text gives a discarded value, which becomes none.
    auto j = nlohmann::json::parse(params, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// The request and its recipients share one transaction, so a failed insert leaves no request with
// half its list. Recipient ids are stored as given, without a lookup in users.
std::optional<std::string> ProviderState::addRequest(const std::string& senderKey, const std::string& appId,
                                                     const std::string& title, const std::string& message,
                                                     const std::vector<std::string>& recipientIds) {
    auto id = ProviderTokens::digits(15);
    if (!id) return std::nullopt;
    std::lock_guard lock(_mutex);
    bool ok = exec("BEGIN;");
    SqlStatement q(_db,
                   "INSERT INTO requests (id, sender_key, app_id, title, message, created_ms) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    ok = q.bind(1, *id)
             .bind(2, senderKey)
             .bind(3, appId)
             .bind(4, title)
             .bind(5, message)
             .bind(6, nowMs())
             .run() &&
         ok;
    // The index is stored as the position: recipients "7" and "9" become rows 0 and 1. As the key
    // is request and position, the same recipient may appear twice.
    for (size_t i = 0; i < recipientIds.size(); ++i) {
        SqlStatement r(_db,
                       "INSERT INTO request_to (request_id, position, recipient_id) VALUES (?1, ?2, ?3)");
        ok = r.bind(1, *id).bind(2, int64_t(i)).bind(3, recipientIds[i]).run() && ok;
    }
    exec(ok ? "COMMIT;" : "ROLLBACK;");
    if (!ok) return std::nullopt;
    return id;
}

// Returns the order given to addRequest(). An unknown request gives an empty list, just like one
// without recipients.
std::vector<std::string> ProviderState::requestRecipients(const std::string& requestId) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "SELECT recipient_id FROM request_to WHERE request_id = ?1 ORDER BY position");
    q.bind(1, requestId);
    std::vector<std::string> out;
    while (q.step()) out.push_back(q.text(0));
    return out;
}

std::optional<std::string> ProviderState::addPost(Network n, const std::string& key,
                                                  const nlohmann::json& content) {
    auto digits = ProviderTokens::digits(16);
    auto user = userByKey(key);
    if (!digits || !user) return std::nullopt;
    // On Social the id carries its owner: user "42" with digits 1234567890123456 gives
    // "42_1234567890123456". The other networks use the digits alone.
    const std::string id = n == Network::Social ? user->socialId + "_" + *digits : *digits;
    std::lock_guard lock(_mutex);
    SqlStatement q(
        _db, "INSERT INTO posts (network, id, user_key, content, created_ms) VALUES (?1, ?2, ?3, ?4, ?5)");
    q.bind(1, std::string(networkName(n))).bind(2, id).bind(3, key).bind(4, content.dump()).bind(5, nowMs());
    // The key is network and id, so a repeated id fails here and gives none instead of overwriting
    // a post.
    if (!q.run()) return std::nullopt;
    return id;
}

std::optional<nlohmann::json> ProviderState::post(Network n, const std::string& postId) const {
    std::lock_guard lock(_mutex);
    SqlStatement q(_db, "SELECT content FROM posts WHERE network = ?1 AND id = ?2");
    q.bind(1, std::string(networkName(n))).bind(2, postId);
    if (!q.step()) return std::nullopt;
    auto j = nlohmann::json::parse(q.text(0), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace providers
