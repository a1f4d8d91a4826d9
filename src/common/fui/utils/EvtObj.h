#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace common {

// One listener record: where, what, the handler (with a key that identifies it, since handlers
// cannot be compared) and the registration settings.
class EvtObj {
  public:
    EvtObj(platform::DisplayObject* target, std::string name, platform::DisplayObject::Listener fn,
           const void* handlerKey, bool useCapture = false, int priority = 0, bool useWeakReference = false)
        : _target(target),
          _name(std::move(name)),
          _fn(std::move(fn)),
          _key(handlerKey),
          _capture(useCapture),
          _priority(priority),
          _weak(useWeakReference) {}
    platform::DisplayObject* evtTarget() const { return _target; }
    const std::string& evtName() const { return _name; }
    const platform::DisplayObject::Listener& evtFunc() const { return _fn; }
    const void* handlerKey() const { return _key; }
    bool useCapture() const { return _capture; }
    int priority() const { return _priority; }
    bool useWeakReference() const { return _weak; }
    platform::DisplayObject::ListenerId id = 0;  // set while registered

  private:
    platform::DisplayObject* _target;
    std::string _name;
    platform::DisplayObject::Listener _fn;
    const void* _key;
    bool _capture;
    int _priority;
    bool _weak;
};

using EvtObjPtr = std::shared_ptr<EvtObj>;

// Registers and drops listener records, alone or kept in lists.
class EvtUtils {
  public:
    static EvtObjPtr addEvt(EvtObjPtr r);
    static EvtObjPtr removeEvt(EvtObjPtr r);
    static void removeEvtAndFromEvtObjs(std::vector<EvtObjPtr>& list, platform::DisplayObject* target,
                                        const std::string& name, const void* handlerKey);
    static void removeEvtObjAndFromEvtObjs(std::vector<EvtObjPtr>& list, const EvtObjPtr& r);
    static void removeAllEvtAndFromEvtObjs(std::vector<EvtObjPtr>& list);
};

}  // namespace common
