#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "server/lobby/LobbyDatabase.h"

namespace server {

// One trick shot as the tricks table holds it.
struct TrickRow {
    int32_t id = 0;
    std::string userId;
    std::string username;  // the author's, filled by the readers
    int32_t trickType = 0;
    std::string trickTitle;
    std::string trickShotTitle;  // "all,numbered,yellow" object balls
    int32_t shotLimit = 1;
    int32_t reviewType = 0;
    std::string options;
    int32_t state = 0;
    std::string ballsStr;
    std::string shotsStr;
    int32_t challenge = 0;
    int32_t finish = 0;
    int32_t rate = 0;
    int32_t rateCount = 0;
    int64_t updatedAt = 0;
};

// The fields a save or publish record brings.
struct TrickDraft {
    int32_t id = -1;
    int32_t trickType = 0;
    std::string trickTitle;
    int32_t shotLimit = 1;
    int32_t reviewType = 0;
    std::string options;
    std::string ballsStr;
    std::string shotsStr;
};

// Player-made trick shots: saving, publishing (awaiting an editor, then published), plays,
// finishes, ratings, bought solutions and the lists the trick dialogs page through.
class TrickStore {
  public:
    // States of the tricks table.
    static constexpr int32_t STATE_EDIT = 0, STATE_PUBLISHED = 1, STATE_PRE_PUBLISHED = 2,
                             STATE_IN_GAME = 100, STATE_IN_GAME_PUBLISHED = 101,
                             STATE_IN_GAME_PRE_PUBLISHED = 102;

    TrickStore(LobbyDatabase& db, const platform::Clock& wallClock) : _db(db), _clock(wallClock) {}

    // A server set to pre-publish holds every published trick for an editor (state 2); otherwise a
    // publication is listed at once (state 1).
    void setPrePublish(bool on) { _prePublish = on; }
    bool prePublish() const { return _prePublish; }

    // Each answers the trick's id, or 0 when refused (another player's trick, a deleted one, a
    // layout that is no balls string).
    int32_t add(const std::string& userId, const TrickDraft& d);
    int32_t update(const std::string& userId, const TrickDraft& d);
    int32_t publish(const std::string& userId, const TrickDraft& d);
    bool publishInGame(const std::string& userId, int32_t id, int32_t reviewType);
    bool remove(const std::string& userId, int32_t id);
    // An in-game trick made for the player (state 100), as a returned record announces.
    int32_t addInGame(const std::string& userId, const TrickDraft& d);
    // The player's in-game tricks not announced yet, oldest first; each is announced once.
    std::vector<int32_t> takeUnannouncedInGame(const std::string& userId);

    // True on the player's first finish of the trick (the count then rises).
    bool finish(const std::string& userId, int32_t id);
    bool rate(const std::string& userId, int32_t id, int32_t rate);
    // A play: counts the try once per player; false for an unknown trick.
    bool play(const std::string& userId, int32_t id, bool* firstPlay = nullptr);
    bool markSolutionBought(const std::string& userId, int32_t id);
    bool solutionBought(const std::string& userId, int32_t id);
    bool setEditorState(int32_t id, int32_t rate, int32_t rateCount);
    // The new trick's id and hash, or none.
    std::optional<std::pair<int32_t, std::string>> copyInGame(const std::string& userId, int32_t id);

    std::optional<TrickRow> find(int32_t id);
    // List 0: awaiting an editor; lists 1 to 3: published tricks of that trick type.
    std::vector<TrickRow> list(int32_t listType, bool newestFirst, int32_t start, int32_t count);
    std::vector<int32_t> listTotals();
    std::vector<TrickRow> byAuthors(const std::vector<std::string>& userIds, size_t limit);
    std::vector<TrickRow> own(const std::string& userId);
    // In the order asked; a gone trick gives a row with no user name.
    std::vector<TrickRow> byIds(const std::vector<int32_t>& ids);
    std::vector<TrickRow> unreviewed();
    // "count,state;..." of the own tricks, "&", then "id,0,finished,rate,bought" per played trick.
    std::string infoText(const std::string& userId);

    // The three ball counts of a balls string, joined by ",": object balls, numbered, yellow.
    static std::optional<std::string> shotTitleOf(const std::string& ballsStr);
    // The byte forms the play and the solution replay read; none when the text is not of its form.
    static std::optional<std::vector<uint8_t>> layoutBytes(const std::string& ballsStr);
    static std::optional<std::vector<uint8_t>> shotBytes(const std::string& shotsStr);

    // The development tricks of a fixture text (JSON: "tricks" with a "key" each, "plays" naming
    // them by key, "deleted" keys), added once: nothing is added when the table has tricks. False,
    // with the reason, for a fixture that cannot be read; then nothing is added.
    bool seedFixture(const std::string& text, std::string* why);

  private:
    std::vector<TrickRow> rows(SqlStatement& q);
    LobbyDatabase& _db;
    const platform::Clock& _clock;
    bool _prePublish = false;
};

}  // namespace server
