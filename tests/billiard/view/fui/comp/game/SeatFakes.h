#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../CompEnv.h"
#include "billiard/view/fui/comp/game/Ball2DViewPool.h"
#include "billiard/view/fui/comp/game/UserSeatInfo.h"
#include "platform/display/Texture.h"

// What a seat panel is given in tests: a game that is or is not in progress, recorders of what
// it writes and opens, and an icon pool whose pictures are counted instead of drawn.
struct SeatFakes {
    bool inGame = true;
    bool localVsFriend = false;
    std::vector<std::uint32_t> written;
    std::vector<billiard::UserInfoVoPtr> details;
    std::vector<std::string> errors;
    int pictures = 0;
    billiard::Ball2DViewPool pool{[this](int radius, int, int) {
                                      ++pictures;
                                      return std::make_shared<platform::Texture>(
                                          std::make_shared<platform::TextureSource>(2 * radius, 2 * radius));
                                  },
                                  [this](const std::string& l) { errors.push_back(l); }};

    billiard::UserSeatInfo::Services services(CompEnv& env, platform::PopUpManager* popUps = nullptr) {
        billiard::UserSeatInfo::Services s;
        s.timers = &env.loop->timers();
        s.juggler = &env.juggler;
        s.balls = &pool;
        s.gameInProgress = [this] { return inGame; };
        s.isLocalVsFriend = [this] { return localVsFriend; };
        s.setOnlineGameCountDown = [this](std::uint32_t v) { written.push_back(v); };
        s.showUserDetail = [this](const billiard::UserInfoVoPtr& r) { details.push_back(r); };
        s.popUps = [popUps] { return popUps; };
        s.logError = [this](const std::string& l) { errors.push_back(l); };
        return s;
    }
};
