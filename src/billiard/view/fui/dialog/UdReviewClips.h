#pragma once

#include <array>
#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/comp/dialog/ReviewClipItemComp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToggleGroup.h"

namespace billiard {

// The clips dialog: a header with opponent, date, shots, result, watch count and shared tag; up
// to eight rows (the whole game, then clips) of which exactly one is selected; the review link
// with its copy button; and the watch and share buttons.
class UdReviewClips : public AbstractDialogUi {
  public:
    static constexpr int MAX_ITEM_COUNT = 8;
    UdReviewClips();
    ~UdReviewClips() override;
    // Long titles and row texts are scaled down to stay inside their boxes.
    void fitTexts();

    platform::Label* titleLab() const { return _titleLab.get(); }
    platform::Label* dateLab() const { return _dateLab.get(); }
    platform::Label* shotsLab() const { return _shotsLab.get(); }
    platform::Label* resultLab() const { return _resultLab.get(); }
    platform::Label* watchedLab() const { return _watchedLab.get(); }
    platform::DisplayObject* sharedSpr() const { return _sharedSpr.get(); }
    platform::Label* sharedLab() const { return _sharedLab; }
    ReviewClipItemComp* items(int i) const { return _items[size_t(i)].get(); }
    platform::ToggleGroup& group() { return _group; }
    platform::Label* linkInfoLab() const { return _linkInfoLab.get(); }
    platform::Label* linkLab() const { return _linkLab.get(); }
    platform::Button* copyBt() const { return _copyBt.get(); }
    platform::Button* watchBt() const { return _watchBt.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }

  private:
    std::shared_ptr<platform::Label> _titleLab, _dateLab, _shotsLab, _resultLab, _watchedLab;
    platform::DisplayObjectPtr _sharedSpr;
    platform::Label* _sharedLab = nullptr;
    std::array<std::unique_ptr<ReviewClipItemComp>, MAX_ITEM_COUNT> _items;
    platform::ToggleGroup _group;
    std::shared_ptr<platform::Label> _linkInfoLab, _linkLab;
    std::shared_ptr<platform::Button> _copyBt, _watchBt, _shareBt;
};

}  // namespace billiard
