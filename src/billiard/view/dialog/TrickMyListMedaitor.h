#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/TrickDialogServices.h"
#include "billiard/view/fui/dialog/UdTrickMyList.h"

namespace billiard {

// The player's saved, published and played tricks in three tabs, five rows a page, and the
// button that starts a new trick. The first answer after each opening picks the tab; the offer to
// create a first trick is considered once per run.
class TrickMyListMedaitor : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "DialogTrickMyMedaitor";
    static constexpr const char* CLASS_NAME = "TrickMyListMedaitor";
    static constexpr int32_t _PER_PAGE = 5;
    static constexpr int32_t TAB_SAVED = 0, TAB_PUBLISHED = 1, TAB_PLAYED = 4;

    static std::shared_ptr<TrickMyListMedaitor> mediator();
    static std::shared_ptr<TrickMyListMedaitor> create(TrickDialogServicesPtr services = nullptr);

    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    int32_t type() const { return _type; }
    int32_t currIdx() const { return _currIdx; }
    bool isLoaded() const { return _isLoaded; }
    bool isShowCreateTips() const { return _isShowCreateTips; }
    const std::vector<TrickServerInfoVoPtr>& currList() const { return _currList; }
    UdTrickMyList* listView() const { return _view.get(); }
    // The tab types in their order.
    static const std::vector<int32_t>& tabTypes();
    // The display switches of a tab.
    static UdTrickRows::Switches switchesOf(int32_t tabType);

    void onTabChange();
    void onLeft();
    void onRight();
    void onCreate();
    void onRow(const TrickServerInfoVoPtr& record);

  protected:
    void viewInited() override;

  private:
    explicit TrickMyListMedaitor(TrickDialogServicesPtr services);
    TrickListProxy* model() const;
    void selectTab(int32_t tabType);
    void showTab(int32_t tabType);
    // Asks for the shown tab's list at the current index (the spinner turns until it comes).
    void fetchPage();
    void fillFromList();
    void setPageInfo();
    void showFailTips();
    const std::optional<std::vector<TrickServerInfoVoPtr>>* shownList() const;

    std::shared_ptr<UdTrickMyList> _view;
    TrickDialogServicesPtr _svc;
    int32_t _type = TAB_SAVED;
    int32_t _currIdx = 0;
    std::vector<TrickServerInfoVoPtr> _currList;
    bool _isLoaded = false;
    bool _isShowCreateTips = false;
    bool _settingTab = false;
};

}  // namespace billiard
