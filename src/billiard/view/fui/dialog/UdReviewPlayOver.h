#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The review-over dialog's view: the link box (info text, link, copy), a row with share, replay
// and to lobby, and a row with my reviews and one slot holding go to clips and watch whole game
// (the latter on top).
class UdReviewPlayOver : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 480, HEIGHT = 300;

    UdReviewPlayOver();
    ~UdReviewPlayOver() override;

    platform::Label* urlInfoLab() const { return _urlInfoLab.get(); }
    platform::Label* urlLab() const { return _urlLab.get(); }
    platform::Button* copyBt() const { return _copyBt.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }
    platform::Button* replayeBt() const { return _replayeBt.get(); }
    platform::Button* toLobbyBt() const { return _toLobbyBt.get(); }
    platform::Button* myReviewsBt() const { return _myReviewsBt.get(); }
    platform::Button* gotoBt() const { return _gotoBt.get(); }
    platform::Button* watchOrigionBt() const { return _watchOrigionBt.get(); }

  private:
    std::shared_ptr<platform::Label> _urlInfoLab, _urlLab;
    std::shared_ptr<platform::Button> _copyBt, _shareBt, _replayeBt, _toLobbyBt, _myReviewsBt, _gotoBt,
        _watchOrigionBt;
};

}  // namespace billiard
