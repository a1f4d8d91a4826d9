/*
 * Checks the decoded AMF arguments of a call against a list of rules and turns them into plain C++
 * values. check() compares the number of arguments, then matches each one's type with its rule and
 * walks it for oversized content; it returns an empty text or the first reason for refusal.
 * Readers such as text(), integer() and items() report no errors: a value of the wrong type gives
 * an empty, zero or false result. A caller that must tell a wrong argument from a zero one
 * therefore needs check() first.
 */
#include "server/lobby/CallArgs.h"

#include <cmath>

#include "platform/amf/Amf3Codec.h"

namespace server {

namespace {

using platform::AmfValue;
using Type = AmfValue::Type;

// A wrapped list is an externalizable object of one of these two classes whose content is an
// array. items() relies on the array test here when it reads the content without looking at its
// type again.
bool isWrapper(const platform::AmfObject& o) {
    return o.externalizable && o.external.type() == Type::Array &&
           (o.className == platform::kAmfArrayCollection || o.className == "flex.messaging.io.ArrayList");
}

// Whole numbers may arrive as doubles, so 3.0 passes while 3.5, NaN and infinity don't. The bounds
// are doubles because they hold both the int32 and the uint32 limits exactly.
bool integral(const AmfValue& v, double lo, double hi) {
    if (v.type() == Type::Integer) return v.asInt() >= lo && v.asInt() <= hi;
    if (v.type() != Type::Double) return false;
    double d = v.asDouble();
    return std::isfinite(d) && std::floor(d) == d && d >= lo && d <= hi;
}

// Walks a value for oversized texts, lists and byte arrays; the decoder has already bounded depth
// and refused cycles.
std::string oversized(const AmfValue& v, size_t maxBytes, size_t depth) {
    // The argument itself is depth 0, so values down to depth 64 are examined and one at 65 is
    // refused.
    if (depth > 64) return "nested too deep";
    switch (v.type()) {
        case Type::String:
            return v.asString().size() > CallArgs::MAX_TEXT_BYTES ? "a text over 64 KiB" : "";
        case Type::XmlDocument:
        case Type::Xml:
            // Refused whatever its size, even under a rule that accepts any kind of value.
            return "an XML value";
        case Type::ByteArray:
            return v.asByteArray()->bytes.size() > maxBytes ? "a byte array over its limit" : "";
        case Type::Array: {
            const auto& a = *v.asArray();
            // The count is tested before the items are visited, which bounds the work at each
            // level. The dense and the named part are each measured against the limit on their
            // own.
            if (a.dense.size() > CallArgs::MAX_LIST_ITEMS || a.associative.size() > CallArgs::MAX_LIST_ITEMS)
                return "a list over 1000 items";
            // An empty text means nothing was found; the first finding is passed up unchanged and
            // ends the walk.
            for (const auto& x : a.dense)
                if (auto w = oversized(x, maxBytes, depth + 1); !w.empty()) return w;
            for (const auto& [k, x] : a.associative) {
                if (k.size() > CallArgs::MAX_TEXT_BYTES) return "a text over 64 KiB";
                if (auto w = oversized(x, maxBytes, depth + 1); !w.empty()) return w;
            }
            return "";
        }
        case Type::Object: {
            const auto& o = *v.asObject();
            if (o.sealed.size() + o.dynamicMembers.size() > CallArgs::MAX_LIST_ITEMS)
                return "an object over 1000 members";
            // Such an object carries its content in one external value, so that is walked in place
            // of the members.
            if (o.externalizable) return oversized(o.external, maxBytes, depth + 1);
            for (const auto* members : {&o.sealed, &o.dynamicMembers})
                for (const auto& [k, x] : *members)
                    if (auto w = oversized(x, maxBytes, depth + 1); !w.empty()) return w;
            return "";
        }
        // Numbers have a fixed size, so for these vectors the count is enough.
        case Type::VectorInt:
            return v.asVectorInt()->items.size() > CallArgs::MAX_LIST_ITEMS ? "a list over 1000 items" : "";
        case Type::VectorUint:
            return v.asVectorUint()->items.size() > CallArgs::MAX_LIST_ITEMS ? "a list over 1000 items" : "";
        case Type::VectorDouble:
            return v.asVectorDouble()->items.size() > CallArgs::MAX_LIST_ITEMS ? "a list over 1000 items"
                                                                               : "";
        case Type::VectorObject: {
            const auto& items = v.asVectorObject()->items;
            if (items.size() > CallArgs::MAX_LIST_ITEMS) return "a list over 1000 items";
            for (const auto& x : items)
                if (auto w = oversized(x, maxBytes, depth + 1); !w.empty()) return w;
            return "";
        }
        case Type::Dictionary: {
            const auto& e = v.asDictionary()->entries;
            if (e.size() > CallArgs::MAX_LIST_ITEMS) return "a dictionary over 1000 entries";
            // Dictionary keys are full values, not just texts, so they are walked like the
            // entries' values.
            for (const auto& [k, x] : e) {
                if (auto w = oversized(k, maxBytes, depth + 1); !w.empty()) return w;
                if (auto w = oversized(x, maxBytes, depth + 1); !w.empty()) return w;
            }
            return "";
        }
        default:
            return "";
    }
}

bool fits(const AmfValue& v, const ArgRule& s) {
    // A missing value is settled here for each kind, so even Any refuses it unless the rule is
    // nullable.
    if (v.isNone()) return s.nullable;
    switch (s.kind) {
        case ArgRule::Kind::Text:
            return v.type() == Type::String;
        case ArgRule::Kind::Int:
            return integral(v, INT32_MIN, INT32_MAX);
        case ArgRule::Kind::UInt:
            return integral(v, 0, UINT32_MAX);
        case ArgRule::Kind::Flag:
            return v.type() == Type::Boolean;
        case ArgRule::Kind::List:
            return CallArgs::isList(v);
        case ArgRule::Kind::Bytes:
            return v.type() == Type::ByteArray;
        case ArgRule::Kind::Record:
            // The class name must equal the alias exactly. The members are not compared with
            // anything here, so whoever reads the record has to check them.
            return v.type() == Type::Object && v.asObject()->className == s.alias;
        case ArgRule::Kind::Any:
            return true;
    }
    return false;
}

const char* kindName(const ArgRule& s) {
    switch (s.kind) {
        case ArgRule::Kind::Text:
            return "a text";
        case ArgRule::Kind::Int:
            return "an integer";
        case ArgRule::Kind::UInt:
            return "an unsigned integer";
        case ArgRule::Kind::Flag:
            return "a flag";
        case ArgRule::Kind::List:
            return "a list";
        case ArgRule::Kind::Bytes:
            return "a byte array";
        case ArgRule::Kind::Record:
            return "a record";
        case ArgRule::Kind::Any:
            return "a value";
    }
    return "?";
}

}  // namespace

// An array counts as a list when it has no named entries, because items() would drop those. The
// typed vectors and wrapped collections count too, so a rule of kind List accepts each of these
// forms.
bool CallArgs::isList(const AmfValue& v) {
    switch (v.type()) {
        case Type::Array:
            return v.asArray()->associative.empty();
        case Type::VectorObject:
        case Type::VectorInt:
        case Type::VectorUint:
        case Type::VectorDouble:
            return true;
        case Type::Object:
            return isWrapper(*v.asObject());
        default:
            return false;
    }
}

// Brings the list forms to one vector of copies. Anything else gives an empty vector, so an empty
// result doesn't tell an empty list from a value that is no list.
std::vector<AmfValue> CallArgs::items(const AmfValue& v) {
    std::vector<AmfValue> out;
    switch (v.type()) {
        case Type::Array:
            return v.asArray()->dense;
        case Type::VectorObject:
            return v.asVectorObject()->items;
        case Type::VectorInt:
            for (int32_t x : v.asVectorInt()->items) out.emplace_back(x);
            return out;
        case Type::VectorUint:
            // Passed on as double, which holds every uint32 exactly; 4294967295 would not fit a
            // signed 32-bit integer.
            for (uint32_t x : v.asVectorUint()->items) out.emplace_back(double(x));
            return out;
        case Type::VectorDouble:
            for (double x : v.asVectorDouble()->items) out.emplace_back(x);
            return out;
        case Type::Object:
            if (isWrapper(*v.asObject())) return v.asObject()->external.asArray()->dense;
            return out;
        default:
            return out;
    }
}

std::string CallArgs::check(const std::vector<AmfValue>& args, const std::vector<ArgRule>& rules,
                            size_t maxBytes) {
    // A different count ends the check before the loop, which uses one index for both vectors.
    // Nullable arguments must therefore still be sent, as null.
    if (args.size() != rules.size())
        return "takes " + std::to_string(rules.size()) + " arguments, got " + std::to_string(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // The type is tested before the size, and positions count from 1: an integer sent second
        // where a nullable text belongs gives "argument 2 must be a text or null, got an integer".
        if (!fits(args[i], rules[i]))
            return "argument " + std::to_string(i + 1) + " must be " + kindName(rules[i]) +
                   (rules[i].nullable ? " or null" : "") + ", got " + typeName(args[i]);
        if (auto w = oversized(args[i], maxBytes, 0); !w.empty())
            return "argument " + std::to_string(i + 1) + " holds " + w;
    }
    return {};
}

std::string CallArgs::text(const AmfValue& v) {
    return v.type() == Type::String ? v.asString() : std::string();
}

int32_t CallArgs::integer(const AmfValue& v) {
    if (v.type() == Type::Integer) return v.asInt();
    // The range is tested before the cast, since converting a double outside the target's range is
    // undefined behaviour. 7.0 gives 7, while 7.5 and 3000000000.0 give 0.
    if (v.type() == Type::Double && integral(v, INT32_MIN, INT32_MAX)) return int32_t(v.asDouble());
    return 0;
}

uint32_t CallArgs::uinteger(const AmfValue& v) {
    // A negative integer matches neither branch and ends as 0; values above the signed range
    // arrive as doubles and take the second one.
    if (v.type() == Type::Integer && v.asInt() >= 0) return uint32_t(v.asInt());
    if (v.type() == Type::Double && integral(v, 0, UINT32_MAX)) return uint32_t(v.asDouble());
    return 0;
}

bool CallArgs::flag(const AmfValue& v) {
    // Just a real boolean can be true; the number 1 or the text "true" gives false.
    return v.type() == Type::Boolean && v.asBool();
}

// Items that aren't texts are left out, so the result can be shorter than the list and its
// positions need not match.
std::vector<std::string> CallArgs::texts(const AmfValue& v) {
    std::vector<std::string> out;
    for (const auto& x : items(v))
        if (x.type() == Type::String) out.push_back(x.asString());
    return out;
}

std::vector<uint8_t> CallArgs::bytes(const AmfValue& v) {
    return v.type() == Type::ByteArray ? v.asByteArray()->bytes : std::vector<uint8_t>();
}

// Names the received type for check()'s messages. Double is "a number", so 3.5 sent for an integer
// reads "must be an integer, got a number".
const char* CallArgs::typeName(const AmfValue& v) {
    switch (v.type()) {
        case Type::Undefined:
            return "undefined";
        case Type::Null:
            return "null";
        case Type::Boolean:
            return "a flag";
        case Type::Integer:
            return "an integer";
        case Type::Double:
            return "a number";
        case Type::String:
            return "a text";
        case Type::XmlDocument:
        case Type::Xml:
            return "XML";
        case Type::Date:
            return "a date";
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
        case Type::ByteArray:
            return "a byte array";
        case Type::VectorInt:
        case Type::VectorUint:
        case Type::VectorDouble:
        case Type::VectorObject:
            return "a vector";
        case Type::Dictionary:
            return "a dictionary";
    }
    return "?";
}

}  // namespace server
