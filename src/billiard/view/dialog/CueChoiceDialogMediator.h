#pragma once

#include <functional>
#include <memory>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdCueChoice.h"

namespace billiard {

class CueDatasProxy;

// The cue-choice dialog: the owned cues to choose, repair and set automatic repair, the
// player's diamonds and coins, and the way to the shop's cue tab. Each opening reloads the owned
// list; closing gives the cue pictures back and applies the changed automatic-repair boxes.
class CueChoiceDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "CueChoiceDialogMediator";
    static constexpr const char* _VIEW_CLASS = "CueChoiceDialog";
    static constexpr int SHOP_CUE_TAB = 7;
    static constexpr int SHOP_POSITION = 101;

    // What the dialog reads and opens; unset entries use the registered models and openers.
    struct Services {
        std::function<CueDatasProxy*()> cues;
        std::function<int32_t()> diamonds;
        std::function<int32_t()> coins;
        std::function<void(int type, int position)> showShopDialog;
        CueShopItem::Env rowEnv;
    };

    // The one instance of the run, made with its view on first use.
    static std::shared_ptr<CueChoiceDialogMediator> mediator();
    static std::shared_ptr<CueChoiceDialogMediator> create();
    static std::shared_ptr<CueChoiceDialogMediator> create(Services services);
    // Lets DialogUtils::showCueoiceDialog open this dialog (once at start-up).
    static void wireDialog();

    void prepareShow() override;
    void setIsShowFalse() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    UdCueChoice* view() const { return _view.get(); }

  protected:
    explicit CueChoiceDialogMediator(Services services);
    void viewInited() override;

  private:
    CueDatasProxy* cues() const;
    void reload();
    void showMoney();
    Services _svc;
    std::shared_ptr<UdCueChoice> _view;
};

}  // namespace billiard
