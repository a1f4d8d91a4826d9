#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/ReviewMySharedProxy.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/ReviewClipTexts.h"
#include "billiard/view/fui/dialog/UdReviewClips.h"

namespace billiard {

// One review with its whole-game row and up to seven clips to watch or share, and its public link
// to copy once it is shared. The review comes from the player's recorded list, the shared list or
// the whole reviews fetched before, in that order.
class ReviewsClipsMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "ReviewsClipsMediator";
    static constexpr int TYPE_MY_LIST = 1;
    static constexpr int TYPE_IN_GAME = 2;
    static constexpr const char* COPY_CLICK_KEY = "ReviewsClipsMediator__view.copyBt";

    // The caches, the link prefix, the clock and the edition; empty fields take the game's own.
    struct Env {
        std::function<ReviewMyRecordProxy*()> records;
        std::function<ReviewMySharedProxy*()> shareds;
        std::function<std::string()> reviewOpenUrl;
        std::function<int64_t()> nowMs;
        std::function<bool()> isPcVer;
    };

    // What the dialog shows of a review.
    struct Shown {
        bool found = false;
        bool wholeMatch = true;
        bool sharedTag = false;
        bool linkShown = false;
        std::string title, date, shots, result, watched, link;
        std::vector<ReviewClipTexts::Clip> clips;  // the clips offered, at most seven
        std::vector<std::string> rowTexts;         // row 0 and the clip rows
    };

    static std::shared_ptr<ReviewsClipsMediator> mediator();
    static std::shared_ptr<ReviewsClipsMediator> create(Env env = {});

    void setData(uint32_t reviewId, int type);
    void prepareShow() override;
    void setIsShowTrue() override;
    void setIsShowFalse() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    // The rules of what a review shows, from the caches.
    Shown describe(uint32_t reviewId);
    // The request text of the selected row: the review id, then "," and the clip id for a clip.
    std::string requestText() const;

    uint32_t reviewId() const { return _reviewId; }
    int showType() const { return _type; }
    int selectedRow() const;
    bool copyEnabled() const { return _copyEnabled; }
    const Shown& shown() const { return _shown; }
    UdReviewClips* view() const { return _view.get(); }

    void selectRow(int row);
    void onWatch();
    void onShare();
    void onCopy();

    ~ReviewsClipsMediator() override;

  protected:
    explicit ReviewsClipsMediator(Env env);
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    void setCopyEnabled(bool enabled);
    void showLink(uint32_t id);

    Env _env;
    std::shared_ptr<UdReviewClips> _view;
    uint32_t _reviewId = 0;
    int _type = TYPE_MY_LIST;
    Shown _shown;
    bool _copyEnabled = false;
    bool _nativeClick = false;
};

}  // namespace billiard
