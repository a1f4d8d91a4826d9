#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdTrickOption.h"

namespace billiard {

// The options dialog of the trick being edited. It opens on the trick's options text and type;
// closing it by its close button or the back key writes the choice back (also unchanged), while
// closing every dialog at once writes nothing.
class TrickOptionDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickOptionDialogMediator";
    static constexpr const char* _VIEW_CLASS = "UdTrickOption";

    struct Env {
        // TrickEditProxy.updateOption: stores the options and refreshes the editor.
        std::function<void(const TrickOptionValues&)> updateOption;
        std::function<void(const std::string&)> logError;
    };

    static std::shared_ptr<TrickOptionDialogMediator> mediator();
    static std::shared_ptr<TrickOptionDialogMediator> create(Env env);

    void setData(const std::string& option, int trikcType);
    void prepareShow() override;

    UdTrickOption* view() const { return _view.get(); }
    int trickType() const { return _trickType; }

  protected:
    explicit TrickOptionDialogMediator(Env env);
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    void logError(const std::string& line) const;
    Env _env;
    std::shared_ptr<UdTrickOption> _view;
    int _trickType = 1;
    std::string _optionStr;
    bool _optionsValid = false;
};

}  // namespace billiard
