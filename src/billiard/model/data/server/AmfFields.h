#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"

namespace billiard {

// Readers and writers of record fields in AMF form. Readers are forgiving: a missing member or a
// value of another type reads as 0, false, empty or none, never throws.
class AmfFields {
  public:
    explicit AmfFields(const RemoteValue& v) : _v(v) {}
    AmfFields(RemoteValue&&) = delete;  // it reads a value it does not own
    bool isObject() const;
    std::string className() const { return remoteClassName(_v); }
    const RemoteValue* get(const std::string& name) const { return remoteMember(_v, name); }

    int32_t i32(const std::string& name, int32_t fallback = 0) const;
    uint32_t u32(const std::string& name) const;
    bool flag(const std::string& name) const;
    std::string text(const std::string& name) const;
    std::optional<double> date(const std::string& name) const;
    std::vector<int32_t> ints(const std::string& name) const;
    RemoteValue value(const std::string& name) const;

    // A number as a 32-bit integer: cut toward zero, wrapped when out of range.
    static int32_t toInt32(double d);

  private:
    const RemoteValue& _v;
};

// Builds a typed object field by field, in order.
class AmfRecordBuilder {
  public:
    explicit AmfRecordBuilder(const std::string& alias);
    AmfRecordBuilder& add(const std::string& name, RemoteValue v);
    AmfRecordBuilder& text(const std::string& name, const std::string& s);  // empty -> null
    AmfRecordBuilder& date(const std::string& name, const std::optional<double>& ms);
    AmfRecordBuilder& ints(const std::string& name, const std::vector<int32_t>& v);
    AmfRecordBuilder& dynamicMember(const std::string& name, RemoteValue v);
    RemoteValue build() const { return RemoteValue(_obj); }

  private:
    std::shared_ptr<platform::AmfObject> _obj;
};

}  // namespace billiard
