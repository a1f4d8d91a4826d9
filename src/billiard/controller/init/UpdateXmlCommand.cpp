/*
 * Compares the versions of the loaded configuration files with those the server advertises and
 * stores the downloads that pass validation. The command fills the gaps in its environment,
 * applies a waiting time and starts a check, which fetches the version file and then walks the
 * file list one download at a time. Each step is started from the callback of the one before, and
 * those callbacks hold the shared pointer that keeps the check alive. A file whose download fails
 * or whose content is invalid is reported and the walk moves on, while an unusable version file
 * ends the check.
 */
#include "billiard/controller/init/UpdateXmlCommand.h"

#include <chrono>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/ServerConfigProxy.h"
#include "common/utils/FileUtils.h"
#include "platform/core/LogText.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {

// One check: the version file, then the three files one after the other.
class XmlUpdateCheck : public std::enable_shared_from_this<XmlUpdateCheck> {
  public:
    struct File {
        std::string name;        // file name on the server and in storage
        std::string verElement;  // element of the version file
        std::string loaded;      // version of the copy this run loaded
        const char* root;
        std::vector<std::string> sections;  // paths that must be present
    };

    XmlUpdateCheck(UpdateXmlCommand::Env env, std::string base, std::vector<File> files)
        : _env(std::move(env)), _base(std::move(base)), _files(std::move(files)) {}

    // shared_from_this needs a shared_ptr that already owns the check, so this work cannot move
    // into the constructor.
    void start() {
        auto self = shared_from_this();
        download(
            _base + "xml_ver.xml", [self](const std::string& text) { self->onVersionFile(text); },
            [self](const std::string& err) { self->report(err); });
    }

  private:
    void report(const std::string& label) {
        GAActionVo vo{"", "xmlErr", label, 0};
        if (_env.report) {
            _env.report(vo);
        } else {
            VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::TRACKER_ACTION, vo);
        }
    }

    void download(const std::string& url, std::function<void(const std::string&)> onText,
                  std::function<void(const std::string&)> onFail) {
        // Both ids are known only after the callbacks are built, so they sit in a shared pair that
        // is filled in afterwards. The answer cancels the timer and the timer cancels the request,
        // so whichever comes first stops the other.
        auto state = std::make_shared<std::pair<platform::HttpClient::RequestId, platform::TimerId>>(0, 0);
        platform::HttpClient* http = _env.http;
        platform::TimerService* timers = _env.timers;
        state->first = http->get(
            url,
            [state, timers, url, onText, onFail](const platform::HttpClient::Response& r) {
                timers->cancel(state->second);
                // A completed transfer can still carry an error page; without this test the body
                // of a 404 would be taken for the file's text.
                if (r.status < 200 || r.status >= 300) {
                    onFail("HTTP " + std::to_string(r.status) + " " + url);
                } else {
                    onText(r.body);
                }
            },
            [state, timers, onFail](const std::string& err) {
                timers->cancel(state->second);
                onFail(err);
            });
        // With an id of 0 no timer is set and neither callback is called from here.
        if (state->first == 0) {
            ModelLog::error("UpdateXmlCommand: cannot start the download of " + platform::LogText::cut(url));
            return;
        }
        state->second =
            timers->setTimeout(UpdateXmlCommand::DOWNLOAD_TIME_OUT_MS, [state, http, url, onFail] {
                http->cancel(state->first);
                onFail("loadFail , timeOut: " + url);
            });
    }

    void onVersionFile(const std::string& text) {
        std::string err;
        // The versions are parsed into a member because next reads them again for each file, after
        // this callback has returned.
        if (!ConfigProxy::parseConfigText(text, "xmlVer", _versions, &err)) {
            ModelLog::error("UpdateXmlCommand: version file " + err + ": " + platform::LogText::cut(text));
            return;
        }
        next(0);
    }

    void next(size_t i) {
        if (i >= _files.size()) return;
        const File& f = _files[i];
        std::string advertised = ConfigXml::text(_versions.document_element(), f.verElement, "ver");
        if (advertised.empty()) {
            // nothing to compare a download with: a file without any version would pass
            ModelLog::error("UpdateXmlCommand: the version file names no version of " + f.name);
            next(i + 1);
            return;
        }
        // The versions are compared as text for equality, not for order: with "12" loaded, an
        // advertised "12" skips the file, while "13" and "11" both start a download.
        if (advertised == f.loaded) {
            next(i + 1);
            return;
        }
        auto self = shared_from_this();
        // The callbacks carry the index and their own copy of the advertised version, since the
        // locals of this call are gone when the download ends. Both outcomes go on to the next
        // file.
        download(
            _base + f.name,
            [self, i, advertised](const std::string& text) {
                self->store(self->_files[i], advertised, text);
                self->next(i + 1);
            },
            [self, i](const std::string& e) {
                self->report(e);
                self->next(i + 1);
            });
    }

    // Text is stored only if it parses with the expected root, carries exactly the advertised
    // version and has every required section. The first test that fails sets the message and skips
    // the rest: a config.xml without its server list is reported as "invalid config.xml: lacks
    // lobbyServer/server". What is saved is the downloaded text, not the parsed document written
    // out again.
    void store(const File& f, const std::string& advertised, const std::string& text) {
        pugi::xml_document doc;
        std::string err;
        bool ok = ConfigProxy::parseConfigText(text, f.root, doc, &err);
        if (ok && ConfigXml::text(doc.document_element(), "", "version") != advertised) {
            ok = false;
            err = "version is not the advertised " + advertised;
        }
        for (size_t s = 0; ok && s < f.sections.size(); ++s) {
            if (!ConfigXml::first(doc.document_element(), f.sections[s])) {
                ok = false;
                err = "lacks " + f.sections[s];
            }
        }
        if (!ok) {
            report("invalid " + f.name + ": " + err);
            return;
        }
        if (!common::FileUtils::saveTextFile(std::string(CC::CONFIG_XML_PREFIX_PATH) + f.name, text)) {
            report("cannot store " + f.name);
        }
    }

    UpdateXmlCommand::Env _env;
    std::string _base;
    std::vector<File> _files;
    pugi::xml_document _versions;
};

