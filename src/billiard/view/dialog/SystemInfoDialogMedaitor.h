#pragma once

#include <memory>
#include <optional>
#include <string>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/NoteVo.h"
#include "billiard/view/dialog/UdSystemInfo.h"
#include "common/utils/TimerUtils.h"

namespace billiard {

// The generic message dialog: a text, up to three buttons that send the caller's notifications,
// a spinner and an optional countdown shown in the text.
class SystemInfoDialogMedaitor : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "SystemInfoDialogMedaitor";
    static std::shared_ptr<SystemInfoDialogMedaitor> mediator();
    static std::shared_ptr<SystemInfoDialogMedaitor> create();

    void setData(const std::string& infoStr, bool canClose, bool includeOkBt,
                 const std::optional<std::string>& titleStr = std::nullopt, bool showWait = false,
                 const std::optional<std::string>& exitBtStr = std::nullopt,
                 const std::optional<std::string>& okBtStr = std::nullopt,
                 std::optional<NoteVo> noteVo = std::nullopt, bool okBtClose = false,
                 bool exitBtOnlyClose = false, int overTime = -1);

    void show() override;
    void setIsShowFalse() override;
    // The OK button's action (a tap on it runs this).
    void onOkClick();
    // The close paths (buttons by name, or "KEY_DOWN_ANDROID_BACK").
    void closeBy(const std::string& name) { unShowOnExitBtClick(name); }

    UdSystemInfo* view() const { return _view.get(); }
    const std::string& shownText() const;
    bool okPressed() const { return _okPressed; }
    int overTime() const { return _overTime; }
    bool timerRunning() const;

    ~SystemInfoDialogMedaitor() override;

  protected:
    SystemInfoDialogMedaitor();
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    void showText();
    void stopTimer();
    std::shared_ptr<UdSystemInfo> _view;
    std::string _infoStr;
    std::optional<NoteVo> _noteVo;
    bool _okPressed = false, _okBtClose = false, _exitBtOnlyClose = false;
    int _overTime = -1;
    common::TimerUtils::Handle _timer;
};

}  // namespace billiard
