/*
 * Drives a progress bar made of named children of a clip. create() returns null, with a message if
 * asked, when a required child is missing; setPercent() then sizes the bar against the background.
 */
#include "common/component/ProgressView.h"

namespace common {

std::unique_ptr<ProgressView> ProgressView::create(const platform::DisplayContainerPtr& clip, bool withNumber,
                                                   std::string* error) {
    auto* bar = clip ? clip->getChildByName("proSp") : nullptr;
    if (!bar) {
        if (error) *error = "ProgressView Error Missing proSp";
        return nullptr;
    }
    auto* bg = clip->getChildByName("bg");
    if (!bg) {
        if (error) *error = "ProgressView Error Missing bgSp";
        return nullptr;
    }
    std::unique_ptr<ProgressView> v(new ProgressView());
    v->_clip = clip;
    v->_bar = bar;
    // The full width is read once, so resizing the background later does not change the scale.
    v->_full = bg->width();
    // The number is optional: if the text field is absent, setPercent() skips it.
    if (withNumber) v->_number = dynamic_cast<platform::TextField*>(clip->getChildByName("numberTxt"));
    return v;
}

void ProgressView::setPercent(uint32_t percent) {
    _value = percent > 100 ? 100 : percent;
    // With a full width of 200, 25 percent gives 50.
    float w = _full * static_cast<float>(_value) / 100.f;
    // At zero the bar is hidden and keeps its last width.
    _bar->setVisible(w > 0);
    if (w > 0) _bar->setWidth(w);
    if (_number) _number->setText(std::to_string(_value) + " %");
}

}  // namespace common
