#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdTrickStartEdit.h"

namespace billiard {

struct TrickConfigVo;

// The create-trick dialog: the trick type and its options; Create sends "START_EDIT_TRICK" with a
// new trick record. It always opens at type 1, cue ball free, any ball first, nothing ticked.
class TrickStartEditDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickStartEditDialogMediator";
    static constexpr const char* _VIEW_CLASS = "UdTrickStartEdit";
    // The trick type of each type radio.
    static constexpr int _TRICK_TYPE_DATAS[3] = {1, 2, 3};

    struct Env {
        std::function<std::string()> finishTips;  // RoomsConfigProxy.finishTips
        std::function<int64_t()> msClock;         // ms since the application started
        std::function<double()> random;           // [0, 1)
    };

    static std::shared_ptr<TrickStartEditDialogMediator> mediator();
    static std::shared_ptr<TrickStartEditDialogMediator> create(Env env);

    void prepareShow() override;
    void onTypeChange();
    void onCreateBtClick();
    // The record Create would send now.
    std::shared_ptr<TrickConfigVo> newTrick() const;

    UdTrickStartEdit* view() const { return _view.get(); }

  protected:
    explicit TrickStartEditDialogMediator(Env env);
    void viewInited() override;

  private:
    int selectedType() const;
    Env _env;
    std::shared_ptr<UdTrickStartEdit> _view;
};

}  // namespace billiard
