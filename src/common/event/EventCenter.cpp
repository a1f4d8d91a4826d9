#include "common/event/EventCenter.h"

namespace common {

EventCenter& EventCenter::eventCenter() {
    static EventCenter* center = new EventCenter();  // lives to the end of the process
    return *center;
}

}  // namespace common
