#pragma once

namespace platform {
class DisplayContainer;
class DisplayObject;
class Label;
class ProgressBar;
}  // namespace platform

namespace billiard {

// A panel that shows a player: the parts it offers under their fixed names, null for a part it
// does not have. UserInfoHelper fills what a panel offers and skips the rest.
class IUserInfoPanel {
  public:
    virtual ~IUserInfoPanel() = default;
    // The container of the player's own picture (above the default picture).
    virtual platform::DisplayContainer* userPhotoSpr() { return nullptr; }
    virtual platform::Label* usernameLab() { return nullptr; }
    virtual platform::Label* lvlLab() { return nullptr; }
    // The level badge, hidden for a negative experience.
    virtual platform::DisplayObject* grpUserLvl() { return nullptr; }
    virtual platform::Label* coinLab() { return nullptr; }
    virtual platform::Label* diamondLab() { return nullptr; }
    // The account type line ("Logged in with ...").
    virtual platform::Label* userTypeLab() { return nullptr; }
    virtual platform::Label* heartLab() { return nullptr; }
    // Experience progress and its text, shown for the own record only.
    virtual platform::ProgressBar* expBar() { return nullptr; }
    virtual platform::Label* expValLab() { return nullptr; }
};

}  // namespace billiard
