/*
 * Checks values decoded from AMF3 and turns them into typed record fields. A reader tests the type
 * and, where it matters, the range before it touches its output, and returns an empty text or one
 * problem line; the field tables in RecordFields.h log that line under the record and field name.
 * The recordvalue helpers word the problems and convert between lists and the wrapped collection
 * form.
 */
#include "billiard/model/data/server/RecordFields.h"

#include <cmath>

#include "platform/amf/Amf3Codec.h"

namespace billiard {

using platform::AmfValue;

namespace recordvalue {

std::string typeName(const AmfValue& v) {
    using T = AmfValue::Type;
    switch (v.type()) {
        case T::Undefined:
            return "undefined";
        case T::Null:
            return "null";
        case T::Boolean:
            return "a flag";
        case T::Integer:
            return "an integer";
        case T::Double:
            return "a number";
        case T::String:
            return "a text";
        case T::Date:
            return "a date";
        case T::Array:
            return "an array";
        case T::Object: {
            const auto& o = v.asObject();
            // A null object pointer is named like an object without a class, so the name is read
            // only when there is one.
            if (!o || o->className.empty()) return "a plain object";
            return "a " + platform::printableName(o->className);
        }
        case T::ByteArray:
            return "a byte array";
        case T::XmlDocument:
        case T::Xml:
            return "XML";
        case T::Dictionary:
            return "a dictionary";
        // The typed vectors have no case of their own and end here; a type added to the enum later
        // would be called a vector too.
        default:
            return "a vector";
    }
}

// The wording promises that the field is unchanged, so a reader must return this before it writes
// its output.
std::string mismatch(const AmfValue& v, const std::string& wanted) {
    return typeName(v) + " where " + wanted + " belongs; left as it was";
}

bool listItems(const AmfValue& v, std::vector<AmfValue>& out) {
    using T = AmfValue::Type;
    // Cleared first, so a refused value leaves an empty list and not the caller's old items.
    out.clear();
    switch (v.type()) {
        case T::Array:
            // An array with named entries is refused as a whole, because copying the dense part
            // would drop them silently.
            if (!v.asArray() || !v.asArray()->associative.empty()) return false;
            out = v.asArray()->dense;
            return true;
        case T::VectorObject:
            out = v.asVectorObject()->items;
            return true;
        case T::VectorInt:
            for (int32_t x : v.asVectorInt()->items) out.emplace_back(x);
            return true;
        case T::VectorUint:
            // Widened to double because an unsigned value such as 4000000000 does not fit a signed
            // 32-bit integer.
            for (uint32_t x : v.asVectorUint()->items) out.emplace_back(double(x));
            return true;
        case T::VectorDouble:
            for (double x : v.asVectorDouble()->items) out.emplace_back(x);
            return true;
        case T::Object: {
            const auto& o = v.asObject();
            // The wrapper's own content is the list, so it is read by the same rules; a collection
            // inside a collection is unwrapped in turn.
            if (o && o->externalizable &&
                (o->className == platform::kAmfArrayCollection ||
                 o->className == "flex.messaging.io.ArrayList"))
                return listItems(o->external, out);
            return false;
        }
        default:
            return false;
    }
}

// The reverse of the unwrapping in listItems: the array becomes the external content of the
// collection object.
AmfValue collection(std::vector<AmfValue> items) {
    auto o = platform::makeAmfObject(platform::kAmfArrayCollection);
    o->externalizable = true;
    o->external = AmfValue(platform::makeAmfArray(std::move(items)));
    return AmfValue(o);
}

bool usableDateMs(double ms) {
    // The limit is 100,000,000 days of 86,400,000 ms on either side of 1970. NaN fails the first
    // test.
    return std::isfinite(ms) && std::fabs(ms) <= 8.64e15;
}

}  // namespace recordvalue

std::string RecordValue<bool>::from(const AmfValue& v, bool& out, const recordvalue::Registry&) {
    if (v.isNone()) return {};
    if (v.type() != AmfValue::Type::Boolean) return recordvalue::mismatch(v, "a flag");
    out = v.asBool();
    return {};
}

std::string RecordValue<int32_t>::from(const AmfValue& v, int32_t& out, const recordvalue::Registry&) {
    if (v.isNone()) return {};
    if (v.type() == AmfValue::Type::Integer) {
        out = v.asInt();
        return {};
    }
    // Doubles must be accepted too: an AMF3 integer has only 29 bits, so larger 32-bit values
    // travel as doubles.
    if (v.type() != AmfValue::Type::Double) return recordvalue::mismatch(v, "an integer");
    // Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3.
    const double d = std::trunc(v.asDouble());
    // Must come before the cast, since converting an out-of-range double to an integer is
    // undefined in C++.
    if (!std::isfinite(d) || d < double(INT32_MIN) || d > double(INT32_MAX))
        return "a number out of the 32-bit range; left as it was";
    out = int32_t(d);
    return {};
}

std::string RecordValue<uint32_t>::from(const AmfValue& v, uint32_t& out, const recordvalue::Registry&) {
    if (v.isNone()) return {};
    if (!v.isNumber()) return recordvalue::mismatch(v, "an unsigned integer");
    // Cutting comes before the range test, so -0.5 becomes zero and is accepted, while -1 is
    // refused.
    const double d = std::trunc(v.toNumber());
    if (!std::isfinite(d) || d < 0 || d > double(UINT32_MAX))
        return "a number out of the unsigned 32-bit range; left as it was";
    out = uint32_t(d);
    return {};
}

std::string RecordValue<double>::from(const AmfValue& v, double& out, const recordvalue::Registry&) {
    if (v.isNone()) return {};
    if (!v.isNumber()) return recordvalue::mismatch(v, "a number");
    out = v.toNumber();
    return {};
}

std::string RecordValue<std::string>::from(const AmfValue& v, std::string& out,
                                           const recordvalue::Registry&) {
    if (v.isNone()) {
        out.clear();
        return {};
    }
    if (v.type() != AmfValue::Type::String) return recordvalue::mismatch(v, "a text");
    out = v.asString();
    return {};
}

std::string RecordValue<std::optional<double>>::from(const AmfValue& v, std::optional<double>& out,
                                                     const recordvalue::Registry&) {
    if (v.isNone()) {
        out.reset();
        return {};
    }
    // A plain number is refused even if it could be a time in ms; only the AMF date type counts.
    if (v.type() != AmfValue::Type::Date) return recordvalue::mismatch(v, "a date");
    if (!recordvalue::usableDateMs(v.asDate().ms)) return "a date out of range; left as it was";
    out = v.asDate().ms;
    return {};
}

std::string RecordValue<std::vector<uint8_t>>::from(const AmfValue& v, std::vector<uint8_t>& out,
                                                    const recordvalue::Registry&) {
    if (v.isNone()) {
        out.clear();
        return {};
    }
    if (v.type() != AmfValue::Type::ByteArray) return recordvalue::mismatch(v, "a byte array");
    out = v.asByteArray()->bytes;
    return {};
}

}  // namespace billiard
