// Any text handed to the configuration loader as the main configuration, the mobile configuration,
// the language file or the version file must be read or refused without a crash or a hang.
#include <string>

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/ServerConfigProxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace billiard;
    static bool quiet = [] {
        ModelLog::setSink([](ModelLog::Level, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const int which = data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    static const char* roots[] = {"config", "config", "lang", "xmlVer"};

    auto doc = std::make_shared<pugi::xml_document>();
    if (!ConfigProxy::parseConfigText(text, roots[which], *doc)) return 0;

    ConfigProxy config;
    ServerConfigProxy servers;
    config.setServerConfig(&servers);
    config.setTextSource([](const std::string&) { return std::optional<std::string>(); });
    switch (which) {
        case 0:
            config.setConfigXML(doc);
            break;
        case 1:
            config.setMobileConfigXML(doc);
            break;
        case 2:
            config.setLangXML(doc);
            break;
        default:
            break;
    }
    config.initConfig();
    config.initMobileConfig();
    for (int32_t exp : {-1, 0, 1, 99, 100000, INT32_MAX, INT32_MIN}) {
        config.getUserLevelByExp(exp);
        config.getMaxHeartByExt(exp);
        config.getUserExpByLevel(exp);
    }
    for (int32_t id = 0; id < 8; ++id) config.getFeedConfigById(id);
    config.getMultipleConfigByRoomType("200001");
    servers.setServerByLang("en");
    servers.getRemotingSeverUrl();
    servers.getMobileConfigUrl();
    config.setOtherConfigsFromLoginVo(text.substr(0, 64));
    return 0;
}
