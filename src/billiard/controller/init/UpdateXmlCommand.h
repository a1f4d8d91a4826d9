#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/model/game/GAActionVo.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Command.h"
#include "platform/net/HttpClient.h"

namespace billiard {

class ConfigProxy;
class ServerConfigProxy;

// The daily configuration update on "UPADTE_XML": at most once in 24 h, fetch the version file of
// the content server and every configuration file whose version differs from the loaded one.
// A file replaces the stored copy only when it parses with the expected root element and
// sections and carries the version the version file advertised; the running game is not
// touched, the next start reads the stored copy.
class UpdateXmlCommand : public platform::mvc::SimpleCommand {
  public:
    static constexpr int64_t DOWNLOAD_TIME_OUT_MS = 10000;

    struct Env {
        ConfigProxy* config = nullptr;                  // ConfigProxy::proxy() when unset
        ServerConfigProxy* servers = nullptr;           // ServerConfigProxy::proxy() when unset
        platform::HttpClient* http = nullptr;           // a client polled by the main loop when unset
        platform::TimerService* timers = nullptr;       // the main loop's when unset
        std::function<double()> nowMs;                  // wall clock when unset
        std::function<std::string()> lang;              // CC::LANG when unset
        std::function<void(const GAActionVo&)> report;  // "TRACKER_ACTION" when unset
    };
    static void setEnv(Env env);
    static Env& env();

    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
