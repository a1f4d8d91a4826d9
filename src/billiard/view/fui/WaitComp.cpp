/*
 * Turns a picture from a frame listener and recycles spinners through a static free list.
 * getWaitMc takes one from the list or makes one, and release detaches it and puts it back. A
 * reused spinner keeps the listener its constructor added.
 */
#include "billiard/view/fui/WaitComp.h"

#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"

namespace billiard {

namespace {
std::vector<std::shared_ptr<WaitComp>>& pool() {
    static std::vector<std::shared_ptr<WaitComp>> p;
    return p;
}
}  // namespace

WaitComp::WaitComp(const nlohmann::json* props) {
    _img = common::ImagePool::getImageByTextureName("imgWait0000");
    float w = _img->texture() ? _img->texture()->width() : 0,
          h = _img->texture() ? _img->texture()->height() : 0;
    // The pivot in the middle makes the picture turn about its centre, and the equal position
    // keeps its corner at 0,0: a 40 by 40 texture gets 20,20 for both.
    _img->setPivot(w / 2, h / 2);
    _img->setPosition(w / 2, h / 2);
    addChild(_img);
    setSize(w, h);
    common::FUIUtils::setProperties(this, props);
    setScale(static_cast<float>(common::FUIUtils::factor()));
    // The listener only hears frames while the spinner is on a stage.
    addEventListener(platform::DisplayEvent::ENTER_FRAME, [this](platform::DisplayEvent&) {
        // The step is per frame, so the speed follows the frame rate.
        if (visible()) _img->setRotation(_img->rotation() + 0.1f);
    });
}

std::shared_ptr<WaitComp> WaitComp::getWaitMc(const nlohmann::json* props) {
    auto& p = pool();
    if (p.empty()) return std::make_shared<WaitComp>(props);
    auto w = p.back();
    p.pop_back();
    w->_released = false;
    common::FUIUtils::setProperties(w.get(), props);
    // Set after the props, so the factor wins over a scale given there.
    w->setScale(static_cast<float>(common::FUIUtils::factor()));
    return w;
}

void WaitComp::release(const std::shared_ptr<WaitComp>& s) {
    // A second release is ignored; otherwise the list would hold the spinner twice and hand it to
    // two users.
    if (!s || s->_released) return;
    s->_released = true;
    s->removeFromParent();
    pool().push_back(s);
}

size_t WaitComp::freeCount() {
    return pool().size();
}

}  // namespace billiard
