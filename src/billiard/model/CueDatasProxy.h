#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/KeptSections.h"
#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "common/math/Vector2D.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The player's cues: which are owned, the charges each has left, the selected one, which have
// automatic repair switched off, and the cue records known this run. Every change is stored in the
// player's own store at once and reported to the lobby server as cue sync records, which stay
// stored until the server returns them as processed.
class CueDatasProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "CueDatasProxy";
    static constexpr const char* DEFAULT_CUE_ID = "cue0";
    // Operation codes of the server's inventory text.
    static constexpr int TYPE_HAVE = 1;
    static constexpr int TYPE_USE = 2;
    static constexpr int TYPE_FIX_IN_AUTO = 3;
    static constexpr int TYPE_FIX_IN_SHOP = 4;
    static constexpr int TYPE_SET_AUTO_FIX = 5;
    static constexpr int TYPE_SET_SELECTED = 6;
    static constexpr int64_t FALL_BACK_MS = 1000;
    static constexpr int32_t MAX_SOCKET_FIELD = 100000000;

    // The default cue's settings (the configuration's cuesConfig/cue0).
    struct Cue {
        std::string productId = DEFAULT_CUE_ID;
        int32_t type = 0;
        int32_t gLen = 0;
        int32_t tLen = 0;
        int32_t aim = 0;
        int32_t spin = 0;
        int32_t power = 0;
        int32_t charge = 0;
    };

    // What the inventory needs of the rest of the game; unset entries do nothing or answer as an
    // empty store, no money and no game would.
    struct Env {
        // The current player's own store.
        std::function<RemoteValue(const std::string& key)> getUserConfig;
        std::function<void(const std::string& key, const RemoteValue& value)> setUserConfig;
        platform::TimerService* timers = nullptr;  // the main loop's when not set
        // Money of the player and its changes.
        std::function<int32_t()> diamonds;
        std::function<int32_t()> coins;
        std::function<void(int32_t)> changeDiamonds;
        std::function<void(int32_t)> changeSelfCoin;
        // The sync queue: stores and posts the records (without collecting cue records again);
        // postNow posts what is pending, the cue records included.
        std::function<void(std::vector<SyncDatasVoPtr>)> addSyncDatas;
        std::function<void()> postNow;
        // The running game: the local player's own stroke is under way; an online 8-ball match.
        std::function<bool()> ownStrokeRunning;
        std::function<bool()> onlineNormalGame;
        std::function<std::optional<common::Vector2D>()> guideBallPosition;
        std::function<void(const std::string& cueId)> sendChangeCue;
        // Fetches cue records by id; exactly one of the two is called.
        std::function<void(const std::vector<std::string>& ids,
                           std::function<void(std::vector<CueShopItemVoPtr>)> done,
                           std::function<void()> failed)>
            fetchCues;
        std::function<void(const std::string&)> logError;
    };

    CueDatasProxy();
    explicit CueDatasProxy(Env env);
    ~CueDatasProxy() override;
    // The one registered (the last one made and still alive), or null.
    static CueDatasProxy* proxy();
    Env& env() { return _env; }

    // A cue id that may name a file or a URL: letters, digits and "_", 1 to 32 of them.
    static bool isPlainCueId(const std::string& id);

    // ---- the default cue
    void setDefaultCueVo(const std::vector<pugi::xml_node>& cue0);
    // Fields 2..6 of the room configuration's cue part: gLen, tLen, aim, spin, power.
    void updateDefaultCueFromServer(const std::string& text);
    const Cue& defaultCue() const { return _default; }
    CueShopItemVoPtr defaultCueShopItemVo() const;
    uint32_t defaultMaxPow() const;

    // ---- the inventory
    void initFromLocal();
    void updateCueDatas(const std::string& text);
    void useCurrCue();
    void changeCue(const std::string& id, bool force = false);
    int32_t getCueLeftCount(const std::string& id) const;
    bool getCueAutoFix(const std::string& id) const;
    std::string selectedId();
    const std::vector<std::string>& ownedIds() const { return _owned; }

    // ---- the catalogue
    void setCueShopItmeVos(const std::vector<CueShopItemVoPtr>& records);
    CueShopItemVoPtr getCueShopItemVo(const std::string& id) const;
    // Answers "CUE_GET_OWN_SHOPE_VO_SUCCESS" with the owned records, fetching missing ones first.
    void getOwnCueShopItemVos();
    // The opponent's cue from the match socket: kept apart from the own catalogue, for the
    // opponent's cue only. False (and nothing kept) for a text that is not twelve plain fields.
    bool addCueShopItemVoAtSocket(const std::string& text);
    void addCueShopItemVoAtSocket(const CueShopItemVo& record);
    // The record of a socket cue text ("id,priceD,priceG,glen,tlen,canFix,fixType,fixVal,aim,spin,
    // power,charge", every count 0..MAX_SOCKET_FIELD); none for anything else.
    static std::optional<CueShopItemVo> readSocketCueText(const std::string& text);
    CueShopItemVoPtr getSocketCueShopItemVo(const std::string& id) const;

    // ---- automatic-repair choices of an open dialog
    void setTmpAutoFix(const std::string& id, bool on);
    // The wanted state of a cue: a pending choice, else the stored one.
    bool wantedAutoFix(const std::string& id) const;
    void saveSetAutoFixVals();

    // ---- cue sync records
    std::vector<SyncDatasVoPtr> getSyncDatas(bool withCurrUsed = true);
    void clearSyncDatas(const std::vector<SyncDatasVoPtr>& records);

    KeptSections& sections() { return _sections; }

  private:
    void logError(const std::string& line) const;
    platform::TimerService& timers() const;
    RemoteValue load(const std::string& key) const;
    void save(const std::string& key, const RemoteValue& v) const;
    std::map<std::string, int32_t> loadIntMap(const std::string& key) const;
    void saveIntMap(const std::string& key, const std::map<std::string, int32_t>& m) const;
    void saveAll();
    std::vector<SyncDatasVoPtr> loadPending() const;
    void savePending(const std::vector<SyncDatasVoPtr>& list) const;
    void storePending(SyncDatasVoPtr record);
    SyncDatasVoPtr makeRecord(int type, const std::string& datas) const;
    void applyEntry(const std::vector<std::string>& f);
    // Selection of step 2 and the change test of step 3; true on a change.
    bool select(const std::string& id);
    void announceSelection();
    std::vector<std::string> missingIds() const;
    void fetchMissing();
    void answerOwned();

    Env _env;
    Cue _default;
    KeptSections _sections;
    std::map<std::string, int32_t> _have;
    std::map<std::string, int32_t> _used;
    std::set<std::string> _autoFixOff;
    std::optional<std::string> _selected;
    std::vector<std::string> _owned;
    std::map<std::string, CueShopItemVoPtr> _catalogue;
    std::map<std::string, CueShopItemVoPtr> _socketCues;
    std::map<std::string, bool> _tmpAutoFix;
    bool _ownRequested = false;
    bool _fetching = false;
    bool _answerAsIs = false;
    bool _loaded = false;
    platform::TimerId _fallBackTimer = 0;
};

}  // namespace billiard
