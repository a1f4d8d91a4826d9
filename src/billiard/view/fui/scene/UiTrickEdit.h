#pragma once

#include <memory>

#include "billiard/view/fui/comp/game/TrickEditTouchProxies.h"
#include "billiard/view/fui/comp/game/TrickGameEditComp.h"
#include "billiard/view/fui/comp/game/TrickMoveBallComp.h"
#include "billiard/view/fui/scene/UiTrickGame.h"

namespace billiard {

// The trick editor's view: the trick play view with one more panel, the edit panel, at the top
// centre over the play panel's place (one of the two is shown), the four move arrows on the
// table's touch layer and the touch squares over the balls in the edit container. The editor's
// mediator drives all three.
class UiTrickEdit : public UiTrickGame {
  public:
    // Design units between the phone's edit panel and the side bars below it.
    static constexpr double BAR_GAP = 6;
    // Design units between the pad's edit panel and the option buttons below it.
    static constexpr double OPTION_GAP = 8;
    // Design units between the phone's edit panel and the table's far end below it.
    static constexpr double TABLE_GAP = 4;
    // Where the table picture's far end lies on a phone's screen (pixels from the top).
    static double phoneTableTop();

    struct Env {
        UiTrickGame::Env game;
        TrickMoveBallComp::Env move;
        TrickEditTouchProxies::Env proxies;
    };

    UiTrickEdit();
    explicit UiTrickEdit(Env env);
    ~UiTrickEdit() override;

    TrickGameEditComp* trickGameEdit() const { return _edit.get(); }
    // The play panel of a test run (the inherited one).
    TrickGameInfoComp* playPanel() const { return trickGameInfo(); }
    TrickMoveBallComp* moveBallComp() const { return _moveBall.get(); }
    TrickEditTouchProxies& touchProxies() const { return *_proxies; }

    // True shows the edit panel and hides the play panel, false the other way round.
    void showEditPanel(bool edit);
    bool editPanelShown() const;
    // The edit container with the touch squares.
    void setEditContVisible(bool visible);
    bool editContVisible() const;
    // The move arrows around a ball at (x, y) table units, on top of the touch layer; hidden
    // takes them off it.
    void showMoveBallAt(double x, double y);
    void moveBallArrowsTo(double x, double y);
    void hideMoveBall();
    bool moveBallShown() const;
    // The play panel's second button: Delete during a test run of an in-game trick, else Re-edit.
    void setPlaySecondButtonInGame(bool inGame);
    platform::Button* playRetryBt() const { return playPanel() ? playPanel()->retryBt() : nullptr; }
    platform::Button* playSecondBt() const { return playPanel() ? playPanel()->watchReviewBt() : nullptr; }

  private:
    static UiTrickGame::Env withMoveBall(const Env& env);
    void placeEditPanel();
    void placeOptionButtons(double panelScale);
    void placeOptionButtonsBeside(double panelWidth, double panelHeight);
    void setUpPlayPanel();

    std::shared_ptr<TrickGameEditComp> _edit;
    std::shared_ptr<TrickMoveBallComp> _moveBall;
    std::unique_ptr<TrickEditTouchProxies> _proxies;
    // The option buttons' places while editing and in a test run, when they differ.
    platform::AnchorLayoutDataPtr _editOptionsPlace, _playOptionsPlace;
};

}  // namespace billiard
