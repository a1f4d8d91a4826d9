/*
 * Hands the record to RegServerClass to be written as an AMF value.
 */
#include "billiard/model/data/server/OpenAppParamsVo.h"

#include "billiard/model/data/server/RegServerClass.h"

namespace billiard {

RemoteValue OpenAppParamsVo::toAmf() const {
    return RegServerClass::write(*this);
}

}  // namespace billiard
