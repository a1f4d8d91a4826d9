#pragma once

#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "billiard/model/ServerInfo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

class SOProxy;

// The server list of the main configuration and every server URL built from it. The server in
// use is the entry stored from an earlier run, else the entry of the player's language; only
// configured servers are ever used.
class ServerConfigProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ServerConfigProxy";

    ServerConfigProxy();
    ~ServerConfigProxy() override;
    static ServerConfigProxy* proxy();

    // Where the choice is remembered (the common store); the language of the client.
    void setStore(SOProxy* store) { _store = store; }
    void setLangSource(std::function<std::string()> lang) { _lang = std::move(lang); }
    // Re-points the remote-call client; by default the client in use, if any.
    void setEndPointSink(std::function<void(const std::string&, const std::string&)> sink) {
        _endPointSink = std::move(sink);
    }

    // The lobbyServer elements of the main configuration (the first one counts).
    void initConfig(const std::vector<pugi::xml_node>& lobbyServer);

    const std::vector<ServerInfo>& servers() const { return _servers; }
    std::string serverDomain();
    std::string contentHost();
    // Switches to a configured lobby host; false (and nothing changes) for a host that no entry
    // has, so a log-in answer cannot move the client to a host of its choosing.
    bool setServerDomain(const std::string& host);
    bool setServerByLang(const std::string& lang);

    int32_t keepAmfTimer() const { return _keepAmfTimer; }
    bool showOnlineUsers() const { return _showOnlineUsers; }

    std::string getRemotingSeverUrl();
    std::string getSecureRemotingSeverUrl();
    std::string getMonitorUrl();
    std::string getCuePicSeverUrl();
    std::string getServerUrl();
    // The secure prefix and the chosen server's host: the game's web server over HTTPS.
    std::string getSecureServerUrl();
    std::string getTrickshotOpenUrl();
    std::string getReviewtOpenUrl();
    std::string getVsFriendOpenUrl();
    std::string getMobileConfigUrl();

  private:
    const ServerInfo* entryForLang(const std::string& lang) const;
    const ServerInfo* entryForAddr(const std::string& addr) const;
    bool choose();
    void use(const ServerInfo& entry);

    std::string _serverPrefix, _remotingPath, _secureServerPrefix, _secureRemotingPath, _monitorPath,
        _openAppPath, _cuePicPath, _paramOpenVf, _paramOpenTs, _paramOpenReview, _mobileConfigPath;
    int32_t _keepAmfTimer = 0;
    bool _showOnlineUsers = false;
    std::vector<ServerInfo> _servers;
    std::optional<ServerInfo> _current;
    SOProxy* _store = nullptr;
    std::function<std::string()> _lang;
    std::function<void(const std::string&, const std::string&)> _endPointSink;
};

}  // namespace billiard
