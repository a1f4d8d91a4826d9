#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "billiard/model/KeptSections.h"
#include "billiard/model/ReviewListProxy.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/data/server/GameReviewMyRecordVo.h"

namespace billiard {

// The player's recorded games: a page cache of the lobby server's list, the provisional entry of a
// game just recorded until the server's id for it arrives, the whole reviews fetched for watching
// and sharing, and the review award and keep settings. Everything cached belongs to one account:
// when the own user id changes, the lists and the whole reviews are forgotten.
class ReviewMyRecordProxy : public ReviewListProxy<GameReviewMyRecordVo> {
  public:
    static constexpr const char* NAME = "ReviewMyRecordProxy";
    using RecordPtr = std::shared_ptr<GameReviewMyRecordVo>;
    using FullPtr = std::shared_ptr<GameReviewFullVo>;

    // The lobby calls, the summary reader, the own user id and the clock; game() reaches the real
    // ones, with readSummaryNumbers as the summary reader unless the start-up gives the full one.
    struct Env {
        std::function<void(uint32_t start, uint32_t limit, ResultFn, FaultFn)> getMyRecordVos;
        std::function<void(ResultFn)> countMyRecordVos;
        std::function<bool(GameReviewMyRecordVo&)> genMyDataDetail;
        std::function<std::string()> selfUserId;
        std::function<double()> nowMs;
        std::function<void(const std::string&)> logError;
        static Env game();
    };

    ReviewMyRecordProxy();
    explicit ReviewMyRecordProxy(Env env);
    ~ReviewMyRecordProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewMyRecordProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }
    // Fields 0 to 3 of a summary text (shots, record type, won, restored); no clips.
    static bool readSummaryNumbers(GameReviewMyRecordVo& vo);

    // ---- the recorded list
    void startGetMyRecordTotalCount();
    void startGetMyRecords(uint32_t start, uint32_t limit);
    // The reused result list, filled with the page's cached entries.
    std::vector<RecordPtr>& getMyRecords(uint32_t start, uint32_t limit);
    int32_t myRecordTotalCount();
    uint32_t myRecordHaveCount();
    RecordPtr getMyRecordById(uint32_t id);
    void addNewReview(const std::string& hash, const std::string& oppoId, const std::string& oppoUsername,
                      const std::string& oppoImgUrl, const std::string& specDatas);
    void setNewReviewId(const std::string& hash, uint32_t id);

    // ---- whole reviews
    FullPtr getFullVo(uint32_t id);
    void addFullVo(FullPtr vo);

    // ---- settings
    void setConfigFromLocalXml(const pugi::xml_node& element);
    void setConfigFromOnline(const std::string& text);
    int32_t cfgAwardWatchCount() const { return _cfgAwardWatchCount; }
    int32_t cfgAwardType() const { return _cfgAwardType; }
    int32_t cfgAwardVal() const { return _cfgAwardVal; }
    int32_t cfgAwardLimit() const { return _cfgAwardLimit; }
    int32_t cfgMaxKeep() const { return _cfgMaxKeep; }

  private:
    void accountChanged() override { _fullVos.clear(); }

    KeptSections _sections;
    std::map<uint32_t, FullPtr> _fullVos;
    int32_t _cfgAwardWatchCount = 10, _cfgAwardType = 1, _cfgAwardVal = 5, _cfgAwardLimit = 10,
            _cfgMaxKeep = 30;
};

}  // namespace billiard
