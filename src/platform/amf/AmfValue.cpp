/*
 * Implements the tagged AMF3 value: finding its kind, comparing two trees deeply, rendering one as
 * text and editing an object's members. type() turns the variant's active index into the enum, and
 * the comparison and text code switch on it before calling an accessor, because std::get throws on
 * the wrong alternative. Nested values lead both of them back into operator== or debugText().
 * Nodes are shared between copies, so a change made through AmfObject::set() or remove() shows in
 * every value holding that object.
 */
#include "platform/amf/AmfValue.h"

#include <cmath>
#include <sstream>

namespace platform {

// The pointer is stored as given, so an empty one still yields Type::Array with isNull() false.
// Equality copes with empty nodes, but debugText() dereferences them and needs a real one. The
// same holds for the constructors below.
AmfValue::AmfValue(std::shared_ptr<AmfArray> a) : _v(std::move(a)) {}
AmfValue::AmfValue(std::shared_ptr<AmfObject> o) : _v(std::move(o)) {}
AmfValue::AmfValue(std::shared_ptr<AmfByteArray> b) : _v(std::move(b)) {}
AmfValue::AmfValue(std::shared_ptr<AmfVectorInt> v) : _v(std::move(v)) {}
AmfValue::AmfValue(std::shared_ptr<AmfVectorUint> v) : _v(std::move(v)) {}
AmfValue::AmfValue(std::shared_ptr<AmfVectorDouble> v) : _v(std::move(v)) {}
AmfValue::AmfValue(std::shared_ptr<AmfVectorObject> v) : _v(std::move(v)) {}
AmfValue::AmfValue(std::shared_ptr<AmfDictionary> d) : _v(std::move(d)) {}

AmfValue::Type AmfValue::type() const {
    // The case numbers are positions in the private Variant alias, so moving an alternative there
    // means renumbering here. AmfXmlDocument, for instance, is the seventh alternative, hence 6,
    // and AmfDate follows at 7.
    switch (_v.index()) {
        case 0:
            return Type::Undefined;
        case 1:
            return Type::Null;
        case 2:
            return Type::Boolean;
        case 3:
            return Type::Integer;
        case 4:
            return Type::Double;
        case 5:
            return Type::String;
        case 6:
            return Type::XmlDocument;
        case 7:
            return Type::Date;
        case 8:
            return Type::Array;
        case 9:
            return Type::Object;
        case 10:
            return Type::Xml;
        case 11:
            return Type::ByteArray;
        case 12:
            return Type::VectorInt;
        case 13:
            return Type::VectorUint;
        case 14:
            return Type::VectorDouble;
        case 15:
            return Type::VectorObject;
        // Index 16, the dictionary pointer, lands here. An alternative appended to the variant
        // would also report Dictionary until it gets its own case.
        default:
            return Type::Dictionary;
    }
}

double AmfValue::toNumber() const {
    // The type is tested first since asInt() and asDouble() throw on another alternative. Nothing
    // is parsed or coerced: the string "12" and true both give 0.
    if (type() == Type::Integer) return asInt();
    if (type() == Type::Double) return asDouble();
    return 0;
}

const void* AmfValue::node() const {
    return std::visit(
        [](const auto& x) -> const void* {
            using T = std::decay_t<decltype(x)>;
            // Of the alternatives only the shared pointers have a get() member, so this sorts
            // reference kinds from inline ones at compile time. Two copies of one array give the
            // same address; equal arrays built separately give different ones.
            if constexpr (requires { x.get(); }) {
                (void)sizeof(T);
                return x.get();
            } else {
                return nullptr;
            }
        },
        _v);
}

namespace {

// NaN matches NaN, while 0.0 and -0.0 differ because their sign bits do; plain == would answer the
// other way in both cases.
bool sameDouble(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return a == b && std::signbit(a) == std::signbit(b);
}

// Order counts: members a, b and members b, a are unequal even when the values agree by name.
bool sameMembers(const AmfMembers& a, const AmfMembers& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first || !(a[i].second == b[i].second)) return false;
    }
    return true;
}

// Callers spell out T because a lambda cannot be deduced as the function pointer eq. For the
// conversion to work, those lambdas must capture nothing.
template <class T>
bool sameNode(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b, bool (*eq)(const T&, const T&)) {
    // Identity settles a shared node without walking it and makes two empty pointers equal, so the
    // next line has at most one empty side to reject.
    if (a == b) return true;
    if (!a || !b) return false;
    return eq(*a, *b);
}

}  // namespace

