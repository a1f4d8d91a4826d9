/*
 * Stands in for the on-screen controls: each setter stores its arguments in a public field, and
 * the callbacks given to bind stay in a field from which a caller can fire them. Nothing is drawn
 * and no setter calls back into the scene. The counters tell how often the panel was filled and
 * the squares laid, which the final field values alone could not show.
 */
#pragma once

#include <map>

#include "billiard/view/edit/ITrickEditView.h"

namespace billiard {

// The editor's controls without a screen: they keep what the scene set, and the handlers let a
// caller play the inputs.
class NullTrickEditView : public ITrickEditView {
  public:
    void bind(Handlers handlers) override { on = std::move(handlers); }

    void setPanelVisible(bool visible) override { panelVisible = visible; }
    void fill(const TrickConfigVo& record, bool inGame) override;
    // Same rule as in fill: id 0 hides the delete button, id 1 shows it.
    void setTrickId(int32_t id) override { delVisible = id > 0; }
    void setTitle(const std::string& text) override { title = text; }
    void setMoveStep(double value) override { step = value; }
    void setCrossVals(double x, double y) override {
        crossX = x;
        crossY = y;
    }
    void setCrossTouchable(bool touchable) override { crossTouchable = touchable; }
    void setRemoveCoverVisible(bool visible) override { removeCover = visible; }
    void setLimitBounds(int minimum, int maximum) override {
        limitMin = minimum;
        limitMax = maximum;
    }
    void setRules(const std::string& optionsText) override { rules = optionsText; }

    void setEditContVisible(bool visible) override { editContVisible = visible; }
    void showMoveArrows(double x, double y) override {
        arrowsShown = true;
        arrowsX = x;
        arrowsY = y;
    }
    // The last arrow position stays readable after hiding.
    void hideMoveArrows() override { arrowsShown = false; }
    void layProxies(const std::vector<BallPtr>& balls) override;
    void moveProxy(const BallPtr& ball) override;
    // Leaves proxyLays as it is, since that counts layProxies calls only.
    void releaseProxies() override { proxies.clear(); }

    // Empty until bind runs, so a caller must bind before firing one.
    Handlers on;
    bool panelVisible = false, inGame = false, delVisible = false, crossTouchable = false;
    bool removeCover = false, editContVisible = false, arrowsShown = false;
    std::string title, rules, typeLabel;
    int limitVal = 0, limitMin = 1, limitMax = 15;
    int fills = 0, proxyLays = 0;
    double step = 0, crossX = 0, crossY = 0, arrowsX = 0, arrowsY = 0;
    // The squares by ball, at their centres.
    std::map<const BallData*, std::pair<double, double>> proxies;
};

}  // namespace billiard
