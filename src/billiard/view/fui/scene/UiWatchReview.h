#pragma once

#include <memory>
#include <string>
#include <vector>

#include "billiard/view/fui/UserValComp.h"
#include "billiard/view/fui/comp/game/SeatQiao.h"
#include "billiard/view/fui/comp/game/UserinfoSimple.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace billiard {

// The view of the replay scene ("GAMEMAIN_WATCH_REVIEW"): the two small player panels with the
// "vs" between them and their turn markers, the title, the strokes left, and a viewer's controls
// (pause, replay, go to clips / watch whole game, share, to lobby, my reviews, the link and its
// copy button). The spin selector, power gauge and option buttons sit in one group at the top.
// Nobody shoots here: the cue controls stay out of sight.
class UiWatchReview : public AbstractUiGame {
  public:
    // Where a part of the view goes on a device class: not placed (0) or in a row / slot (1..).
    struct Placement {
        const char* part;
        int padRow;
        int phoneRow;
    };
    // The placement table of both device classes, in building order. Rows on pads: 1 pause,
    // replay and the go-to-clips slot; 2 share, to lobby, my reviews; 3 the link box with copy.
    // Rows on phones: 1 pause, replay and share; 2 the go-to-clips slot under share.
    static const std::vector<Placement>& placements();
    static constexpr float PAD_PANEL_SCALE = 1.f, PHONE_PANEL_SCALE = 0.6f;
    static constexpr float PAD_QIAO_SCALE = 0.7f, PHONE_QIAO_SCALE = 0.5f;
    static constexpr double PAD_TOP_SCALE = 0.95, PHONE_TOP_SCALE = 0.56;

    struct Env {
        AbstractUiGame::Env base;
        // The device class; none: ScreenUtils::isPad().
        std::optional<bool> pad;
    };

    UiWatchReview();
    explicit UiWatchReview(Env env);

    bool isPadLayout() const { return _pad; }
    UserinfoSimple* self() const { return _self.get(); }
    UserinfoSimple* oppo() const { return _oppo.get(); }
    platform::Label* vsLab() const { return _vsLab.get(); }
    platform::Label* titleLab() const { return _titleLab.get(); }
    SeatQiao* qiao1() const { return _qiao1.get(); }
    SeatQiao* qiao2() const { return _qiao2.get(); }
    platform::Label* leftShotsLab() const { return _leftShots->label(); }
    platform::DisplayObject* leftShotsBox() const { return _leftShots->view().get(); }
    platform::Button* pauseBt() const { return _pauseBt.get(); }
    platform::Button* replayeBt() const { return _replayeBt.get(); }
    platform::Button* gotoBt() const { return _gotoBt.get(); }
    platform::Button* watchOrigionBt() const { return _watchOrigionBt.get(); }
    platform::Button* shareBt() const { return _shareBt.get(); }
    platform::Button* toLobbyBt() const { return _toLobbyBt.get(); }
    platform::Button* myReviewsBt() const { return _myReviewsBt.get(); }
    platform::Button* copyBt() const { return _copyBt.get(); }
    platform::Label* urlLab() const { return _urlLab.get(); }
    // Fits the link label's text to its box after the text changed: a long link is drawn smaller,
    // down to the smallest text size the dialogs use, and what is still too long is cut at the
    // box, so it never runs under the copy button.
    void fitUrlLab();
    // Whether a part of the table above is on screen (in the view's tree) on this device.
    bool placed(const std::string& part) const;
    // The seat 2 name label (shown beside its panel on pads only).
    platform::Label* oppoNameLab() const { return _oppo->usernameLab(); }

  private:
    void buildTop();
    void buildSeats();
    void buildButtons();
    // Whether the pads' two button rows fit between the table and the bottom edge (or banner).
    static bool rowsFitUnderTable();
    void placeStripAboveTable(const std::shared_ptr<platform::LayoutGroup>& first,
                              const std::shared_ptr<platform::LayoutGroup>& second);
    platform::DisplayObjectPtr partObject(const std::string& part) const;

    bool _pad = true;
    // On a touch pad the banner leaves no room under the table: the rows go above it.
    bool _rowsAboveTable = false;
    std::shared_ptr<UserinfoSimple> _self, _oppo;
    std::shared_ptr<platform::Label> _vsLab, _titleLab, _selfName, _oppoName, _urlLab;
    std::shared_ptr<SeatQiao> _qiao1, _qiao2;
    std::unique_ptr<WithBgLabel> _leftShots;
    std::shared_ptr<platform::Button> _pauseBt, _replayeBt, _gotoBt, _watchOrigionBt, _shareBt, _toLobbyBt,
        _myReviewsBt, _copyBt;
    std::shared_ptr<platform::LayoutGroup> _gotoSlot, _urlBox;
};

}  // namespace billiard
