#pragma once

#include <memory>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/RankDialogServices.h"
#include "billiard/view/dialog/UdRankAll.h"

namespace billiard {

// The leaderboard overview: the player's places in every board, asked for at each showing; a row
// tap opens that board. Its own close empties the leaderboard caches.
class RankAllDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "RankAllDialogMediator";

    static std::shared_ptr<RankAllDialogMediator> mediator();
    static std::shared_ptr<RankAllDialogMediator> create(RankDialogServicesPtr services = nullptr);

    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onItemClick(int32_t rankType);
    UdRankAll* rankView() const { return _view.get(); }

  protected:
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    explicit RankAllDialogMediator(RankDialogServicesPtr services);
    void requestPlaces();
    void fill(const void* positions);

    std::shared_ptr<UdRankAll> _view;
    RankDialogServicesPtr _svc;
};

}  // namespace billiard
