// Any text handed to the configuration loader must be read or refused without a crash or a hang.
// The input is one configuration file as shipped; its root element picks the role it plays (a
// "config" root is tried both as the main and as the mobile configuration), so a mutated shipped
// file reaches the model's reading of every section and then its queries.
#include <pugixml.hpp>
#include <set>
#include <string>

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/ServerConfigProxy.h"

namespace {

using namespace billiard;

void queryModel(ConfigProxy& config, ServerConfigProxy& servers, const pugi::xml_node& root) {
    for (int32_t exp : {-1, 0, 1, 99, 100000, INT32_MAX, INT32_MIN}) {
        config.getUserLevelByExp(exp);
        config.getMaxHeartByExt(exp);
        config.getUserExpByLevel(exp);
    }
    for (int32_t level = 0; level <= config.getMaxUserLevel() + 1 && level < 256; ++level)
        config.getUserExpByLevel(level);
    for (int32_t id = 0; id <= int32_t(config.feedCount()) + 1 && id < 256; ++id) {
        if (auto feed = config.getFeedConfigById(id)) (void)feed->id.size();
    }
    // every room type the file names, and one it does not
    std::set<std::string> rooms{"200001", ""};
    for (const auto& m : ConfigXml::nodes(root, "multipleConfig/mulitple")) {
        rooms.insert(m.attribute("roomType").value());
        if (rooms.size() > 64) break;
    }
    for (const auto& r : rooms) config.getMultipleConfigByRoomType(r);

    std::set<std::string> langs{"en", "zh-CN", ""};
    for (const auto& s : servers.servers()) {
        langs.insert(s.lang);
        if (langs.size() > 16) break;
    }
    for (const auto& lang : langs) {
        servers.setServerByLang(lang);
        servers.getRemotingSeverUrl();
        servers.getSecureRemotingSeverUrl();
        servers.getMonitorUrl();
        servers.getCuePicSeverUrl();
        servers.getServerUrl();
        servers.getTrickshotOpenUrl();
        servers.getReviewtOpenUrl();
        servers.getVsFriendOpenUrl();
        servers.getMobileConfigUrl();
    }
    servers.setServerDomain("not.configured.example");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        ModelLog::setSink([](ModelLog::Level, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto doc = std::make_shared<pugi::xml_document>();
    std::string rootName;
    for (const char* root : {"config", "lang", "xmlVer"}) {
        if (ConfigProxy::parseConfigText(text, root, *doc)) {
            rootName = root;
            break;
        }
    }
    if (rootName.empty()) return 0;
    const pugi::xml_node root = doc->document_element();

    ConfigProxy config;
    ServerConfigProxy servers;
    servers.setEndPointSink([](const std::string&, const std::string&) {});
    config.setServerConfig(&servers);
    config.setTextSource([](const std::string&) { return std::optional<std::string>(); });
    if (rootName == "config") {
        config.setConfigXML(doc);
        config.setMobileConfigXML(doc);
    } else if (rootName == "lang") {
        config.setLangXML(doc);
    } else {
        // the version file: what the daily update reads of it
        for (const char* e : {"config", "lang_en", "lang_zh-CN", "mobile_config"})
            (void)ConfigXml::text(root, e, "ver");
    }
    config.initConfig();
    config.initMobileConfig();
    for (const auto& item : config.initLoadList()) (void)item.attribute("src").value();
    queryModel(config, servers, root);
    config.setOtherConfigsFromLoginVo(text.substr(0, 64));
    return 0;
}
