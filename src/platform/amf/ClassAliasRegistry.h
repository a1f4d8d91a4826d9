#pragma once

#include <any>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace platform {

class ClassAliasRegistry;

// How one C++ field type maps to an AMF3 value and back. Reading is lenient: a value of another
// type leaves the field as it was (so a record keeps its defaults), numbers cross between integer
// and double.
template <class F, class Enable = void>
struct AmfConvert;

template <>
struct AmfConvert<bool> {
    static AmfValue to(bool v, const ClassAliasRegistry&) { return v; }
    static void from(const AmfValue& v, bool& out, const ClassAliasRegistry&) {
        if (v.type() == AmfValue::Type::Boolean) out = v.asBool();
    }
};

// Real to 32-bit integer: cut toward zero and wrap, never undefined.
int32_t amfWrapToInt32(double d);

template <>
struct AmfConvert<int32_t> {
    static AmfValue to(int32_t v, const ClassAliasRegistry&) { return v; }
    static void from(const AmfValue& v, int32_t& out, const ClassAliasRegistry&) {
        if (v.type() == AmfValue::Type::Integer)
            out = v.asInt();
        else if (v.type() == AmfValue::Type::Double)
            out = amfWrapToInt32(v.asDouble());
    }
};

template <>
struct AmfConvert<uint32_t> {
    static AmfValue to(uint32_t v, const ClassAliasRegistry&) {
        if (v <= uint32_t(INT32_MAX)) return int32_t(v);
        return double(v);
    }
    static void from(const AmfValue& v, uint32_t& out, const ClassAliasRegistry&) {
        if (v.type() == AmfValue::Type::Integer)
            out = uint32_t(v.asInt());
        else if (v.type() == AmfValue::Type::Double)
            out = uint32_t(amfWrapToInt32(v.asDouble()));
    }
};

template <>
struct AmfConvert<double> {
    static AmfValue to(double v, const ClassAliasRegistry&) { return v; }
    static void from(const AmfValue& v, double& out, const ClassAliasRegistry&) {
        if (v.isNumber())
            out = v.toNumber();
        else if (v.type() == AmfValue::Type::Date)
            out = v.asDate().ms;
    }
};

template <>
struct AmfConvert<std::string> {
    static AmfValue to(const std::string& v, const ClassAliasRegistry&) { return v; }
    static void from(const AmfValue& v, std::string& out, const ClassAliasRegistry&) {
        if (v.type() == AmfValue::Type::String)
            out = v.asString();
        else if (v.isNone())
            out.clear();
    }
};

template <>
struct AmfConvert<AmfValue> {
    static AmfValue to(const AmfValue& v, const ClassAliasRegistry&) { return v; }
    static void from(const AmfValue& v, AmfValue& out, const ClassAliasRegistry&) { out = v; }
};

template <>
struct AmfConvert<AmfDate> {
    static AmfValue to(const AmfDate& v, const ClassAliasRegistry&) { return v; }
    static void from(const AmfValue& v, AmfDate& out, const ClassAliasRegistry&) {
        if (v.type() == AmfValue::Type::Date)
            out = v.asDate();
        else if (v.isNumber())
            out = AmfDate{v.toNumber()};
    }
};

// Absent value <-> null.
template <class U>
struct AmfConvert<std::optional<U>> {
    static AmfValue to(const std::optional<U>& v, const ClassAliasRegistry& r) {
        return v ? AmfConvert<U>::to(*v, r) : AmfValue();
    }
    static void from(const AmfValue& v, std::optional<U>& out, const ClassAliasRegistry& r) {
        if (v.isNone()) {
            out.reset();
            return;
        }
        U u{};
        AmfConvert<U>::from(v, u, r);
        out = std::move(u);
    }
};

// Dense array; reads also accept the framework's array collection and typed vectors.
template <class U>
struct AmfConvert<std::vector<U>> {
    static AmfValue to(const std::vector<U>& v, const ClassAliasRegistry& r) {
        auto a = makeAmfArray();
        a->dense.reserve(v.size());
        for (const auto& x : v) a->dense.push_back(AmfConvert<U>::to(x, r));
        return a;
    }
    static void from(const AmfValue& v, std::vector<U>& out, const ClassAliasRegistry& r);
};