UpdateXmlCommand::Env& envStorage() {
    static UpdateXmlCommand::Env e;
    return e;
}

}  // namespace

void UpdateXmlCommand::setEnv(Env env) {
    envStorage() = std::move(env);
}
UpdateXmlCommand::Env& UpdateXmlCommand::env() {
    return envStorage();
}

void UpdateXmlCommand::execute(const platform::mvc::Notification&) {
    // The defaults below go into a copy, so the stored environment keeps its gaps and they are
    // filled again on the next run.
    Env e = env();
    if (!e.config) e.config = ConfigProxy::proxy();
    if (!e.servers) e.servers = ServerConfigProxy::proxy();
    if (!e.timers) e.timers = &platform::MainLoop::instance().timers();
    if (!e.http) {
        // The client is static because downloads go on after this method returns, and the flag
        // keeps a later run from attaching it twice.
        static platform::HttpClient client;
        static bool attached = false;
        if (!attached) {
            client.attach(platform::MainLoop::instance());
            attached = true;
        }
        e.http = &client;
    }
    if (!e.nowMs) {
        e.nowMs = [] {
            return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
        };
    }
    std::string lang = e.lang ? e.lang() : CC::LANG();
    if (!e.config || !e.servers) {
        ModelLog::error("UpdateXmlCommand: no configuration model");
        return;
    }

    std::string base = e.servers->getMobileConfigUrl() + CC::CONFIG_XML_PREFIX_PATH;
    double now = e.nowMs();
    // A stored time of -1 skips the wait. Otherwise more than the expiry time must have passed; a
    // difference of exactly that time still waits.
    double last = e.config->mobileConfigUpdated();
    // stamped before anything is fetched, so a failing check waits for the next day too
    if (last != -1 && now - last <= SC::MOBILE_CONFIG_EXPIRE_TIME) return;
    e.config->setMobileConfigUpdated(now);

    // The list order is the download order. With the language "en" the second entry becomes the
    // file "lang_en.xml" and the version element "lang_en".
    std::vector<XmlUpdateCheck::File> files = {
        {"config.xml", "config", e.config->verConfig(), "config", {"configs", "lobbyServer/server"}},
        {"lang_" + lang + ".xml", "lang_" + lang, e.config->verLang(), "lang", {"strings"}},
        {"mobile_config.xml", "mobile_config", e.config->verMobileCfg(), "config", {"configs"}},
    };
    std::make_shared<XmlUpdateCheck>(e, base, std::move(files))->start();
}

}  // namespace billiard
