/*
 * Logs a name on its first note only; repeats return false without logging.
 */
#include "billiard/utils/NotYetAvailable.h"

namespace billiard {

bool NotYetAvailable::note(const std::string& name) {
    if (!_noted.insert(name).second) return false;
    if (_log) _log(name + " not available yet");
    return true;
}

}  // namespace billiard