// Named entries <-> an anonymous object.
template <class U>
struct AmfConvert<std::map<std::string, U>> {
    static AmfValue to(const std::map<std::string, U>& v, const ClassAliasRegistry& r) {
        auto o = makeAmfObject();
        for (const auto& [k, x] : v) o->dynamicMembers.emplace_back(k, AmfConvert<U>::to(x, r));
        return o;
    }
    static void from(const AmfValue& v, std::map<std::string, U>& out, const ClassAliasRegistry& r) {
        if (v.type() != AmfValue::Type::Object) return;
        out.clear();
        const auto& o = *v.asObject();
        for (const auto* list : {&o.sealed, &o.dynamicMembers}) {
            for (const auto& [k, x] : *list) {
                U u{};
                AmfConvert<U>::from(x, u, r);
                out[k] = std::move(u);
            }
        }
    }
};

// A nested typed record; null pointer <-> null.
template <class U>
struct AmfConvert<std::shared_ptr<U>> {
    static AmfValue to(const std::shared_ptr<U>& v, const ClassAliasRegistry& r);
    static void from(const AmfValue& v, std::shared_ptr<U>& out, const ClassAliasRegistry& r);
};

template <class T>
struct AmfField {
    std::string name;
    std::function<AmfValue(const T&, const ClassAliasRegistry&)> get;
    std::function<void(T&, const AmfValue&, const ClassAliasRegistry&)> set;
};

// A field given by member pointer; the record type may name a field of its base.
template <class T, class C, class F>
requires std::is_base_of_v<C, T> AmfField<T> amfField(std::string name, F C::*member) {
    return AmfField<T>{
        std::move(name),
        [member](const T& t, const ClassAliasRegistry& r) { return AmfConvert<F>::to(t.*member, r); },
        [member](T& t, const AmfValue& v, const ClassAliasRegistry& r) {
            AmfConvert<F>::from(v, t.*member, r);
        }};
}
template <class C, class F>
AmfField<C> amfField(std::string name, F C::*member) {
    return amfField<C, C, F>(std::move(name), member);
}

// Maps class aliases to C++ record types by their field names. Records travel and are stored as
// shared pointers (std::shared_ptr<T>); a typed AMF object of a registered alias becomes one.
class ClassAliasRegistry {
  public:
    // The registry of the running game; RegServerClass-style start-up code fills it.
    static ClassAliasRegistry& shared();

    // Registers or replaces the alias; the same alias twice with the same type changes nothing.
    template <class T>
    void registerClass(const std::string& alias, std::vector<AmfField<T>> fields) {
        auto e = std::make_shared<Entry>();
        e->alias = alias;
        e->type = std::type_index(typeid(T));
        for (const auto& f : fields) e->names.push_back(f.name);
        e->make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        e->write = [fields](const void* p, AmfObject& o, const ClassAliasRegistry& r) {
            const T& t = *static_cast<const T*>(p);
            for (const auto& f : fields) o.sealed.emplace_back(f.name, f.get(t, r));
        };
        e->read = [fields](void* p, const AmfObject& o, const ClassAliasRegistry& r) {
            T& t = *static_cast<T*>(p);
            for (const auto& f : fields) {
                if (const AmfValue* v = o.get(f.name)) f.set(t, *v, r);
            }
        };
        e->wrap = [](const std::shared_ptr<void>& p) { return std::any(std::static_pointer_cast<T>(p)); };
        e->unwrap = [](const std::any& a) -> const void* {
            if (auto* sp = std::any_cast<std::shared_ptr<T>>(&a)) return sp->get();
            return nullptr;
        };
        add(e);
    }

    bool hasAlias(const std::string& alias) const { return _byAlias.count(alias) != 0; }
    size_t size() const { return _byAlias.size(); }
    template <class T>
    std::optional<std::string> aliasOf() const {
        auto it = _byType.find(std::type_index(typeid(T)));
        if (it == _byType.end()) return std::nullopt;
        return it->second->alias;
    }
    // Field names of an alias in registration order (empty when unknown).
    std::vector<std::string> fieldNames(const std::string& alias) const;

