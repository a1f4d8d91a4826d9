#include "billiard/model/CueDatasProxy.h"

#include "billiard/model/ConfigXml.h"

namespace billiard {

namespace {
CueDatasProxy* g_proxy = nullptr;
}

CueDatasProxy::CueDatasProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

CueDatasProxy::~CueDatasProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

CueDatasProxy* CueDatasProxy::proxy() {
    return g_proxy;
}

void CueDatasProxy::setDefaultCueVo(const std::vector<pugi::xml_node>& cue0) {
    using X = ConfigXml;
    pugi::xml_node n = cue0.empty() ? pugi::xml_node() : cue0.front();
    Cue c;
    std::string id = X::text(n, "", "productId");
    if (!id.empty()) c.productId = id;
    c.type = X::integer(n, "", "type");
    c.gLen = X::integer(n, "", "gLen");
    c.tLen = X::integer(n, "", "tLen");
    c.aim = X::integer(n, "", "aim");
    c.spin = X::integer(n, "", "spin");
    c.power = X::integer(n, "", "power");
    c.charge = X::integer(n, "", "charge");
    _default = c;
}

}  // namespace billiard
