#pragma once

#include <functional>
#include <memory>

#include "billiard/model/data/client/RoomVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdChoiceLogin.h"

namespace billiard {

// The choose-log-in dialog: a guest picks Facebook, Weibo, QQ or carries on as a guest, with a
// room to enter afterwards or none. Positions 1 and 2 remember the do-not-ask-again box.
class ChoiceLoginDialogMedaitor : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "ChoiceLoginDialogMedaitor";
    static constexpr int OPEN_POS_OPEN = 1;
    static constexpr int OPEN_POS_ROOM = 2;
    static constexpr int OPEN_POS_PROFILE = 3;
    enum class Choice { Guest, Facebook, Weibo, QQ };

    // Where the choices are stored and which edition runs.
    struct Services {
        std::function<void()> saveLoginTipsOnStart;  // "LOGIN_TIPS_ON_START" = true
        std::function<void(bool)> saveChioceLoginType;
        std::function<bool()> isPc;
        static std::shared_ptr<Services> game();
    };

    static std::shared_ptr<ChoiceLoginDialogMedaitor> mediator();
    static std::shared_ptr<ChoiceLoginDialogMedaitor> create(std::shared_ptr<Services> services = nullptr);

    void setData(RoomVoPtr room, int openPosition, bool showCheck);
    const RoomVoPtr& room() const { return _room; }
    int openPosition() const { return _openPos; }
    bool checkShown() const { return _showChk; }

    void prepareShow() override;
    void unShowNow() override;
    void choose(Choice choice);

    UdChoiceLogin* view() const { return _view.get(); }

  protected:
    explicit ChoiceLoginDialogMedaitor(std::shared_ptr<Services> services);
    void viewInited() override;

  private:
    std::shared_ptr<UdChoiceLogin> _view;
    std::shared_ptr<Services> _svc;
    RoomVoPtr _room;
    int _openPos = 0;
    bool _showChk = false;
};

}  // namespace billiard
