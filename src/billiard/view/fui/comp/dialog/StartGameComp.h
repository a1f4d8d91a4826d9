#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/view/fui/comp/dialog/UserInfoDialog.h"
#include "platform/display/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The players box of the start and result dialogs: the own panel at the left, the opponent's at
// the right, the versus picture between them. A panel whose layout was refused is left out, so
// self() or oppo() may be null.
class StartGameComp : public platform::LayoutGroup {
  public:
    static constexpr float WIDTH = 480, SIDE_GAP = 10, VS_TOP = 35;

    explicit StartGameComp(std::function<void(const std::string&)> logError = {});

    UserInfoDialog* self() const { return _self.get(); }
    UserInfoDialog* oppo() const { return _oppo.get(); }
    platform::Image* vsImage() const { return _vs.get(); }

  private:
    UserInfoDialogPtr _self, _oppo;
    std::shared_ptr<platform::Image> _vs;
};

}  // namespace billiard
