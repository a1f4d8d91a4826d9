#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "billiard/view/fui/ExitButton.h"
#include "billiard/view/fui/FeedbackButton.h"
#include "billiard/view/fui/HelpButton.h"
#include "billiard/view/fui/MuteButton.h"
#include "billiard/view/fui/comp/common/Aims.h"
#include "billiard/view/fui/comp/game/AbstractCueCtrBar.h"
#include "billiard/view/fui/comp/game/AngleView.h"
#include "billiard/view/fui/comp/game/CueSiteComp.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "billiard/view/fui/comp/game/ICueCtrBar.h"
#include "billiard/view/fui/comp/game/PowView.h"
#include "billiard/view/fui/comp/game/UserSeatInfo.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// Base of the game-scene views: the game container over the table with the scene's input layer
// and cue sticks, the UI layer with a screen-sized anchor root and the centre column the scene
// fills, the cue control bars, and the game-over overlay through which the player looks at the
// final table behind the result dialog. The widget slots below are filled by each scene; the
// base mediator works them. A view is built once and kept for the run, so widget state carries
// over from one match to the next.
class AbstractUiGame : public platform::Sprite {
  public:
    // The overlay's return button: design size and top.
    static constexpr float RETURN_BT_WIDTH = 116;
    static constexpr float RETURN_BT_HEIGHT = 44;
    static constexpr float RETURN_BT_TOP = 60;
    static constexpr const char* SCREEN_PAD_16_10 = "pad_16_10";

    struct Env {
        // The input layer's. Without cue sticks of its own it gets the two drawn sticks, made with
        // `cues`.
        GameTopContanter::Env gameTop;
        CueSiteComp::Env cues;
        // The cue control bars' and the spin selector's.
        AbstractCueCtrBar::Env bars;
        AngleView::Env angle;
        // The touch editions; none: CC::IS_MOBILE_VER().
        std::optional<bool> mobile;
    };

    AbstractUiGame();
    explicit AbstractUiGame(Env env);
    ~AbstractUiGame() override;

    // Places a container over the table: its contents are drawn in screen pixels, one table unit
    // being ScreenUtils::tableScale pixels, with the table origin at the container's origin and
    // table y up the screen (on phones the table is also turned a quarter turn, its long side
    // up the portrait screen). The background layer and every game scene place their game
    // containers with it, so the table picture, the aiming guide, the 3D balls and the touch
    // layer share one table coordinate system.
    static void setGameCont(platform::DisplayObject& container);
    // The table picture's rectangle on the screen, rails and all, as setGameCont places it.
    static platform::Rect2D tablePictureBounds();

    // Where the centre column lies: the whole width, except on "pad_16_10", where it is the
    // centred 4:3 part.
    struct Column {
        float x = 0, width = 0;
    };
    static Column centerColumn();
    // The stored ring/direct choice of the player (PlayerProxy); direct while the player has no
    // own record yet, which has no choice stored and would only log the read as an error.
    static bool storedRingChoice();

    bool isMobile() const { return _mobile; }
    const std::shared_ptr<platform::Sprite>& uiCont() const { return _uiCont; }
    const std::shared_ptr<GameTopContanter>& gameTop() const { return _gameTop; }
    const std::shared_ptr<ICueCtrBar>& cueCtr1() const { return _cueCtr1; }
    const std::shared_ptr<ICueCtrBar>& cueCtr2() const { return _cueCtr2; }
    const std::shared_ptr<UserSeatInfo>& seat1() const { return _seat1; }
    const std::shared_ptr<UserSeatInfo>& seat2() const { return _seat2; }
    const std::shared_ptr<platform::LayoutGroup>& cuePowAndAngleCtr() const { return _cuePowAndAngleCtr; }
    const std::shared_ptr<AngleView>& angleView() const { return _angleView; }
    const std::shared_ptr<PowView>& powView() const { return _powView; }
    const std::shared_ptr<platform::LayoutGroup>& optionButtonsGroup() const { return _optionButtonsGroup; }
    const std::shared_ptr<Aims>& aimTools() const { return _aimTools; }
    const std::shared_ptr<ExitButton>& closeBt() const { return _closeBt; }
    const std::shared_ptr<HelpButton>& helpBt() const { return _helpBt; }
    const std::shared_ptr<FeedbackButton>& feedbackBt() const { return _feedbackBt; }
    const std::shared_ptr<MuteButton>& muteBt() const { return _muteBt; }
    const std::shared_ptr<platform::Button>& gameOverReturnBt() const { return _gameOverReturnBt; }
    const std::shared_ptr<platform::LayoutGroup>& cuesRootCtr() const { return _cuesRootCtr; }
    const std::shared_ptr<platform::Button>& choiceCueBt() const { return _choiceCueBt; }
    const std::shared_ptr<platform::LayoutGroup>& mulitSpr() const { return _mulitSpr; }
    const std::shared_ptr<platform::Label>& mulitValLab() const { return _mulitValLab; }
    const std::shared_ptr<platform::LayoutGroup>& rootLg() const { return _rootLg; }
    const std::shared_ptr<platform::LayoutGroup>& centerLg() const { return _centerLg; }
    const std::shared_ptr<platform::Sprite>& rootCont() const { return _rootCont; }
    const std::shared_ptr<platform::Sprite>& gameOverFullSpr() const { return _gameOverFullSpr; }
    const std::shared_ptr<platform::Quad>& gameOverFullQuad() const { return _gameOverFullQuad; }
    const std::shared_ptr<platform::Sprite>& ctrGameOverFullSpr() const { return _ctrGameOverFullSpr; }

