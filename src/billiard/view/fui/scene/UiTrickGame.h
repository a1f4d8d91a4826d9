#pragma once

#include <memory>
#include <optional>

#include "billiard/view/fui/comp/common/Aims.h"
#include "billiard/view/fui/comp/game/TrickGameInfoComp.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"

namespace billiard {

// The view of the trick play scene: the trick panel at the top centre, the aim tools, the spin
// selector and power gauge, the option buttons (mute, feedback, exit; no help) and, on the PC
// edition, the cue-choice button. The editor's view builds on it and brings its own panel.
class UiTrickGame : public AbstractUiGame {
  public:
    struct Env {
        AbstractUiGame::Env base;
        // The aim-tool buttons' services; none: the running game's.
        std::optional<Aims::Services> aims;
        // The panel's trick type names; none: the room catalogue's.
        TrickGameInfoComp::TypeNameFn typeName;
    };

    UiTrickGame();
    explicit UiTrickGame(Env env);

    TrickGameInfoComp* trickGameInfo() const { return _trickGameInfo.get(); }

  protected:
    // For a view whose panel is another (the editor's); the panel is placed like this one's.
    UiTrickGame(Env env, std::shared_ptr<TrickGameInfoComp> panel);
    void placePanel(std::shared_ptr<TrickGameInfoComp> panel);

    std::shared_ptr<TrickGameInfoComp> _trickGameInfo;

  private:
    void buildPowAndAngle();
    // Shrinks a group beside the panel, `edge` design units from the screen's side, to fit there.
    void shrinkBesidePanel(platform::DisplayObject& group, double edge);
    void buildOptionButtons();
    void buildAims(const Env& env);
};

}  // namespace billiard
