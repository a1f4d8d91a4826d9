/*
 * Reads the server list and URL parts from the configuration, settles on one entry and joins
 * prefix, host and path into URLs on request. The choice is lazy: the first call that needs a host
 * runs choose(), which may also write the pick to the store. It then stays in _current until
 * initConfig or a switch replaces it. The store and the language source therefore have to be set
 * before the first URL is asked for, or the choice is made without them. Switching servers also
 * hands the new remoting URLs to the sink or the remote-call client.
 */
#include "billiard/model/ServerConfigProxy.h"

#include "billiard/amf/RemotingClient.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/SOProxy.h"

namespace billiard {

namespace {
ServerConfigProxy*& instance() {
    static ServerConfigProxy* p = nullptr;
    return p;
}
}  // namespace

ServerConfigProxy::ServerConfigProxy() : platform::mvc::Proxy(NAME) {
    instance() = this;
}

ServerConfigProxy::~ServerConfigProxy() {
    // A newer instance may have registered itself meanwhile; destroying the older one must not
    // unregister it.
    if (instance() == this) instance() = nullptr;
}

ServerConfigProxy* ServerConfigProxy::proxy() {
    return instance();
}

void ServerConfigProxy::initConfig(const std::vector<pugi::xml_node>& lobbyServer) {
    // An empty list gives a null node, which pugixml lets callers read as having no attributes or
    // children, so no special case is needed.
    pugi::xml_node n = lobbyServer.empty() ? pugi::xml_node() : lobbyServer.front();
    auto t = [&](const char* a) { return ConfigXml::text(n, "", a); };
    _serverPrefix = t("serverPrefix");
    _remotingPath = t("remotingPath");
    _secureServerPrefix = t("secureServerPrefix");
    _secureRemotingPath = t("secureRemotingPath");
    _monitorPath = t("monitorPath");
    _openAppPath = t("openUrlPath");
    _cuePicPath = t("cuePicPath");
    _paramOpenVf = t("vfParam");
    _paramOpenTs = t("tsParam");
    _paramOpenReview = t("reviewParam");
    _mobileConfigPath = t("mobileConfigPath");
    _keepAmfTimer = ConfigXml::toInt(t("keepTimer"));
    _showOnlineUsers = t("showOnlineUsers") == "1";
    _servers.clear();
    for (const auto& s : ConfigXml::nodes(n, "server")) {
        _servers.push_back(
            ServerInfo{s.attribute("addr").value(), s.attribute("lang").value(), s.attribute("cdn").value()});
    }
    // The old choice may not be in the new list, so the next request for a host chooses again.
    _current.reset();
}

const ServerInfo* ServerConfigProxy::entryForLang(const std::string& lang) const {
    for (const auto& s : _servers) {
        if (s.lang == lang) return &s;
    }
    // An unknown language falls back to the first entry, so the order in the configuration
    // matters; null comes back only for an empty list.
    return _servers.empty() ? nullptr : &_servers.front();
}

const ServerInfo* ServerConfigProxy::entryForAddr(const std::string& addr) const {
    for (const auto& s : _servers) {
        if (s.serverAddr == addr) return &s;
    }
    return nullptr;
}

// Keeps a copy of the entry, so _current does not point into _servers, and remembers it for later
// runs when a store is set.
void ServerConfigProxy::use(const ServerInfo& entry) {
    _current = entry;
    if (_store) _store->setConfigToSO(SOProxy::SERVER_DOMAIN, entry.toAmf());
}

bool ServerConfigProxy::choose() {
    if (_current) return true;
    if (_servers.empty()) {
        ModelLog::error("ServerConfigProxy: the configuration lists no server");
        return false;
    }
    if (_store) {
        ServerInfo stored;
        // Only the address of the stored entry counts. Language and content host are taken from
        // the configured entry, so changes to them in the configuration take effect.
        if (ServerInfo::fromAmf(_store->getConfigFromSO(SOProxy::SERVER_DOMAIN), stored)) {
            // a remembered server that the configuration no longer lists is not used
            if (const ServerInfo* e = entryForAddr(stored.serverAddr)) {
                _current = *e;
                return true;
            }
            ModelLog::error("ServerConfigProxy: stored server " + stored.serverAddr + " is not configured");
        }
    }
    // Dereferencing is fine because the empty list was ruled out above. The write in use() also
    // replaces a stored server that is no longer configured.
    use(*entryForLang(_lang ? _lang() : std::string()));
    return true;
}

std::string ServerConfigProxy::serverDomain() {
    // With no server configured the host is empty, and the URL getters return just their prefix
    // and path.
    return choose() ? _current->serverAddr : std::string();
}
std::string ServerConfigProxy::contentHost() {
    return choose() ? _current->cdn : std::string();
}

bool ServerConfigProxy::setServerDomain(const std::string& host) {
    const ServerInfo* e = entryForAddr(host);
    if (!e) {
        ModelLog::error("setServerDomain: " + host + " is not a configured server; kept " + serverDomain());
        return false;
    }
    // Must come before the URLs are built, since both getters read the host from _current.
    use(*e);
    std::string plain = getRemotingSeverUrl(), secure = getSecureRemotingSeverUrl();
    // A sink that is set replaces the direct call to the client; with neither present, only the
    // choice and the store change.
    if (_endPointSink) {
        _endPointSink(plain, secure);
    } else if (RemotingClient* rc = RemotingClient::rc()) {
        rc->setEndPoint(plain, secure);
    }
    return true;
}

bool ServerConfigProxy::setServerByLang(const std::string& lang) {
    const ServerInfo* e = entryForLang(lang);
    // Because of the fallback in entryForLang, an unknown language switches to the first server;
    // false means the list is empty.
    return e && setServerDomain(e->serverAddr);
}

std::string ServerConfigProxy::getRemotingSeverUrl() {
    return _serverPrefix + serverDomain() + _remotingPath;
}
std::string ServerConfigProxy::getSecureRemotingSeverUrl() {
    return _secureServerPrefix + serverDomain() + _secureRemotingPath;
}
std::string ServerConfigProxy::getMonitorUrl() {
    return _serverPrefix + serverDomain() + _monitorPath;
}
std::string ServerConfigProxy::getCuePicSeverUrl() {
    return _serverPrefix + serverDomain() + _cuePicPath;
}
std::string ServerConfigProxy::getServerUrl() {
    return _serverPrefix + serverDomain();
}
std::string ServerConfigProxy::getSecureServerUrl() {
    return _secureServerPrefix + serverDomain();
}
std::string ServerConfigProxy::getTrickshotOpenUrl() {
    // The three open URLs and the mobile configuration URL use the entry's content host; the other
    // getters use its lobby host.
    return _serverPrefix + contentHost() + _openAppPath + _paramOpenTs;
}
std::string ServerConfigProxy::getReviewtOpenUrl() {
    return _serverPrefix + contentHost() + _openAppPath + _paramOpenReview;
}
std::string ServerConfigProxy::getVsFriendOpenUrl() {
    return _serverPrefix + contentHost() + _openAppPath + _paramOpenVf;
}
std::string ServerConfigProxy::getMobileConfigUrl() {
    return _serverPrefix + contentHost() + _mobileConfigPath;
}

}  // namespace billiard