    // The multiplier box; nothing when the scene has none.
    void setMulitSprVisible(bool visible);
    void setMulitLabVal(int value);
    // The game-over overlay: true puts it above everything else of the scene (once), false takes
    // it away when it is shown.
    void setGameOverFullSprVisible(bool visible);
    bool gameOverFullSprShown() const { return _gameOverFullSpr->parent() != nullptr; }

  protected:
    const std::shared_ptr<platform::Sprite>& gameCont() const { return _gameCont; }
    // The spin selector in its small form with touch input, and the power gauge, for the scene
    // to place in its own group.
    std::shared_ptr<AngleView> makeAngleView() const;
    std::shared_ptr<PowView> makePowView() const;

    // The set-up the play scenes share; lengths are design lengths, scaled to the screen.
    // The spin selector and power gauge side by side in the centre column, the group scaled.
    void placePowAndAngle(double groupScale, platform::AnchorLayoutDataPtr place);
    // The mute, feedback, exit and help buttons at the option buttons' scale, which is returned.
    float makeOptionButtons();
    // The PC edition's cue-choice button, for the scene to place.
    void makeChoiceCueBt();
    // The aim-tool buttons at a point of the centre column.
    // At (x, y) design units in the centre column, moved right past the left side bar if needed;
    // x 0 puts them at the column's edge, over the top of a bar that starts lower (phones).
    void placeAimTools(const std::optional<Aims::Services>& services, double x, double y);
    // The design y at which an object placed at `y` ends a gap above the table's top rail (`y`
    // itself if it already does).
    double aboveTable(const platform::DisplayObject& o, double y) const;
    // Shrinks a group whose top is `top` design units down until it ends a gap above the table.
    void shrinkAboveTable(platform::DisplayObject& group, double top);
    // Where the left side bar ends in the centre column, in design units (0 without side bars).
    double leftBarEnd() const;
    // How far the right side bar reaches into the centre column from its right edge, likewise.
    double rightBarEnd() const;
    static constexpr double BAR_GAP = 8;
    // The cue control bars start lower, below the scene's top widgets.
    void setCueBarsTop(double top);

    Env _env;
    bool _mobile = true;
    std::shared_ptr<platform::Sprite> _rootCont, _gameCont;
    std::shared_ptr<GameTopContanter> _gameTop;
    std::shared_ptr<platform::Sprite> _uiCont;
    std::shared_ptr<platform::LayoutGroup> _rootLg, _centerLg, _cuesRootCtr;
    std::shared_ptr<ICueCtrBar> _cueCtr1, _cueCtr2;
    std::shared_ptr<platform::Sprite> _ctrGameOverFullSpr, _gameOverFullSpr;
    std::shared_ptr<platform::Quad> _gameOverFullQuad;
    std::shared_ptr<platform::Button> _gameOverReturnBt;

    // Filled by the scene: required.
    std::shared_ptr<platform::LayoutGroup> _cuePowAndAngleCtr;
    std::shared_ptr<AngleView> _angleView;
    std::shared_ptr<PowView> _powView;
    std::shared_ptr<platform::LayoutGroup> _optionButtonsGroup;
    std::shared_ptr<MuteButton> _muteBt;
    std::shared_ptr<FeedbackButton> _feedbackBt;
    std::shared_ptr<HelpButton> _helpBt;
    // Filled by the scene: optional (null when the scene has none).
    std::shared_ptr<ExitButton> _closeBt;
    std::shared_ptr<UserSeatInfo> _seat1, _seat2;
    std::shared_ptr<Aims> _aimTools;
    std::shared_ptr<platform::Button> _choiceCueBt;
    std::shared_ptr<platform::LayoutGroup> _mulitSpr;
    std::shared_ptr<platform::Label> _mulitValLab;

  private:
    void buildContainers();
    void buildCueCtrBars();
    void buildGameOverOverlay();
};

}  // namespace billiard
