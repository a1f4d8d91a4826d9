/*
 * Keeps game reviews in the reviews table: recordings, of which only the newest per player
 * survive, and copies that players share. addRecord() inserts and trims, while share() derives a
 * new row from an own one and marks the original. The reading methods build on one SELECT, whose
 * columns rows() takes by position. show() also counts watches, with review_watchers remembering
 * who has already seen what.
 */
#include "server/lobby/ReviewStore.h"

#include <algorithm>

namespace server {

namespace {

// The column order must match rows(). The LEFT JOIN keeps reviews whose user row is gone, with
// empty name and picture. The trailing space is needed because callers append their WHERE
// directly.
constexpr const char* kSelect =
    "SELECT r.id, r.user_id, COALESCE(u.username, ''), COALESCE(u.img_url, ''), r.review_type, r.source_id, "
    "r.oppo_id, r.oppo_username, r.oppo_img_url, r.game_datas, r.spec_datas, r.hash, r.status, "
    "r.social_watch, "
    "r.guest_watch, r.watch_count, r.created_at FROM reviews r LEFT JOIN users u ON u.user_id = r.user_id ";

}  // namespace

// Reads by running index, so a column added to kSelect needs its line here at the same place;
// otherwise all later fields shift.
std::vector<ReviewRow> ReviewStore::rows(SqlStatement& q) {
    std::vector<ReviewRow> out;
    while (q.step()) {
        ReviewRow r;
        int i = 0;
        r.id = int32_t(q.integer(i++));
        r.userId = q.text(i++);
        r.username = q.text(i++);
        r.imgUrl = q.text(i++);
        r.reviewType = int32_t(q.integer(i++));
        r.sourceId = int32_t(q.integer(i++));
        r.oppoId = q.text(i++);
        r.oppoUsername = q.text(i++);
        r.oppoImgUrl = q.text(i++);
        r.gameDatas = q.text(i++);
        r.specDatas = q.text(i++);
        r.hash = q.text(i++);
        r.status = int32_t(q.integer(i++));
        r.socialWatchCount = int32_t(q.integer(i++));
        r.guestWatchCount = int32_t(q.integer(i++));
        r.watchCount = int32_t(q.integer(i++));
        r.createdAt = q.integer(i++);
        out.push_back(std::move(r));
    }
    return out;
}

int32_t ReviewStore::addRecord(const std::string& userId, const ReviewRow& r) {
    // A review without game or spec data could not be replayed, so nothing is stored and 0 is
    // returned.
    if (r.gameDatas.empty() || r.specDatas.empty()) return 0;
    int32_t id = 0;
    _db.transaction([&] {
        auto q = _db.prepare(
            "INSERT INTO reviews (user_id, review_type, oppo_id, oppo_username, oppo_img_url, game_datas, "
            "spec_datas, "
            "hash, status, created_at) VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, ?7, 1, ?8)");
        q.bind(1, userId)
            .bind(2, r.oppoId)
            .bind(3, r.oppoUsername)
            .bind(4, r.oppoImgUrl)
            .bind(5, r.gameDatas);
        q.bind(6, r.specDatas).bind(7, r.hash).bind(8, _clock.nowMs());
        if (!q.run()) return false;
        id = int32_t(_db.lastInsertId());
        // Keeps the _keep highest ids of this player: with 30, the 31st recording pushes out the
        // oldest. Shared copies are neither counted nor deleted, so a copy can outlive the
        // recording its source_id names.
        auto trim = _db.prepare(
            "DELETE FROM reviews WHERE user_id = ?1 AND review_type = 1 AND id NOT IN "
            "(SELECT id FROM reviews WHERE user_id = ?1 AND review_type = 1 ORDER BY id DESC LIMIT ?2)");
        trim.bind(1, userId).bind(2, _keep);
        return trim.run();
    });
    return id;
}

int32_t ReviewStore::share(const std::string& userId, int32_t sourceId, const std::string& gameDatas,
                           const std::string& specDatas) {
    auto src = _db.prepare(
        "SELECT user_id, review_type, source_id, oppo_id, oppo_username, oppo_img_url FROM reviews WHERE id "
        "= ?1");
    src.bind(1, sourceId);
    // Only the owner may share a review; an unknown id, a foreign one and empty data all give 0.
    if (!src.step() || src.text(0) != userId || gameDatas.empty() || specDatas.empty()) return 0;
    // A copy of a copy names the original.
    int32_t origin = src.integer(1) == 2 && src.integer(2) > 0 ? int32_t(src.integer(2)) : sourceId;
    // The opponent comes from the stored source row; only the game and spec data are the caller's.
    // The copy starts with type 2 and status 2.
    auto q = _db.prepare(
        "INSERT INTO reviews (user_id, review_type, source_id, oppo_id, oppo_username, oppo_img_url, "
        "game_datas, "
        "spec_datas, status, created_at) VALUES (?1, 2, ?2, ?3, ?4, ?5, ?6, ?7, 2, ?8)");
    q.bind(1, userId).bind(2, origin).bind(3, src.text(3)).bind(4, src.text(4)).bind(5, src.text(5));
    q.bind(6, gameDatas).bind(7, specDatas).bind(8, _clock.nowMs());
    if (!q.run()) return 0;
    int32_t id = int32_t(_db.lastInsertId());
    // Marks the original as shared for the player's list of recordings. The result is ignored
    // because the copy already stands, and the original may have been trimmed away.
    auto mark = _db.prepare("UPDATE reviews SET status = 2 WHERE id = ?1");
    mark.bind(1, origin);
    mark.run();
    return id;
}

// Newest first; start is the number of rows to skip. The cap is applied while the count is
// unsigned, so LIMIT never turns negative, which SQLite would read as no limit.
std::vector<ReviewRow> ReviewStore::mine(const std::string& userId, int32_t reviewType, uint32_t start,
                                         uint32_t count) {
    auto q = _db.prepare((std::string(kSelect) +
                          "WHERE r.user_id = ?1 AND r.review_type = ?2 ORDER BY r.id DESC LIMIT ?3 OFFSET ?4")
                             .c_str());
    q.bind(1, userId)
        .bind(2, reviewType)
        .bind(3, int64_t(std::min<uint32_t>(count, 100)))
        .bind(4, int64_t(start));
    return rows(q);
}

int32_t ReviewStore::count(const std::string& userId, int32_t reviewType) {
    auto q = _db.prepare("SELECT COUNT(*) FROM reviews WHERE user_id = ?1 AND review_type = ?2");
    q.bind(1, userId).bind(2, reviewType);
    return q.step() ? int32_t(q.integer(0)) : 0;
}

// Looks the review up, decides whether the viewer may see it, then counts the watch if it is a new
// one. Failing to count never withholds the review: from that point on each path returns the row.
std::optional<ReviewRow> ReviewStore::show(int32_t id, const std::string& viewerId, bool viewerIsGuest,
                                           const std::function<bool()>& mayCount) {
    auto q = _db.prepare((std::string(kSelect) + "WHERE r.id = ?1").c_str());
    q.bind(1, id);
    auto found = rows(q);
    if (found.empty()) return std::nullopt;
    ReviewRow r = found.front();
    // The owner gets the review before any counting, so own views never raise the numbers.
    if (r.userId == viewerId) return r;
    if (r.reviewType != 2) return std::nullopt;
    // One viewer is one watch, however often it comes back.
    auto seen = _db.prepare("SELECT 1 FROM review_watchers WHERE review_id = ?1 AND viewer_id = ?2");
    seen.bind(1, id).bind(2, viewerId);
    // The order matters: a returning viewer is recognised first, so mayCount() is not called and
    // takes nothing from the daily quota.
    if (seen.step() || (mayCount && !mayCount())) return r;
    // The viewer is noted before the counters rise; if the update then fails, one watch is lost
    // rather than counted again on the next visit.
    auto viewer = _db.prepare("INSERT OR IGNORE INTO review_watchers (review_id, viewer_id) VALUES (?1, ?2)");
    viewer.bind(1, id).bind(2, viewerId);
    if (!viewer.run()) return r;
    auto watch = _db.prepare(
        "UPDATE reviews SET watch_count = watch_count + 1, social_watch = social_watch + ?2, "
        "guest_watch = guest_watch + ?3 WHERE id = ?1");
    // Each watch raises the total and exactly one of the two parts, guest or social.
    watch.bind(1, id).bind(2, int64_t(viewerIsGuest ? 0 : 1)).bind(3, int64_t(viewerIsGuest ? 1 : 0));
    // The row was read before the update, so the copy is raised too and the answer already
    // includes this watch.
    if (watch.run()) {
        ++r.watchCount;
        ++(viewerIsGuest ? r.guestWatchCount : r.socialWatchCount);
    }
    return r;
}

}  // namespace server
