/*
 * Decides whether a touch or a native click landed on a display object, and runs keyed handlers
 * for native clicks. Handlers live in the current NativeClicks registry, where the key list gives
 * the calling order and the map holds the entries; adding and removing change both together. On a
 * click, nativeStageClick walks the keys and runs the handlers whose target is reachable and is
 * itself the object hit. Targets are plain pointers, so a key must be removed before its target is
 * destroyed.
 */
#include "common/fui/utils/Gpu2DUtils.h"

#include <algorithm>

#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Stage.h"

namespace common {

using namespace platform;

std::function<void(const std::string&)> Gpu2DUtils::errorLog;

namespace {
// Looked up at each use, not cached, because a new game context brings its own registry.
NativeClicks& reg() {
    return NativeClicks::current();
}
void logError(const std::string& s) {
    if (Gpu2DUtils::errorLog) {
        Gpu2DUtils::errorLog(s);
    } else {
        FuiTrace::trace(s);
    }
}
// Walks from the object up through its parents: one hidden or untouchable ancestor is enough to
// rule the object out.
bool onTouchableStage(DisplayObject* o) {
    if (!o->stage()) return false;
    for (DisplayObject* p = o; p; p = p->parent()) {
        if (!p->touchable() || !p->visible()) return false;
    }
    return true;
}
}  // namespace

// In an object 80 wide and 30 high, a touch ending at (80, 30) counts and one at (81, 30) does
// not. What is drawn on top is not considered.
bool Gpu2DUtils::checkMouseClick(const TouchEvent& e, DisplayObject* obj) {
    if (!obj) return false;
    const Touch* t = e.getTouch(obj, TouchPhase::Ended);
    if (!t) return false;
    Point2D p = t->getLocation(obj);
    float w = obj->width(), h = obj->height();
    return p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;
}

bool Gpu2DUtils::checkMouseClick2(const TouchEvent& e, DisplayContainer* c) {
    if (!c) return false;
    const Touch* t = e.getTouch(c, TouchPhase::Ended);
    if (!t) return false;
    Stage* s = c->stage();
    if (!s) return false;
    // Hit testing the stage, instead of comparing bounds, means that something outside the
    // container lying over it makes the test fail.
    DisplayObject* hit = s->hitTest({t->globalX, t->globalY});
    return hit && (hit == c || c->contains(hit));
}

// An unknown texture still gives a sprite, holding an empty image, so the result is never null.
std::shared_ptr<Sprite> Gpu2DUtils::getImageInSprite(const std::string& tex) {
    auto s = std::make_shared<Sprite>();
    s->addChild(ImagePool::getImageByTextureName(tex));
    return s;
}

void Gpu2DUtils::addCheckNativeStageMouseClick(const std::string& key, DisplayObject* target, Handler h,
                                               std::vector<std::any> args) {
    auto& r = reg();
    // The first registration wins: a duplicate is logged and dropped, and the old target, handler
    // and arguments stay in force.
    if (r.entries.count(key)) {
        logError("addCheckNativeStageMouseClick dupl " + key);
        return;
    }
    r.keys.push_back(key);
    r.entries[key] = NativeClicks::Entry{target, std::move(h), std::move(args)};
}

void Gpu2DUtils::remvoeCheckNativeStageMouseClick(const std::string& key) {
    auto& r = reg();
    if (!r.entries.erase(key)) {
        logError("removeCheckNativeStageMouseClick not exist " + key);
        return;
    }
    r.keys.erase(std::remove(r.keys.begin(), r.keys.end(), key), r.keys.end());
}

void Gpu2DUtils::nativeStageClick(float x, float y) {
    // A snapshot: a handler may remove its own key (a copy button that closes its dialog).
    auto keys = reg().keys;
    for (auto& k : keys) {
        // Looked up again for each key, since an earlier handler in this same click may have
        // removed it. Keys added by a handler are not in the snapshot and wait for the next click.
        auto it = reg().entries.find(k);
        if (it == reg().entries.end()) continue;
        // Copied so that the running handler and its arguments survive when the handler removes
        // its own entry.
        NativeClicks::Entry e = it->second;
        if (!e.target || !onTouchableStage(e.target)) continue;
        DisplayObject* hit = e.target->stage()->hitTest({x, y});
        // Needs the target itself: a hit on a child of the target does not count, unlike in
        // checkMouseClick2.
        if (hit == e.target && e.handler) e.handler(e.args);
    }
}

bool Gpu2DUtils::listening() {
    return !reg().keys.empty();
}
size_t Gpu2DUtils::registered() {
    return reg().keys.size();
}

}  // namespace common
