/*
 * Turns the answer envelope into a typed AMF object and back. Reading insists on the alias but not
 * on the members: an absent one keeps its default, so an envelope without a command, or with a
 * null one, counts as a success.
 */
#include "billiard/amf/CommVo.h"

#include <cmath>

namespace billiard {

RemoteValue CommVo::toAmf() const {
    auto o = platform::makeAmfObject(ALIAS);
    o->sealed = {{"command", command}, {"message", message}};
    return RemoteValue(o);
}

std::optional<CommVo> CommVo::fromAmf(const RemoteValue& v) {
    if (remoteClassName(v) != ALIAS) return std::nullopt;
    CommVo c;
    if (const RemoteValue* cmd = remoteMember(v, "command")) {
        if (cmd->type() == RemoteValue::Type::Integer) {
            c.command = cmd->asInt();
        } else if (cmd->type() == RemoteValue::Type::Double) {
            // Drops the fraction before the range test: 3.7 becomes 3, while 3e9 and NaN become
            // the fault code. The test must precede the cast, which is undefined outside the
            // 32-bit range.
            const double d = std::trunc(cmd->asDouble());
            c.command = std::isfinite(d) && d >= double(INT32_MIN) && d <= double(INT32_MAX) ? int32_t(d)
                                                                                             : COMM_VO_FAULT;
        } else if (!cmd->isNone()) {
            c.command = COMM_VO_FAULT;
        }
    }
    if (const RemoteValue* m = remoteMember(v, "message")) c.message = *m;
    return c;
}

}  // namespace billiard
