#pragma once

#include <functional>
#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/comp/common/RateStarGroupComp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The trick result dialog's view, without the corner close button: the message box with the
// info text and the five rating stars, the experience of a first finish, the link box (caption,
// link, Copy) with Watch solution and Share under it, and Play Again and Return (the dialog's
// exit button) at the bottom.
class UdTrickGameOver : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 500;

    UdTrickGameOver();
    ~UdTrickGameOver() override;

    platform::Label* infoTxt() const { return _info.get(); }
    platform::Label* expAddTxt() const { return _expAdd.get(); }
    platform::Label* linkCaptionTxt() const { return _linkCaption.get(); }
    platform::Label* linkTxt() const { return _link.get(); }
    platform::Button* copyBt() const { return _copyBt.get(); }
    platform::Button* watchReviewBt() const { return _watchBt.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }
    platform::Button* replayBt() const { return _replayBt.get(); }
    platform::Button* returnBt() const { return _exit0Bt.get(); }
    RateStarGroupComp* stars() const { return _stars.get(); }
    // The rating stars: the value shown (0 to 5), whether the player may set it, shown or not.
    int starsValue() const { return static_cast<int>(_stars->rateVal()); }
    void setStars(int value, bool input);
    bool starsInput() const { return _stars->isRateEnable(); }
    void setStarsVisible(bool visible);
    bool starsVisible() const;
    // A player's tap on a star (1 to 5); it counts where input is on.
    void chooseStars(int value);

  private:
    std::unique_ptr<TextBgCont> _box, _linkBox;
    std::shared_ptr<platform::Label> _info, _expAdd, _linkCaption, _link;
    std::shared_ptr<RateStarGroupComp> _stars;
    std::shared_ptr<platform::Button> _copyBt, _watchBt, _shareBt, _replayBt;
};

}  // namespace billiard
