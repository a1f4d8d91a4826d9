/*
 * Adds and removes display listeners through records, so that a listener can later be dropped by
 * its target, name and key. The record's id is the shared state: nonzero while registered, 0
 * otherwise.
 */
#include "common/fui/utils/EvtObj.h"

#include <algorithm>

namespace common {

EvtObjPtr EvtUtils::addEvt(EvtObjPtr r) {
    // The id test makes a second add of the same record harmless: it stays registered once.
    if (r && r->evtTarget() && !r->id) r->id = r->evtTarget()->addEventListener(r->evtName(), r->evtFunc());
    return r;
}

EvtObjPtr EvtUtils::removeEvt(EvtObjPtr r) {
    if (r && r->evtTarget() && r->id) {
        r->evtTarget()->removeEventListener(r->id);
        r->id = 0;
    }
    return r;
}

void EvtUtils::removeEvtAndFromEvtObjs(std::vector<EvtObjPtr>& list, platform::DisplayObject* target,
                                       const std::string& name, const void* key) {
    auto it = std::find_if(list.begin(), list.end(), [&](const EvtObjPtr& r) {
        return r->evtTarget() == target && r->evtName() == name && r->handlerKey() == key;
    });
    if (it == list.end()) return;
    if (target) removeEvt(*it);
    list.erase(it);
}

void EvtUtils::removeEvtObjAndFromEvtObjs(std::vector<EvtObjPtr>& list, const EvtObjPtr& r) {
    // The list is searched by content, not by pointer, so a separately made record with the same
    // three values finds its match.
    if (r) removeEvtAndFromEvtObjs(list, r->evtTarget(), r->evtName(), r->handlerKey());
}

void EvtUtils::removeAllEvtAndFromEvtObjs(std::vector<EvtObjPtr>& list) {
    for (auto& r : list) removeEvt(r);
    list.clear();
}

}  // namespace common
