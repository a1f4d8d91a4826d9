#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/model/RankDatasProxy.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/RankDialogServices.h"
#include "billiard/view/dialog/UdRankOneList.h"

namespace billiard {

// One leaderboard, ten rows a page, with period tabs, the friends-only setting for Facebook
// accounts, the player's own result and its share. An answer that does not fit the dialog's own
// board, page start and page size is not shown: the dialog asks for its page again.
class RankOneListDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "RankOneListDialogMediator";
    static constexpr int32_t PAGE_SIZE = 10;

    static std::shared_ptr<RankOneListDialogMediator> mediator();
    static std::shared_ptr<RankOneListDialogMediator> create(RankDialogServicesPtr services = nullptr);

    // The board's type, its period (-1: the week; a board kept for all time only always uses 1)
    // and the first row shown.
    void setDatas(int32_t rankType, int32_t rankCatalog = -1, int32_t startIdx = 0);
    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    int32_t rankType() const { return _type; }
    int32_t rankCatalog() const { return _catalog; }
    int32_t fullType() const { return _catalog * 100 + _type; }
    int32_t startIdx() const { return _start; }
    bool friendsMode() const { return _friendsMode; }
    const RankPositionVoPtr& shareRecord() const { return _shareRecord; }
    // The tabs' catalogs, in their order.
    const std::vector<int32_t>& tabCatalogs() const { return _tabCatalogs; }
    UdRankOneList* listView() const { return _view.get(); }

    void onTabChange();
    void onLeft();
    void onRight();
    void onFriendsCheck();
    void onInvite();
    void onShare();
    void onRowTap(int row);
    // The text the share button posts for a record.
    static std::string shareText(const RankPositionVo& record);

  protected:
    void viewInited() override;

  private:
    explicit RankOneListDialogMediator(RankDialogServicesPtr services);
    RankDatasProxy* model() const;
    bool isFacebookAccount() const;
    std::string ownUserId() const;
    void requestPage();
    void requestOwnPlace();
    void showPage(const RankDatasProxy::Page& page);
    void clearMyResult();
    void setCheck(bool ticked);

    std::shared_ptr<UdRankOneList> _view;
    RankDialogServicesPtr _svc;
    int32_t _type = 1, _catalog = RankDatasProxy::RANK_CATALOG_WEEK, _start = 0;
    bool _friendsMode = false;
    bool _settingControls = false;  // the dialog itself moves a tab or the check
    std::vector<int32_t> _tabCatalogs;
    RankDatasProxy::Page _page;
    RankPositionVoPtr _shareRecord;
};

}  // namespace billiard
