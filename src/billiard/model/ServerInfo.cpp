/*
 * Converts a server entry to an AMF object for the store and back, checking field types on the way
 * in.
 */
#include "billiard/model/ServerInfo.h"

namespace billiard {

platform::AmfValue ServerInfo::toAmf() const {
    auto o = platform::makeAmfObject(ALIAS);
    o->sealed = {{"serverAddr", serverAddr}, {"lang", lang}, {"cdn", cdn}};
    return o;
}

bool ServerInfo::fromAmf(const platform::AmfValue& v, ServerInfo& out) {
    if (v.type() != platform::AmfValue::Type::Object) return false;
    const auto& o = *v.asObject();
    auto text = [&](const char* name, std::string& field) {
        const auto* m = o.get(name);
        if (!m || m->type() != platform::AmfValue::Type::String) return false;
        field = m->asString();
        return true;
    };
    // Filled separately so that out keeps its old value on failure. Only the address is required;
    // a missing or non-text language or content host stays empty.
    ServerInfo s;
    if (!text("serverAddr", s.serverAddr)) return false;
    text("lang", s.lang);
    text("cdn", s.cdn);
    out = std::move(s);
    return true;
}

}  // namespace billiard
