#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/ReviewListProxy.h"
#include "billiard/model/data/server/GameReviewMySharedVo.h"

namespace billiard {

// The player's shared reviews: a page cache of the lobby server's list and the reviews the
// player has just shared. Like the recorded list it belongs to one account and is forgotten when
// the own user id changes.
class ReviewMySharedProxy : public ReviewListProxy<GameReviewMySharedVo> {
  public:
    static constexpr const char* NAME = "ReviewMySharedProxy";
    using SharedPtr = std::shared_ptr<GameReviewMySharedVo>;

    struct Env {
        std::function<void(uint32_t start, uint32_t limit, ResultFn, FaultFn)> getMySharedVos;
        std::function<void(ResultFn)> countMyShared;
        std::function<bool(GameReviewMyRecordVo&)> genMyDataDetail;
        std::function<std::string()> selfUserId;
        std::function<double()> nowMs;
        std::function<void(const std::string&)> logError;
        static Env game();
    };

    ReviewMySharedProxy();
    explicit ReviewMySharedProxy(Env env);
    ~ReviewMySharedProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewMySharedProxy* proxy();

    void startGetMySharedTotalCount();
    void startGetMyShareds(uint32_t start, uint32_t limit);
    std::vector<SharedPtr>& getMyShareds(uint32_t start, uint32_t limit);
    int32_t mySharedTotalCount();
    uint32_t mySharedHaveCount();
    SharedPtr getMySharedById(uint32_t id);
    // A review the own player has just shared; counted in a total that has arrived when new.
    void addNewVo(SharedPtr vo);
    void addNewShared(const std::string& hash, const std::string& oppoId, const std::string& oppoUsername,
                      const std::string& oppoImgUrl, const std::string& specDatas);
    void setNewSharedId(const std::string& hash, uint32_t id);
};

}  // namespace billiard
