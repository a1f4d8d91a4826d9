#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/ball/BallData.h"
#include "billiard/ball/IBallViewOwner.h"
#include "billiard/view/dialog/NoteVo.h"
#include "billiard/view/edit/ITrickEditView.h"
#include "billiard/view/fui/scene/UiTrickEdit.h"
#include "billiard/view/game/TrickGameMainMediator.h"

namespace billiard {

class TrickEditProxy;

// The trick editor's scene ("GAMEMAIN_TRICKSHOT_EDIT"): the table with the edit panel while the
// player lays a trick out (select, drag, arrows and pad, add and remove balls, shot limit,
// options, save, delete), and the play panel while the layout is test-run as in trick play. It
// is made once and registered only while its scene is shown; the model is TrickEditProxy.
class EditTrickMediator : public TrickGameMainMediator {
  public:
    static constexpr const char* NAME = "EditTrickMediator";
    // The least balls a removal may leave, of all, numbered and yellow ones.
    static constexpr int MIN_ALL_BALLS_COUNT = 2;
    static constexpr int MIN_NORMAL_BALLS_COUNT = 2;
    static constexpr int MIN_YELLOW_BALLS_COUNT = 2;
    // The play panel's pad moves the cue ball by this much in a test run.
    static constexpr double PLAY_STEP_MOVE = 0.25;

    // What the editor reaches beyond the trick play scene's services; an empty member takes the
    // game's own.
    struct Services {
        std::function<TrickEditProxy*()> edit;
        // The table's ball pictures (TableMediator::gameMainView).
        std::function<IBallViewOwner*()> ballLayer;
        // The cue stick of seat 1 shown or hidden.
        std::function<void(bool visible)> setSeat1CueVisible;
        // A number in [0, 1).
        std::function<double()> random01;
        // Dialogs.
        std::function<void(const std::string& optionsText, int trickType)> showOption;
        std::function<void()> showAddBalls;
        std::function<void()> showPublish;
        std::function<void()> showQuitEdit;
        std::function<void()> showMyTricks;
        // The message dialog of a failed test: text, OK's label, the close buttons' label, what
        // they send.
        std::function<void(const std::string& text, const std::string& okText, const std::string& closeText,
                           NoteVo note)>
            showTestFailed;

        static Services game();
    };

    // The game's own views and models.
    EditTrickMediator();
    explicit EditTrickMediator(std::shared_ptr<UiTrickEdit> view);
    EditTrickMediator(std::shared_ptr<UiTrickGame> view, std::shared_ptr<ITrickEditView> editView,
                      AbstractGameMainMediator::Services base, TrickGameMainMediator::Services trick,
                      Services edit);
    ~EditTrickMediator() override;

    void ready() override;
    void clear() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    ITrickEditView& editView() const { return *_editView; }
    const BallPtr& selectedBall() const { return _selected; }
    double moveStep() const { return _moveStep; }
    bool isInGameTrick() const;

    // The inputs, as the controls run them.
    void selectBall(const BallPtr& ball);
    void chooseBall(bool up);
    void chooseStep(bool forward);
    // Moves the selected ball to the point (kept inside its range); the square, the arrows and
    // the pad follow.
    void moveSelectedTo(double x, double y);
    // Pushes the selected ball off the others and inside the field.
    void settleSelected();
    void arrowStep(const std::string& direction);
    void onOption();
    void onAdd();
    void onRemoveBall();
    void onTest();
    void onSave();
    void onDel();
    void onLimitChange(int value);
    // The play panel's retry and second button.
    void onRetry() override;
    void onWatchReview() override;

  protected:
    void onExitBtClick() override;

  private:
    TrickEditProxy* edit() const;
    std::shared_ptr<TrickConfigVo> record() const;
    void bindEditView();
    void startEdit(bool restoreLayout);
    void endEdit();
    void startTest();
    void gameOver(int type);
    void quitCurrEdit();
    void leave();
    void resetShotLimitBounds();
    void updateRemoveCover();
    void placeAddedBalls(const std::vector<BallPtr>& balls);
    void resetGuideBall();
    void followSelected();
    void clearSelection();
    void layProxies();
    void setPlayPanelVisible(bool visible);
    void setSeat1CueVisible(bool visible);

    Services _edit;
    std::shared_ptr<ITrickEditView> _editView;
    BallPtr _selected;
    double _moveStep = 0.25;
    BallPtr _dragged;
};

}  // namespace billiard
