#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "billiard/model/data/server/RecordLog.h"
#include "platform/amf/Amf3Codec.h"
#include "platform/amf/ClassAliasRegistry.h"

namespace billiard {

// How the records' fields travel in AMF3 and how their readers treat a value from outside. A
// value of the wrong type, a number out of the field's range or a date no clock can hold leaves
// the field as it was and is reported; null leaves numbers and flags alone and empties texts,
// lists and records. Texts travel as null when empty.
namespace recordvalue {

using Registry = platform::ClassAliasRegistry;
using platform::AmfValue;

// "a text", "an integer", "a zdv.billards.vo.UserInfoVo": how a problem line names a value.
std::string typeName(const AmfValue& v);
std::string mismatch(const AmfValue& v, const std::string& wanted);
// The items of a dense array, an array collection or a typed vector; false for anything else.
bool listItems(const AmfValue& v, std::vector<AmfValue>& out);
// Items wrapped as the remoting framework's array collection.
AmfValue collection(std::vector<AmfValue> items);
// A date the readers accept: a finite time within the range of a date (about 275,000 years).
bool usableDateMs(double ms);

template <class U>
inline constexpr bool isSharedPtr = false;
template <class U>
inline constexpr bool isSharedPtr<std::shared_ptr<U>> = true;

}  // namespace recordvalue

// Each reader returns the problem it found (empty when none) and leaves `out` as it was then.
template <class F, class Enable = void>
struct RecordValue {
    // A record held by value (a ball snapshot): by its alias.
    static platform::AmfValue to(const F& v, const recordvalue::Registry& r) { return r.toAmf(v); }
    static std::string from(const platform::AmfValue& v, F& out, const recordvalue::Registry& r) {
        if (v.isNone()) return {};
        auto p = r.fromAmf<F>(v);
        if (!p) return recordvalue::mismatch(v, "a " + r.aliasOf<F>().value_or("record"));
        out = std::move(*p);
        return {};
    }
};

template <>
struct RecordValue<bool> {
    static platform::AmfValue to(bool v, const recordvalue::Registry&) { return v; }
    static std::string from(const platform::AmfValue& v, bool& out, const recordvalue::Registry&);
};
template <>
struct RecordValue<int32_t> {
    static platform::AmfValue to(int32_t v, const recordvalue::Registry&) { return v; }
    static std::string from(const platform::AmfValue& v, int32_t& out, const recordvalue::Registry&);
};
template <>
struct RecordValue<uint32_t> {
    static platform::AmfValue to(uint32_t v, const recordvalue::Registry&) {
        return v <= uint32_t(INT32_MAX) ? platform::AmfValue(int32_t(v)) : platform::AmfValue(double(v));
    }
    static std::string from(const platform::AmfValue& v, uint32_t& out, const recordvalue::Registry&);
};
template <>
struct RecordValue<double> {
    static platform::AmfValue to(double v, const recordvalue::Registry&) { return v; }
    static std::string from(const platform::AmfValue& v, double& out, const recordvalue::Registry&);
};
template <>
struct RecordValue<std::string> {
    static platform::AmfValue to(const std::string& v, const recordvalue::Registry&) {
        return v.empty() ? platform::AmfValue() : platform::AmfValue(v);
    }
    static std::string from(const platform::AmfValue& v, std::string& out, const recordvalue::Registry&);
};
template <>
struct RecordValue<platform::AmfValue> {
    static platform::AmfValue to(const platform::AmfValue& v, const recordvalue::Registry&) { return v; }
    static std::string from(const platform::AmfValue& v, platform::AmfValue& out,
                            const recordvalue::Registry&) {
        out = v;
        return {};
    }
};
// A date, in ms since 1970; none when unset.
template <>
struct RecordValue<std::optional<double>> {
    static platform::AmfValue to(const std::optional<double>& v, const recordvalue::Registry&) {
        return v ? platform::AmfValue(platform::AmfDate{*v}) : platform::AmfValue();
    }
    static std::string from(const platform::AmfValue& v, std::optional<double>& out,
                            const recordvalue::Registry&);
};
// A byte array.
template <>
struct RecordValue<std::vector<uint8_t>> {
    static platform::AmfValue to(const std::vector<uint8_t>& v, const recordvalue::Registry&) {
        auto b = std::make_shared<platform::AmfByteArray>();
        b->bytes = v;
        return platform::AmfValue(b);
    }
    static std::string from(const platform::AmfValue& v, std::vector<uint8_t>& out,
                            const recordvalue::Registry&);
};

template <class U>
struct RecordValue<std::optional<U>> {
    static platform::AmfValue to(const std::optional<U>& v, const recordvalue::Registry& r) {
        return v ? RecordValue<U>::to(*v, r) : platform::AmfValue();
    }
    static std::string from(const platform::AmfValue& v, std::optional<U>& out,
                            const recordvalue::Registry& r) {
        if (v.isNone()) {
            out.reset();
            return {};
        }
        U u{};
        std::string p = RecordValue<U>::from(v, u, r);
        if (p.empty()) out = std::move(u);
        return p;
    }
};

template <class U>
struct RecordValue<std::shared_ptr<U>> {
    static platform::AmfValue to(const std::shared_ptr<U>& v, const recordvalue::Registry& r) {
        return v ? r.toAmf(*v) : platform::AmfValue();
    }
    static std::string from(const platform::AmfValue& v, std::shared_ptr<U>& out,
                            const recordvalue::Registry& r) {
        if (v.isNone()) {
            out.reset();
            return {};
        }
        auto p = r.fromAmf<U>(v);
        if (!p) return recordvalue::mismatch(v, "a " + r.aliasOf<U>().value_or("record"));
        out = std::move(p);
        return {};
    }
};

template <class U>
struct RecordValue<std::vector<U>, std::enable_if_t<!std::is_same_v<U, uint8_t>>> {
    static platform::AmfValue to(const std::vector<U>& v, const recordvalue::Registry& r) {
        auto a = platform::makeAmfArray();
        a->dense.reserve(v.size());
        for (const auto& x : v) a->dense.push_back(RecordValue<U>::to(x, r));
        return platform::AmfValue(a);
    }
    static std::string from(const platform::AmfValue& v, std::vector<U>& out,
                            const recordvalue::Registry& r) {
        if (v.isNone()) {
            out.clear();
            return {};
        }
        std::vector<platform::AmfValue> items;
        if (!recordvalue::listItems(v, items)) return recordvalue::mismatch(v, "a list");
        std::vector<U> read;
        read.reserve(items.size());
        std::string problems;
        for (size_t i = 0; i < items.size(); ++i) {
            U u{};
            std::string p = RecordValue<U>::from(items[i], u, r);
            if (!p.empty() && problems.empty()) problems = "item " + std::to_string(i) + ": " + p;
            // a list of records keeps only the records; other lists keep a default in its place
            if constexpr (recordvalue::isSharedPtr<U>) {
                if (!u) continue;
            }
            read.push_back(std::move(u));
        }
        out = std::move(read);
        return problems;
    }
};

template <class U>
struct RecordValue<std::map<std::string, U>> {
    static platform::AmfValue to(const std::map<std::string, U>& v, const recordvalue::Registry& r) {
        auto o = platform::makeAmfObject();
        o->dynamic = true;
        for (const auto& [k, x] : v) o->dynamicMembers.emplace_back(k, RecordValue<U>::to(x, r));
        return platform::AmfValue(o);
    }
    static std::string from(const platform::AmfValue& v, std::map<std::string, U>& out,
                            const recordvalue::Registry& r) {
        if (v.isNone()) {
            out.clear();
            return {};
        }
        if (v.type() != platform::AmfValue::Type::Object || !v.asObject() || v.asObject()->externalizable)
            return recordvalue::mismatch(v, "an object of named entries");
        std::map<std::string, U> read;
        std::string problems;
        const auto& o = *v.asObject();
        for (const auto* members : {&o.sealed, &o.dynamicMembers}) {
            for (const auto& [k, x] : *members) {
                U u{};
                std::string p = RecordValue<U>::from(x, u, r);
                if (!p.empty() && problems.empty())
                    problems = "entry " + platform::printableName(k) + ": " + p;
                read[k] = std::move(u);
            }
        }
        out = std::move(read);
        return problems;
    }
};

// The field table of one record, in wire order, as RegServerClass registers it.
template <class T>
class RecordFields {
  public:
    using Record = T;
    enum class Form { Plain, Collection };

