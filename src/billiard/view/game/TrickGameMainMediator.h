#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/TrickServerInfoBody.h"
#include "billiard/view/fui/scene/UiTrickGame.h"
#include "billiard/view/game/AbstractGameMainMediator.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Vector2D.h"

namespace billiard {

// The trick play scene ("GAMEMAIN_TRICKSHOT_PLAY"): the table with the trick panel on top. It
// places the cue ball with the panel's cross pad while the turn allows it, retries, asks for the
// solution, gives up, opens the trick result dialog when an attempt ends, and lets trick editors
// review a trick awaiting them. The editor's scene builds on it.
class TrickGameMainMediator : public AbstractGameMainMediator {
  public:
    static constexpr const char* NAME = "TrickGameMainMediator";
    // The reviewing inputs' presets.
    static constexpr const char* EDITOR_RATE_VAL = "3";
    static constexpr const char* EDITOR_RATE_COUNT = "10";

    // What the scene reaches of the trick attempt and beyond; an empty member takes the game's.
    struct Services {
        // The trick being played (the trick game model's record), or null.
        std::function<TrickServerInfoVoPtr()> record;
        // The attempt replays a stored solution.
        std::function<bool()> watchReview;
        std::function<void(const HittingBallVo&)> saveHittingBallVo;
        // The cue ball may be placed inside the kitchen only; none: the table's own limit.
        std::function<bool()> isLockAtKitchen;
        // The player reviews tricks (the "trickEditor" role).
        std::function<bool()> isTrickEditor;
        // The editors' verdict on a trick; done runs on any answer.
        std::function<void(int32_t trickId, int32_t rateVal, int32_t rateCount, std::function<void()> done)>
            setEditorState;
        std::function<void(int gameOverType, int32_t trickId, bool isFromData)> showTrickGameOver;
        // The give-up question; yes runs on its Yes.
        std::function<void(const std::string& text)> showGiveUpQuestion;

        static Services game();
    };

    TrickGameMainMediator();
    TrickGameMainMediator(UiTrickGame::Env viewEnv, AbstractGameMainMediator::Services base, Services trick);

    void ready() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    UiTrickGame& uiTrickGame() const { return *_gameView; }
    TrickGameInfoComp& trickGameInfo() const { return *_gameView->trickGameInfo(); }
    bool crossTouchable() const;

    // A point kept inside a range (min x, max x, min y, max y) by a ball of that radius.
    static common::Vector2D clampToRange(double x, double y, const double range[4], double radius);

    // The panel's buttons and pad, as their events run them.
    virtual void onRetry();
    virtual void onWatchReview();
    void onPublish();
    void onReviewed();
    void onCrossStep();
    void onCrossEnd();

  protected:
    // For the editor's scene: its own view on this scene's base.
    TrickGameMainMediator(std::string name, std::shared_ptr<UiTrickGame> view,
                          std::vector<std::string> addNotes, AbstractGameMainMediator::Services base,
                          Services trick);
    void onExitBtClick() override;
    void setCrossTouchable(bool touchable);
    // The pad's values take the cue ball's position.
    void crossFromGuideBall();
    int32_t trickId() const;
    // The notes both trick scenes answer alike: the pad shown or hidden and its end, the shots
    // left and each shot struck. True when `note` was one of them.
    bool handleSharedTrickNote(const platform::mvc::Notification& note);
    // A trick game over's type; none, logged, when the note lacks it.
    std::optional<int> gameOverTypeOf(const platform::mvc::Notification& note) const;
    // A note body's whole number, sent as int, long long or double.
    static std::optional<int> integerOf(const std::any& body);

    Services _trick;
    std::shared_ptr<UiTrickGame> _gameView;

  private:
    void bindPanel();
    void editorState(int32_t rateVal, int32_t rateCount);
};

}  // namespace billiard
