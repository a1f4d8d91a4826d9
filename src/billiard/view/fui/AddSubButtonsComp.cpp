/*
 * Lays out the minus button, the count and the plus button in a row and steps the value on each
 * tap. Both buttons lead to step, which checks the limit, stores and shows the new value and then
 * tells the listeners.
 */
#include "billiard/view/fui/AddSubButtonsComp.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

AddSubButtonsComp::AddSubButtonsComp(json* props, double, double gap, const std::string&) {
    json local;
    // The layout settings are written into the caller's own object when one is given; anything but
    // a JSON object is replaced by an empty one first.
    json& o = props ? *props : local;
    if (!o.is_object()) o = json::object();
    o["lt"] = "hor";
    o["gap"] = gap;
    o["va"] = "middle";
    FUIUtils::setLayougGroupProperties(this, &o);
    json in = {{"h", 0}, {"v", 0}};
    auto inner = FUIUtils::genHorizontalLayoutGroup(&in, 10, "middle");
    json sj;
    _sub = FUIUtils::genButton(&sj, 35, 37, true);
    _sub->setLabel("-");
    json aj;
    _add = FUIUtils::genButton(&aj, 35, 37);
    _add->setLabel("+");
    _count = std::make_unique<WithBgLabel>("LABEL_REGULAR_CENTER", 36, 36, nullptr, 16, 12);
    _count->label()->setText("0");
    inner->addChild(_sub);
    inner->addChild(_count->view());
    inner->addChild(_add);
    addChild(inner);
    _sub->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { step(-1); });
    _add->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { step(1); });
}

void AddSubButtonsComp::setCurrVal(int v) {
    _val = v;
    _count->label()->setText(std::to_string(v));
}

// A step at the limit changes nothing and sends no event: with a maximum of 15, plus at 15 is
// ignored. CHANGE goes out after the value is stored, so a listener reads the new one from
// currVal.
void AddSubButtonsComp::step(int d) {
    if (d < 0 && _val <= _min) return;
    if (d > 0 && _val >= _max) return;
    setCurrVal(_val + d);
    dispatchEventWith(CHANGE);
}

}  // namespace billiard
