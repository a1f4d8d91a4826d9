#pragma once

#include <cstdint>
#include <string>

namespace server {

// Whether a trick's shots solve it, played by the game's own trick rules on its own table. The
// lobby asks it before it counts a finish (504) or publishes a trick (503): a client's word alone
// never makes a trick finished or publishable. The lobby program installs the game's judge; tests
// may install a fake; without one the records are taken as they come.
class TrickSolutionJudge {
  public:
    struct Trick {
        int32_t trickType = 0;
        int32_t shotLimit = 0;
        std::string options;
        std::string ballsStr;
    };

    virtual ~TrickSolutionJudge() = default;
    virtual bool solves(const Trick& trick, const std::string& shotsStr) = 0;
};

}  // namespace server
