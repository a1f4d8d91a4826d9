#pragma once

#include <memory>
#include <optional>

#include "billiard/view/fui/comp/game/ChatButton.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"

namespace billiard {

// The view of the normal match scene: both seat panels at the top of the centre column, the
// spin selector and power gauge at the top centre, the multiplier box of the multiple mode, the
// option buttons (a row at the bottom right on the PC edition, around the spin and power group
// on pads, right of the middle on phones), the aim-tool buttons and the quick-chat button near
// the top left, and on the PC edition the cue-choice button.
class UiNormalGame : public AbstractUiGame {
  public:
    // Design lengths (x the 2D scale factor).
    static constexpr double SEAT_MARGIN = 6;
    static constexpr double PHONE_BARS_TOP = 90;
    // On phones the aim tools take this much of the left bar's top.
    static constexpr double PHONE_AIMS_ROW = 44;
    // On pads the aim tools and the chat button sit this far down, under the seat panels.
    static constexpr double PAD_AIMS_TOP = 70;
    // On the PC they sit between the seat panels and the table's top rail.
    static constexpr double PC_AIMS_TOP = 76;
    static constexpr const char* SCREEN_PAD_4_3 = "pad_4_3";
    static constexpr double MULTI_BOX_WIDTH = 120;
    static constexpr double PAD_OPTIONS_WIDTH = 424;  // the pads' option buttons around the spin group
    static constexpr double MULTI_BOX_HEIGHT = 26;

    struct Env {
        AbstractUiGame::Env base;
        // The seat panels' and the aim-tool buttons' services; none: the running game's.
        std::optional<UserSeatInfo::Services> seats;
        std::optional<Aims::Services> aims;
    };

    UiNormalGame();
    explicit UiNormalGame(Env env);

    const std::shared_ptr<ChatButton>& chatBt() const { return _chatBt; }

  private:
    void buildSeats(const Env& env);
    void buildPowAndAngle();
    void buildMultipleBox();
    void buildOptionButtons();
    void buildAimsAndChat(const Env& env);
    void placeSeatsBesideTheBars();

    std::shared_ptr<ChatButton> _chatBt;
};

}  // namespace billiard