bool AmfValue::operator==(const AmfValue& o) const {
    // Integer 1 and Double 1.0 are unequal because the kinds differ. Passing this test also makes
    // the accessors on o valid in each case below.
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Undefined:
        case Type::Null:
            return true;
        case Type::Boolean:
            return asBool() == o.asBool();
        case Type::Integer:
            return asInt() == o.asInt();
        case Type::Double:
            return sameDouble(asDouble(), o.asDouble());
        case Type::String:
            return asString() == o.asString();
        case Type::XmlDocument:
            return asXmlDocument() == o.asXmlDocument();
        case Type::Xml:
            return asXml() == o.asXml();
        case Type::Date:
            // AmfDate's defaulted == would make two NaN dates unequal, so the milliseconds go
            // through sameDouble.
            return sameDouble(asDate().ms, o.asDate().ms);
        case Type::Array:
            return sameNode<AmfArray>(asArray(), o.asArray(), [](const AmfArray& a, const AmfArray& b) {
                // The vector == on dense calls this operator again for its elements, which carries
                // the comparison down through nested arrays and objects.
                return sameMembers(a.associative, b.associative) && a.dense == b.dense;
            });
        case Type::Object:
            return sameNode<AmfObject>(asObject(), o.asObject(), [](const AmfObject& a, const AmfObject& b) {
                // The split between sealed and dynamic matters: an object with x sealed differs
                // from one with x dynamic, although get("x") finds the same value in both.
                return a.className == b.className && a.dynamic == b.dynamic &&
                       a.externalizable == b.externalizable && sameMembers(a.sealed, b.sealed) &&
                       sameMembers(a.dynamicMembers, b.dynamicMembers) && a.external == b.external;
            });
        case Type::ByteArray:
            return sameNode<AmfByteArray>(
                asByteArray(), o.asByteArray(),
                [](const AmfByteArray& a, const AmfByteArray& b) { return a.bytes == b.bytes; });
        case Type::VectorInt:
            return sameNode<AmfVectorInt>(asVectorInt(), o.asVectorInt(),
                                          [](const AmfVectorInt& a, const AmfVectorInt& b) {
                                              return a.fixed == b.fixed && a.items == b.items;
                                          });
        case Type::VectorUint:
            return sameNode<AmfVectorUint>(asVectorUint(), o.asVectorUint(),
                                           [](const AmfVectorUint& a, const AmfVectorUint& b) {
                                               return a.fixed == b.fixed && a.items == b.items;
                                           });
        case Type::VectorDouble:
            return sameNode<AmfVectorDouble>(asVectorDouble(), o.asVectorDouble(),
                                             [](const AmfVectorDouble& a, const AmfVectorDouble& b) {
                                                 if (a.fixed != b.fixed || a.items.size() != b.items.size())
                                                     return false;
                                                 // The vector's own == would compare the doubles
                                                 // plainly; the loop keeps the NaN and signed zero
                                                 // rule used for single doubles.
                                                 for (size_t i = 0; i < a.items.size(); ++i) {
                                                     if (!sameDouble(a.items[i], b.items[i])) return false;
                                                 }
                                                 return true;
                                             });
        case Type::VectorObject:
            return sameNode<AmfVectorObject>(
                asVectorObject(), o.asVectorObject(), [](const AmfVectorObject& a, const AmfVectorObject& b) {
                    return a.fixed == b.fixed && a.typeName == b.typeName && a.items == b.items;
                });
        case Type::Dictionary:
            return sameNode<AmfDictionary>(asDictionary(), o.asDictionary(),
                                           [](const AmfDictionary& a, const AmfDictionary& b) {
                                               // Entries are matched by position as key and value
                                               // pairs, so the same pairs added in another order
                                               // compare unequal.
                                               return a.weakKeys == b.weakKeys && a.entries == b.entries;
                                           });
    }
    return false;
}

