/*
 * Reads typed members out of an AMF value and builds AMF objects from record fields. The named
 * readers go through get, whose pointer is null for a missing member, and check the type before
 * converting. Each builder method returns the builder for chaining; add appends to the sealed
 * members, while dynamicMember fills a separate list.
 */
#include "billiard/model/data/server/AmfFields.h"

#include <cmath>

namespace billiard {

using platform::AmfValue;

bool AmfFields::isObject() const {
    return _v.type() == AmfValue::Type::Object && _v.asObject();
}

// Reduces the number modulo 2^32 first, because casting an out-of-range double straight to an
// integer is undefined. For example 4294967295 becomes -1 and 2147483648 becomes -2147483648; NaN
// and infinity give 0.
int32_t AmfFields::toInt32(double d) {
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, 4294967296.0);
    // fmod keeps the sign of its input, so -1 is lifted to 4294967295 before the unsigned cast.
    if (m < 0) m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

// The fallback covers a missing or none member only; a value of another type, such as a string,
// gives 0 instead.
int32_t AmfFields::i32(const std::string& name, int32_t fallback) const {
    const RemoteValue* v = get(name);
    if (!v) return fallback;
    if (v->type() == AmfValue::Type::Integer) return v->asInt();
    if (v->type() == AmfValue::Type::Double) return toInt32(v->asDouble());
    if (v->isNone()) return fallback;
    return 0;
}

uint32_t AmfFields::u32(const std::string& name) const {
    return static_cast<uint32_t>(i32(name));
}

bool AmfFields::flag(const std::string& name) const {
    const RemoteValue* v = get(name);
    return v && v->type() == AmfValue::Type::Boolean && v->asBool();
}

std::string AmfFields::text(const std::string& name) const {
    const RemoteValue* v = get(name);
    if (!v) return "";
    if (v->type() == AmfValue::Type::String) return v->asString();
    // Ids may arrive as numbers, so a number is accepted and turned into text.
    if (v->isNumber()) return remoteValueText(*v);
    return "";
}

std::optional<double> AmfFields::date(const std::string& name) const {
    const RemoteValue* v = get(name);
    if (!v) return std::nullopt;
    if (v->type() == AmfValue::Type::Date) return v->asDate().ms;
    return std::nullopt;
}

std::vector<int32_t> AmfFields::ints(const std::string& name) const {
    std::vector<int32_t> out;
    const RemoteValue* v = get(name);
    if (!v) return out;
    if (v->type() == AmfValue::Type::VectorInt && v->asVectorInt()) return v->asVectorInt()->items;
    // An item that is not a number becomes 0 rather than being skipped, so later items keep their
    // positions.
    for (const RemoteValue& item : remoteListItems(*v))
        out.push_back(item.isNumber() ? toInt32(item.toNumber()) : 0);
    return out;
}

RemoteValue AmfFields::value(const std::string& name) const {
    const RemoteValue* v = get(name);
    return v ? *v : RemoteValue();
}

AmfRecordBuilder::AmfRecordBuilder(const std::string& alias) : _obj(platform::makeAmfObject(alias)) {}

AmfRecordBuilder& AmfRecordBuilder::add(const std::string& name, RemoteValue v) {
    _obj->sealed.emplace_back(name, std::move(v));
    return *this;
}

AmfRecordBuilder& AmfRecordBuilder::text(const std::string& name, const std::string& s) {
    return add(name, s.empty() ? RemoteValue() : RemoteValue(s));
}

AmfRecordBuilder& AmfRecordBuilder::date(const std::string& name, const std::optional<double>& ms) {
    return add(name, ms ? RemoteValue(RemoteDate{*ms}) : RemoteValue());
}

AmfRecordBuilder& AmfRecordBuilder::ints(const std::string& name, const std::vector<int32_t>& v) {
    std::vector<RemoteValue> items;
    for (int32_t i : v) items.emplace_back(i);
    return add(name, makeRemoteList(std::move(items)));
}

AmfRecordBuilder& AmfRecordBuilder::dynamicMember(const std::string& name, RemoteValue v) {
    // The object must be marked dynamic as well as given the member.
    _obj->dynamic = true;
    _obj->dynamicMembers.emplace_back(name, std::move(v));
    return *this;
}

}  // namespace billiard
