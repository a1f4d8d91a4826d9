/*
 * Gives remote values a text form for logs and lets callers read lists, members and class names
 * without checking types first. Both the text and the list reader look through externalizable
 * wrappers by calling themselves on the inner value. The text forms of faults and call options are
 * here too, and the options build theirs from remoteValueText().
 */
#include "billiard/amf/RemoteValue.h"

#include <charconv>
#include <cmath>

#include "billiard/amf/RemotingClientOption.h"

namespace billiard {

using platform::AmfValue;

namespace {
std::string shortest(double v) {
    if (std::isnan(v)) return "NaN";
    // Catches negative zero as well, which to_chars would write as "-0".
    if (v == 0) return "0";
    // The shortest form of a double needs far fewer than 64 characters, so the conversion's error
    // code need not be looked at.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string remoteValueText(const RemoteValue& v) {
    switch (v.type()) {
        case AmfValue::Type::Undefined:
            return "undefined";
        case AmfValue::Type::Null:
            return "null";
        case AmfValue::Type::Boolean:
            return v.asBool() ? "true" : "false";
        case AmfValue::Type::Integer:
            return std::to_string(v.asInt());
        case AmfValue::Type::Double:
            return shortest(v.asDouble());
        case AmfValue::Type::String:
            return v.asString();
        case AmfValue::Type::Date:
            return shortest(v.asDate().ms);
        case AmfValue::Type::Array:
        case AmfValue::Type::VectorObject: {
            std::string s;
            auto items = remoteListItems(v);
            // Nested lists lose their brackets: a list of 1 and a list of 2 and 3 reads "1,2,3".
            // The text is therefore for reading, not for parsing back.
            for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + remoteValueText(items[i]);
            return s;
        }
        case AmfValue::Type::Object: {
            const auto& o = v.asObject();
            if (o && o->externalizable) return remoteValueText(o->external);
            return "[object " + (o && !o->className.empty() ? o->className : std::string("Object")) + "]";
        }
        default:
            return "[" + v.debugText() + "]";
    }
}

// Returns a copy of the items, so changing the result leaves the value as it was. An unset list
// and a value that is no list both come back empty and cannot be told apart.
std::vector<RemoteValue> remoteListItems(const RemoteValue& v) {
    switch (v.type()) {
        case AmfValue::Type::Array:
            return v.asArray() ? v.asArray()->dense : std::vector<RemoteValue>{};
        case AmfValue::Type::VectorObject:
            return v.asVectorObject() ? v.asVectorObject()->items : std::vector<RemoteValue>{};
        case AmfValue::Type::Object: {
            const auto& o = v.asObject();
            if (o && o->externalizable) return remoteListItems(o->external);
            return {};
        }
        default:
            return {};
    }
}

RemoteValue makeRemoteList(std::vector<RemoteValue> items) {
    return RemoteValue(platform::makeAmfArray(std::move(items)));
}

// The pointer leads into the object's own storage; use it only while that object lives and is not
// changed.
const RemoteValue* remoteMember(const RemoteValue& v, const std::string& name) {
    if (v.type() != AmfValue::Type::Object || !v.asObject()) return nullptr;
    return v.asObject()->get(name);
}

std::string remoteClassName(const RemoteValue& v) {
    if (v.type() != AmfValue::Type::Object || !v.asObject()) return "";
    return v.asObject()->className;
}

std::string RemotingFaultValue::text() const {
    switch (kind) {
        case Kind::Code:
            return std::to_string(code);
        case Kind::Report:
            return "[FaultEvent type=" + report.type + " status=" + std::to_string(report.statusCode) + "]";
        case Kind::None:
            return "null";
    }
    return "null";
}

std::string RemotingClientOption::paramsText() const {
    // Tested before the hide flag, so a hidden call without arguments shows nothing, not "***".
    if (!params || params->empty()) return "";
    if (hideParams) return "***";
    std::string args;
    for (size_t i = 0; i < params->size(); ++i) args += (i ? "," : "") + remoteValueText((*params)[i]);
    return args;
}

std::string RemotingClientOption::toString() const {
    return "{RemotingClientOption : " + method + " : " + destination + " : " + paramsText() + "}";
}

}  // namespace billiard
