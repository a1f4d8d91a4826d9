/*
 * Keeps the alias and type indexes of registered record classes and converts between AMF values
 * and std::any. Each entry carries type-erased functions: toAny() runs make, read and wrap to
 * build a record, and fromAny() runs unwrap and write to turn one back into a typed object. Both
 * recurse through lists and hand the registry on, so nested records use the same registrations.
 */
#include "platform/amf/ClassAliasRegistry.h"

#include "platform/amf/Amf3Codec.h"

namespace platform {

int32_t amfWrapToInt32(double d) {
    // Infinity and NaN leave fmod with NaN, whose conversion to an integer is undefined, so they
    // become 0 here.
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, 4294967296.0);
    // Brings the remainder into the unsigned range: -1.5 truncates to -1, becomes 4294967295 and
    // ends as -1, while 4294967297 ends as 1.
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

ClassAliasRegistry& ClassAliasRegistry::shared() {
    static ClassAliasRegistry registry;
    return registry;
}

void ClassAliasRegistry::add(const std::shared_ptr<Entry>& e) {
    auto old = _byAlias.find(e->alias);
    if (old != _byAlias.end()) {
        auto t = _byType.find(old->second->type);
        // The type may since have been registered under another alias, and that newer mapping must
        // survive. This runs before the assignment below, which overwrites old->second.
        if (t != _byType.end() && t->second == old->second) _byType.erase(t);
    }
    _byAlias[e->alias] = e;
    _byType[e->type] = e;
    _order.push_back(e);
}

std::vector<std::string> ClassAliasRegistry::fieldNames(const std::string& alias) const {
    auto it = _byAlias.find(alias);
    return it == _byAlias.end() ? std::vector<std::string>{} : it->second->names;
}

std::any ClassAliasRegistry::toAny(const AmfValue& v) const {
    using T = AmfValue::Type;
    switch (v.type()) {
        case T::Undefined:
        case T::Null:
            return {};
        case T::Boolean:
            return v.asBool();
        case T::Integer:
            return v.asInt();
        case T::Double:
            return v.asDouble();
        case T::String:
            return v.asString();
        case T::Array: {
            const auto& a = *v.asArray();
            // A plain list has no place for named members, so such an array stays an AmfValue.
            if (!a.associative.empty()) return v;
            std::vector<std::any> out;
            for (const auto& x : a.dense) out.push_back(toAny(x));
            return out;
        }
        case T::Object: {
            const auto& o = *v.asObject();
            if (o.externalizable && o.className == kAmfArrayCollection) return toAny(o.external);
            auto it = _byAlias.find(o.className);
            if (it == _byAlias.end() || o.className.empty()) return v;
            // The record starts with its defaults, and read sets just the fields present in the
            // object.
            auto rec = it->second->make();
            it->second->read(rec.get(), o, *this);
            return it->second->wrap(rec);
        }
        default:
            return v;
    }
}

AmfValue ClassAliasRegistry::fromAny(const std::any& a) const {
    if (!a.has_value()) return AmfValue();
    if (auto* v = std::any_cast<AmfValue>(&a)) return *v;
    if (auto* b = std::any_cast<bool>(&a)) return *b;
    if (auto* i = std::any_cast<int32_t>(&a)) return *i;
    // Values up to 2147483647 become Integer; 3000000000 becomes a Double.
    if (auto* u = std::any_cast<uint32_t>(&a)) return AmfConvert<uint32_t>::to(*u, *this);
    if (auto* d = std::any_cast<double>(&a)) return *d;
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    if (auto* c = std::any_cast<const char*>(&a)) return std::string(*c);
    if (auto* l = std::any_cast<std::vector<std::any>>(&a)) {
        auto arr = makeAmfArray();
        for (const auto& x : *l) arr->dense.push_back(fromAny(x));
        return arr;
    }
    for (const auto& e : _order) {
        // Replaced entries remain in _order, so an entry counts only while its alias still maps to
        // it.
        if (_byAlias.count(e->alias) == 0 || _byAlias.at(e->alias) != e) continue;
        if (const void* p = e->unwrap(a)) {
            auto o = makeAmfObject(e->alias);
            e->write(p, *o, *this);
            return o;
        }
    }
    // Reached for an unregistered type and for an empty record pointer, since unwrap returns null
    // for both.
    return AmfValue();
}

}  // namespace platform
