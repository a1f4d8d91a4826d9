#pragma once

#include "server/lobby/TrickSolutionJudge.h"

namespace lobbyapp {

// The lobby's trick judge: the shots played as a solution replay by the game's trick model on
// its headless table (what `orvanta-sim trick` prints as "solved").
class GameTrickJudge : public server::TrickSolutionJudge {
  public:
    bool solves(const Trick& trick, const std::string& shotsStr) override;
};

}  // namespace lobbyapp