    // Record -> typed object (its sealed members are the fields in registration order).
    template <class T>
    AmfValue toAmf(const T& record) const {
        auto it = _byType.find(std::type_index(typeid(T)));
        if (it == _byType.end()) return AmfValue();
        auto o = makeAmfObject(it->second->alias);
        it->second->write(&record, *o, *this);
        return o;
    }
    // Typed object of T's alias -> a new record; null for any other value.
    template <class T>
    std::shared_ptr<T> fromAmf(const AmfValue& v) const {
        if (v.type() != AmfValue::Type::Object) return nullptr;
        auto it = _byType.find(std::type_index(typeid(T)));
        if (it == _byType.end() || it->second->alias != v.asObject()->className) return nullptr;
        auto t = std::make_shared<T>();
        it->second->read(t.get(), *v.asObject(), *this);
        return t;
    }

    // Plain carriers for code that holds loosely typed values: none <-> empty any, bool, int32_t,
    // double, std::string, std::vector<std::any> (dense arrays, collections), shared_ptr<T> of a
    // registered record; every other value travels as the AmfValue itself.
    std::any toAny(const AmfValue& v) const;
    AmfValue fromAny(const std::any& a) const;

  private:
    struct Entry {
        std::string alias;
        std::type_index type = std::type_index(typeid(void));
        std::vector<std::string> names;
        std::function<std::shared_ptr<void>()> make;
        std::function<void(const void*, AmfObject&, const ClassAliasRegistry&)> write;
        std::function<void(void*, const AmfObject&, const ClassAliasRegistry&)> read;
        std::function<std::any(const std::shared_ptr<void>&)> wrap;
        std::function<const void*(const std::any&)> unwrap;
    };
    void add(const std::shared_ptr<Entry>& e);

    std::unordered_map<std::string, std::shared_ptr<Entry>> _byAlias;
    std::unordered_map<std::type_index, std::shared_ptr<Entry>> _byType;
    std::vector<std::shared_ptr<Entry>> _order;
};

template <class U>
void AmfConvert<std::vector<U>>::from(const AmfValue& v, std::vector<U>& out, const ClassAliasRegistry& r) {
    const std::vector<AmfValue>* items = nullptr;
    std::vector<AmfValue> tmp;
    switch (v.type()) {
        case AmfValue::Type::Array:
            items = &v.asArray()->dense;
            break;
        case AmfValue::Type::VectorObject:
            items = &v.asVectorObject()->items;
            break;
        case AmfValue::Type::VectorInt:
            for (int32_t x : v.asVectorInt()->items) tmp.emplace_back(x);
            items = &tmp;
            break;
        case AmfValue::Type::VectorDouble:
            for (double x : v.asVectorDouble()->items) tmp.emplace_back(x);
            items = &tmp;
            break;
        case AmfValue::Type::Object: {
            const auto& o = *v.asObject();
            if (o.externalizable && o.external.type() == AmfValue::Type::Array)
                items = &o.external.asArray()->dense;
            break;
        }
        case AmfValue::Type::Null:
        case AmfValue::Type::Undefined:
            out.clear();
            return;
        default:
            break;
    }
    if (!items) return;
    out.clear();
    out.reserve(items->size());
    for (const auto& x : *items) {
        U u{};
        AmfConvert<U>::from(x, u, r);
        out.push_back(std::move(u));
    }
}

template <class U>
AmfValue AmfConvert<std::shared_ptr<U>>::to(const std::shared_ptr<U>& v, const ClassAliasRegistry& r) {
    if (!v) return AmfValue();
    return r.toAmf<U>(*v);
}

template <class U>
void AmfConvert<std::shared_ptr<U>>::from(const AmfValue& v, std::shared_ptr<U>& out,
                                          const ClassAliasRegistry& r) {
    if (v.isNone()) {
        out.reset();
        return;
    }
    if (auto t = r.fromAmf<U>(v)) out = std::move(t);
}

}  // namespace platform
