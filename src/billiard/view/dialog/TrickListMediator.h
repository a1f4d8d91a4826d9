#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/TrickDialogServices.h"
#include "billiard/view/fui/dialog/UdTrickList.h"

namespace billiard {

// One server list of tricks (friends', awaiting an editor, or a trick room's), six rows a page.
// A page answered for another request than the dialog's own makes it ask for its own again.
class TrickListMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickListMediator";
    static constexpr int32_t _PER_PAGE = 6;

    static std::shared_ptr<TrickListMediator> mediator();
    static std::shared_ptr<TrickListMediator> create(TrickDialogServicesPtr services = nullptr);

    void setData(const std::string& roomType, int32_t startIdx);
    void publishNew() {}
    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    const std::string& roomType() const { return _roomType; }
    int32_t rankType() const { return _rankType; }
    int32_t currIdx() const { return _currIdx; }
    const std::vector<TrickServerInfoVoPtr>& currList() const { return _currList; }
    // The index of the page the rows show; -1 from opening until its first page arrives. It
    // lags currIdx while an arrow's page is on its way (the rows keep the last page meanwhile).
    int32_t shownIdx() const { return _shownIdx; }
    UdTrickList* listView() const { return _view.get(); }
    void onLeft();
    void onRight();
    void onRow(const TrickServerInfoVoPtr& record);
    // Pages and the current page for a total (-1: unknown) at an index.
    static std::pair<int32_t, int32_t> pages(int32_t total, int32_t index, int32_t perPage);

  protected:
    void viewInited() override;

  private:
    explicit TrickListMediator(TrickDialogServicesPtr services);
    TrickListProxy* model() const;
    void askPage();
    void setPageInfo();
    void showFailTips();

    std::shared_ptr<UdTrickList> _view;
    TrickDialogServicesPtr _svc;
    std::string _roomType;
    int32_t _rankType = 0;
    int32_t _currIdx = 0;
    int32_t _shownIdx = -1;
    std::vector<TrickServerInfoVoPtr> _currList;
};

}  // namespace billiard
