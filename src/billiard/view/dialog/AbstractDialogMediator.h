#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// The contract the open-dialog registry drives.
class IAbstractDialogMediator : public platform::mvc::Mediator {
  public:
    using platform::mvc::Mediator::Mediator;
    virtual void prepareShow() = 0;
    virtual void show() = 0;
    virtual void unShow() = 0;
    virtual void unShowNow() = 0;
    virtual void setIsShowFalse() = 0;
    virtual void setIsShowTrue() = 0;
};

// Base of every dialog mediator. A subclass fills its view, extra interests and flags in its
// constructor; its factory then calls setUp(), which wires the close buttons, sets the title
// and calls viewInited(). A dialog is registered with the facade only while it is open.
class AbstractDialogMediator : public IAbstractDialogMediator,
                               public std::enable_shared_from_this<AbstractDialogMediator> {
  public:
    AbstractDialogMediator(std::string name, std::string viewClassName, std::string title);
    // The base's construction steps; run once, right after the subclass's constructor.
    void setUp();

    void prepareShow() override;
    void show() override;
    void unShow() override;
    void unShowNow() override;
    void setIsShowFalse() override;
    void setIsShowTrue() override;

    bool isShow() const { return _isShow; }
    AbstractDialogUi* slView() const { return _dialogSpr.get(); }
    std::shared_ptr<AbstractDialogUi> slViewPtr() const { return _dialogSpr; }
    // The body of "SHOW_DIALOG" / "UNSHOW_DIALOG" for this dialog.
    std::any asBody() { return shared_from_this(); }
    bool canUnshow() const { return _canUnshow; }
    bool isDataGetedFlag() const { return isDataGeted; }

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    // Sends through the game's facade (also while the dialog is not registered).
    static void send(const std::string& name, std::any body = {});

  protected:
    virtual void viewInited() {}
    virtual void unShowOnExitBtClick(const std::string& buttonName);
    void hideBannerAd(bool flag) { _isHideBannerAd = flag; }
    void setTitleStr(const std::string& t);
    void showWaitMc(bool flag);
    void setExitBtVisible(bool flag);
    void setIsDataGeted(bool v) { isDataGeted = v; }
    void setWaitComp(std::shared_ptr<WaitComp> w) { _waitComp = std::move(w); }

    std::shared_ptr<AbstractDialogUi> _dialogSpr;
    std::vector<std::string> _addNotes;
    bool _canUnshow = true;
    bool _isHideBannerAd = false;
    bool _inClosing = false;
    bool isDataGeted = false;
    std::shared_ptr<WaitComp> _waitComp;
    platform::DisplayObjectPtr _waitDisable;
    std::string _viewClassName;
    std::string _title;

  private:
    std::vector<std::string> _interests;
    bool _isShow = false;
    bool _setUp = false;
};

using AbstractDialogMediatorPtr = std::shared_ptr<AbstractDialogMediator>;

}  // namespace billiard
