#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct AmfArray;
struct AmfObject;
struct AmfByteArray;
struct AmfVectorInt;
struct AmfVectorUint;
struct AmfVectorDouble;
struct AmfVectorObject;
struct AmfDictionary;

struct AmfUndefined {
    bool operator==(const AmfUndefined&) const = default;
};
struct AmfNull {
    bool operator==(const AmfNull&) const = default;
};
// Milliseconds since 1970, UTC.
struct AmfDate {
    double ms = 0;
    bool operator==(const AmfDate&) const = default;
};
struct AmfXmlDocument {
    std::string text;
    bool operator==(const AmfXmlDocument&) const = default;
};
struct AmfXml {
    std::string text;
    bool operator==(const AmfXml&) const = default;
};

// One AMF3 value. Arrays, objects, byte arrays, vectors and dictionaries are held by shared
// pointer: copying a value shares the node, as references do on the wire, and the encoder writes a
// node met twice as a reference.
class AmfValue {
  public:
    enum class Type {
        Undefined,
        Null,
        Boolean,
        Integer,
        Double,
        String,
        XmlDocument,
        Date,
        Array,
        Object,
        Xml,
        ByteArray,
        VectorInt,
        VectorUint,
        VectorDouble,
        VectorObject,
        Dictionary
    };

    AmfValue() : _v(AmfNull{}) {}
    AmfValue(AmfUndefined u) : _v(u) {}
    AmfValue(AmfNull n) : _v(n) {}
    AmfValue(std::nullptr_t) : _v(AmfNull{}) {}
    AmfValue(bool b) : _v(b) {}
    AmfValue(int32_t i) : _v(i) {}
    AmfValue(double d) : _v(d) {}
    AmfValue(const char* s) : _v(std::string(s)) {}
    AmfValue(std::string s) : _v(std::move(s)) {}
    AmfValue(AmfDate d) : _v(d) {}
    AmfValue(AmfXmlDocument x) : _v(std::move(x)) {}
    AmfValue(AmfXml x) : _v(std::move(x)) {}
    AmfValue(std::shared_ptr<AmfArray> a);
    AmfValue(std::shared_ptr<AmfObject> o);
    AmfValue(std::shared_ptr<AmfByteArray> b);
    AmfValue(std::shared_ptr<AmfVectorInt> v);
    AmfValue(std::shared_ptr<AmfVectorUint> v);
    AmfValue(std::shared_ptr<AmfVectorDouble> v);
    AmfValue(std::shared_ptr<AmfVectorObject> v);
    AmfValue(std::shared_ptr<AmfDictionary> d);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isUndefined() const { return type() == Type::Undefined; }
    // Null and undefined both mean "no value" to readers.
    bool isNone() const { return isNull() || isUndefined(); }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }

    bool asBool() const { return std::get<bool>(_v); }
    int32_t asInt() const { return std::get<int32_t>(_v); }
    double asDouble() const { return std::get<double>(_v); }
    // Integer or double as a double; 0 for anything else.
    double toNumber() const;
    const std::string& asString() const { return std::get<std::string>(_v); }
    const AmfDate& asDate() const { return std::get<AmfDate>(_v); }
    const AmfXmlDocument& asXmlDocument() const { return std::get<AmfXmlDocument>(_v); }
    const AmfXml& asXml() const { return std::get<AmfXml>(_v); }
    const std::shared_ptr<AmfArray>& asArray() const { return std::get<std::shared_ptr<AmfArray>>(_v); }
    const std::shared_ptr<AmfObject>& asObject() const { return std::get<std::shared_ptr<AmfObject>>(_v); }
    const std::shared_ptr<AmfByteArray>& asByteArray() const {
        return std::get<std::shared_ptr<AmfByteArray>>(_v);
    }
    const std::shared_ptr<AmfVectorInt>& asVectorInt() const {
        return std::get<std::shared_ptr<AmfVectorInt>>(_v);
    }
    const std::shared_ptr<AmfVectorUint>& asVectorUint() const {
        return std::get<std::shared_ptr<AmfVectorUint>>(_v);
    }
    const std::shared_ptr<AmfVectorDouble>& asVectorDouble() const {
        return std::get<std::shared_ptr<AmfVectorDouble>>(_v);
    }
    const std::shared_ptr<AmfVectorObject>& asVectorObject() const {
        return std::get<std::shared_ptr<AmfVectorObject>>(_v);
    }
    const std::shared_ptr<AmfDictionary>& asDictionary() const {
        return std::get<std::shared_ptr<AmfDictionary>>(_v);
    }

    // The node pointer of a reference type (for identity), else null.
    const void* node() const;

    // Deep comparison (NaN equals NaN so round trips compare equal).
    bool operator==(const AmfValue& other) const;

    // Short text form for logs and test failures.
    std::string debugText() const;

  private:
    using Variant = std::variant<AmfUndefined, AmfNull, bool, int32_t, double, std::string, AmfXmlDocument,
                                 AmfDate, std::shared_ptr<AmfArray>, std::shared_ptr<AmfObject>, AmfXml,
                                 std::shared_ptr<AmfByteArray>, std::shared_ptr<AmfVectorInt>,
                                 std::shared_ptr<AmfVectorUint>, std::shared_ptr<AmfVectorDouble>,
                                 std::shared_ptr<AmfVectorObject>, std::shared_ptr<AmfDictionary>>;
    Variant _v;
};

using AmfMembers = std::vector<std::pair<std::string, AmfValue>>;

struct AmfArray {
    AmfMembers associative;
    std::vector<AmfValue> dense;
};

// An object: anonymous (empty class name) or typed by its class alias. Sealed members are the
// trait's fixed field names in order; dynamic members follow when the object is dynamic.
// Externalizable objects of the two framework wrappers keep their one inner value.
struct AmfObject {
    std::string className;
    bool dynamic = false;
    bool externalizable = false;
    AmfMembers sealed;
    AmfMembers dynamicMembers;
    AmfValue external;

    // Sealed member first, then dynamic; null when absent.
    const AmfValue* get(const std::string& name) const;
    // Replaces an existing member, else adds a dynamic one (sealed on a non-dynamic typed object).
    void set(const std::string& name, AmfValue value);
    bool remove(const std::string& name);
};

struct AmfByteArray {
    std::vector<uint8_t> bytes;
};
struct AmfVectorInt {
    bool fixed = false;
    std::vector<int32_t> items;
};
struct AmfVectorUint {
    bool fixed = false;
    std::vector<uint32_t> items;
};
struct AmfVectorDouble {
    bool fixed = false;
    std::vector<double> items;
};
struct AmfVectorObject {
    bool fixed = false;
    std::string typeName;
    std::vector<AmfValue> items;
};
struct AmfDictionary {
    bool weakKeys = false;
    std::vector<std::pair<AmfValue, AmfValue>> entries;
};

// Test failure output.
void PrintTo(const AmfValue& v, std::ostream* os);

// Builders for tests and callers.
std::shared_ptr<AmfObject> makeAmfObject(std::string className = {});
std::shared_ptr<AmfArray> makeAmfArray(std::vector<AmfValue> dense = {});

}  // namespace platform
