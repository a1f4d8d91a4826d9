#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewMySharedProxy.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdMyReviewList.h"

namespace billiard {

// The player's reviews in two tabs, recorded games and shared reviews, seven rows a page from the
// review list caches; a row opens the clips dialog of its review. Closing resumes a replay that
// was paused for the dialog.
class MyReviewListMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "MyReviewListMediator";
    static constexpr int TYPE_RECORDED = 1;
    static constexpr int TYPE_SHARED = 2;

    // The caches and the clock; empty fields take the game's own.
    struct Env {
        std::function<ReviewMyRecordProxy*()> records;
        std::function<ReviewMySharedProxy*()> shareds;
        std::function<int64_t()> nowMs;
    };

    // What one row shows.
    struct RowTexts {
        std::string title, date, shots, win, watched;
        bool shared = false;
    };
    // What the page controls show; nothing changes while the total has not arrived.
    struct PageControls {
        int32_t pages = 0, page = 0;
        bool left = false, right = false, label = false;
        std::string text;
    };

    static std::shared_ptr<MyReviewListMediator> mediator();
    static std::shared_ptr<MyReviewListMediator> create(Env env = {});

    static RowTexts recordRow(const GameReviewMyRecordVo& entry, int64_t nowMs);
    static RowTexts sharedRow(const GameReviewMySharedVo& entry, int64_t nowMs);
    static PageControls pageControls(int32_t total, uint32_t offset, uint32_t pageSize);
    // The award and keep hint from the five review settings.
    static std::string tipsText(const ReviewMyRecordProxy& settings);

    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    int reviewType() const { return _reviewType; }
    uint32_t pageOffset() const { return _pageOffset; }
    uint32_t pageSize() const { return _pageSize; }
    int32_t total() const { return _total; }
    size_t rowsShown() const { return _rowIds.size(); }
    UdMyReviewList* view() const { return _view.get(); }
    bool isWaiting() const;

    void onTabChange();
    void onLeft();
    void onRight();
    void onRowTap(int row);

  protected:
    explicit MyReviewListMediator(Env env);
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    ReviewMyRecordProxy* records() const;
    ReviewMySharedProxy* shareds() const;
    void hideRows();
    void loadPage();
    void askTotal();
    void updatePageControls();
    void showRows();

    Env _env;
    std::shared_ptr<UdMyReviewList> _view;
    int _reviewType = TYPE_RECORDED;
    uint32_t _pageOffset = 0;
    uint32_t _pageSize = UdMyReviewList::ITEM_COUNT;
    int32_t _total = -1;
    std::vector<uint32_t> _rowIds;
};

}  // namespace billiard