// Equal text does not prove equal values. Integer 1 and Double 1.0 both print 1, quotes inside
// strings are not escaped, and doubles use the stream's default six digits, so 1234567.0 becomes
// 1.23457e+06.
std::string AmfValue::debugText() const {
    std::ostringstream out;
    switch (type()) {
        case Type::Undefined:
            out << "undefined";
            break;
        case Type::Null:
            out << "null";
            break;
        case Type::Boolean:
            out << (asBool() ? "true" : "false");
            break;
        case Type::Integer:
            out << asInt();
            break;
        case Type::Double:
            out << asDouble();
            break;
        case Type::String:
            out << '"' << asString() << '"';
            break;
        case Type::XmlDocument:
            out << "xmldoc(" << asXmlDocument().text << ")";
            break;
        case Type::Xml:
            out << "xml(" << asXml().text << ")";
            break;
        case Type::Date:
            out << "date(" << asDate().ms << ")";
            break;
        case Type::Array: {
            // Associative members come before dense items, and the last item keeps its comma too:
            // dense 1 and 2 give [1,2,].
            out << "[";
            const auto& a = *asArray();
            for (const auto& [k, v] : a.associative) out << k << ":" << v.debugText() << ",";
            for (const auto& v : a.dense) out << v.debugText() << ",";
            out << "]";
            break;
        }
        case Type::Object: {
            const auto& o = *asObject();
            out << o.className << "{";
            for (const auto& [k, v] : o.sealed) out << k << ":" << v.debugText() << ",";
            for (const auto& [k, v] : o.dynamicMembers) out << k << ":" << v.debugText() << ",";
            // The inner value has no key and no comma: class C holding just an external 5 prints
            // C{5}.
            if (o.externalizable) out << o.external.debugText();
            out << "}";
            break;
        }
        case Type::ByteArray:
            out << "bytes(" << asByteArray()->bytes.size() << ")";
            break;
        case Type::VectorInt:
            out << "vector<int>(" << asVectorInt()->items.size() << ")";
            break;
        case Type::VectorUint:
            out << "vector<uint>(" << asVectorUint()->items.size() << ")";
            break;
        case Type::VectorDouble:
            out << "vector<double>(" << asVectorDouble()->items.size() << ")";
            break;
        case Type::VectorObject:
            out << "vector<" << asVectorObject()->typeName << ">(" << asVectorObject()->items.size() << ")";
            break;
        case Type::Dictionary:
            out << "dictionary(" << asDictionary()->entries.size() << ")";
            break;
    }
    return out.str();
}

// The result points into the member vectors, so a later set() that adds a member, or a remove(),
// can leave it dangling.
const AmfValue* AmfObject::get(const std::string& name) const {
    for (const auto& [k, v] : sealed) {
        if (k == name) return &v;
    }
    for (const auto& [k, v] : dynamicMembers) {
        if (k == name) return &v;
    }
    return nullptr;
}

void AmfObject::set(const std::string& name, AmfValue value) {
    for (auto& [k, v] : sealed) {
        if (k == name) {
            v = std::move(value);
            return;
        }
    }
    for (auto& [k, v] : dynamicMembers) {
        if (k == name) {
            v = std::move(value);
            return;
        }
    }
    // Only a typed, non-dynamic object grows its sealed list. An anonymous object takes the other
    // branch and is marked dynamic, so the flag agrees with its now filled dynamicMembers.
    if (!dynamic && !className.empty()) {
        sealed.emplace_back(name, std::move(value));
    } else {
        dynamic = true;
        dynamicMembers.emplace_back(name, std::move(value));
    }
}

// Removes at most one member, trying sealed before dynamic, the order get() searches in. The
// dynamic flag stays as it was even when the last dynamic member goes.
bool AmfObject::remove(const std::string& name) {
    for (auto* list : {&sealed, &dynamicMembers}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->first == name) {
                // erase() invalidates the iterator, so the loop must end here.
                list->erase(it);
                return true;
            }
        }
    }
    return false;
}

void PrintTo(const AmfValue& v, std::ostream* os) {
    *os << v.debugText();
}

std::shared_ptr<AmfObject> makeAmfObject(std::string className) {
    auto o = std::make_shared<AmfObject>();
    o->className = std::move(className);
    // Reads the stored name because the parameter has just been moved from. An empty name gives a
    // dynamic object, any other a non-dynamic one whose new members set() will seal.
    o->dynamic = o->className.empty();
    return o;
}

std::shared_ptr<AmfArray> makeAmfArray(std::vector<AmfValue> dense) {
    auto a = std::make_shared<AmfArray>();
    // Only the dense part is filled; associative starts empty, which toAny() relies on to turn an
    // array into a plain list.
    a->dense = std::move(dense);
    return a;
}

}  // namespace platform
