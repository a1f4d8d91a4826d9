/*
 * Implements the editor's control interface on top of the scene's view. It shares ownership of
 * that view and keeps the scene's handlers, to which the widgets' callbacks lead once bind has
 * run.
 */
#pragma once

#include <memory>

#include "billiard/view/edit/ITrickEditView.h"
#include "billiard/view/fui/scene/UiTrickEdit.h"

namespace billiard {

// The editor's controls on screen: the edit panel, the move arrows and the touch squares of the
// editor's view.
class UiTrickEditView : public ITrickEditView {
  public:
    // The view must not be null: the methods use it without a check.
    explicit UiTrickEditView(std::shared_ptr<UiTrickEdit> view);

    UiTrickEdit& ui() const { return *_ui; }

    void bind(Handlers handlers) override;
    void setPanelVisible(bool visible) override;
    void fill(const TrickConfigVo& record, bool inGame) override;
    void setTrickId(int32_t id) override;
    void setTitle(const std::string& title) override;
    void setMoveStep(double step) override;
    void setCrossVals(double x, double y) override;
    void setCrossTouchable(bool touchable) override;
    void setRemoveCoverVisible(bool visible) override;
    void setLimitBounds(int minimum, int maximum) override;
    void setRules(const std::string& optionsText) override;
    void setEditContVisible(bool visible) override;
    void showMoveArrows(double x, double y) override;
    void hideMoveArrows() override;
    void layProxies(const std::vector<BallPtr>& balls) override;
    void moveProxy(const BallPtr& ball) override;
    void releaseProxies() override;

  private:
    std::shared_ptr<UiTrickEdit> _ui;
    // The callbacks set by bind capture this object and read the handlers here, so it has to live
    // as long as the widgets can still fire.
    Handlers _on;
};

}  // namespace billiard