    explicit RecordFields(std::string alias) : _alias(std::move(alias)) {}

    // A member of the record or of its base.
    template <class C, class F>
    requires std::is_base_of_v<C, T> RecordFields& add(const std::string& name, F C::*member,
                                                       Form form = Form::Plain) {
        const std::string where = "record " + _alias + " field " + name + ": ";
        _fields.push_back(platform::AmfField<T>{
            name,
            [member, form](const T& t, const recordvalue::Registry& r) {
                platform::AmfValue v = RecordValue<F>::to(t.*member, r);
                if (form == Form::Collection && v.type() == platform::AmfValue::Type::Array)
                    return recordvalue::collection(v.asArray()->dense);
                return v;
            },
            [member, where](T& t, const platform::AmfValue& v, const recordvalue::Registry& r) {
                std::string p = RecordValue<F>::from(v, t.*member, r);
                if (!p.empty()) RecordLog::write(where + p);
            }});
        return *this;
    }
    template <class C, class F>
    requires std::is_base_of_v<C, T> RecordFields& list(const std::string& name, F C::*member) {
        return add(name, member, Form::Collection);
    }

    // A list that always holds `count` integers (the three aim-tool counts): a read pads it with
    // 0 or cuts it, and reports when it had to.
    template <class C>
    requires std::is_base_of_v<C, T> RecordFields& fixed(const std::string& name,
                                                         std::vector<int32_t> C::*member, size_t count,
                                                         Form form = Form::Collection) {
        const std::string where = "record " + _alias + " field " + name + ": ";
        _fields.push_back(platform::AmfField<T>{
            name,
            [member, form](const T& t, const recordvalue::Registry& r) {
                platform::AmfValue v = RecordValue<std::vector<int32_t>>::to(t.*member, r);
                if (form == Form::Collection) return recordvalue::collection(v.asArray()->dense);
                return v;
            },
            [member, where, count](T& t, const platform::AmfValue& v, const recordvalue::Registry& r) {
                std::vector<int32_t>& list = t.*member;
                std::string p = RecordValue<std::vector<int32_t>>::from(v, list, r);
                if (!p.empty()) {
                    RecordLog::write(where + p);
                } else if (!v.isNone() && list.size() != count) {
                    RecordLog::write(where + std::to_string(list.size()) + " items where " +
                                     std::to_string(count) + " belong; " +
                                     (list.size() < count ? "padded with 0" : "cut"));
                }
                list.resize(count, 0);
            }});
        return *this;
    }

    // A field whose reading and writing the record does itself.
    RecordFields& custom(platform::AmfField<T> field) {
        _fields.push_back(std::move(field));
        return *this;
    }

    // A field the wire carries as null and the client never takes from it (a value only this
    // client fills in).
    RecordFields& nullField(const std::string& name) {
        _fields.push_back(platform::AmfField<T>{
            name, [](const T&, const recordvalue::Registry&) { return platform::AmfValue(); },
            [](T&, const platform::AmfValue&, const recordvalue::Registry&) {}});
        return *this;
    }

    const std::string& alias() const { return _alias; }
    std::vector<platform::AmfField<T>> build() const { return _fields; }

  private:
    std::string _alias;
    std::vector<platform::AmfField<T>> _fields;
};

}  // namespace billiard
