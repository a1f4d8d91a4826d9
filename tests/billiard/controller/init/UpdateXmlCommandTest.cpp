/*
 * Runs the configuration update check against a real loopback content server and looks at what was
 * requested, stored and reported. The command fetches the version file, compares it with the
 * loaded versions, then downloads the changed files one after another and stores those that pass
 * its checks. The fixture supplies the command's static environment, and run() drives HTTP and
 * timers from the test thread. Wall time and timer time are separate and both set by the test, so
 * the daily limit and the download timeout need no real waiting.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/controller/init/UpdateXmlCommand.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "common/utils/FileUtils.h"
#include "platform/core/Clock.h"

using namespace billiard;
namespace fs = std::filesystem;

namespace {

// The environment variable overrides the source tree's fixture folder. A file that cannot be
// opened gives an empty string, which then fails later when parsed.
std::string fixture(const std::string& name) {
    const char* f = std::getenv("ORVANTA_FIXTURES");
    std::ifstream in(fs::path(f ? f : ORVANTA_SOURCE_DIR "/tests/fixtures") / "storage" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces only the first occurrence, and returns the text unchanged when there is none.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t p = text.find(from);
    if (p != std::string::npos) text.replace(p, from.size(), to);
    return text;
}

// Builds a version file with all four entries. The defaults of load() are 170101 for the config
// and 150411 for language and mobile, so those numbers mean nothing has changed.
std::string versions(const std::string& config, const std::string& en, const std::string& zh,
                     const std::string& mobile) {
    return "<xmlVer version=\"1\"><config ver=\"" + config + "\"/><lang_en ver=\"" + en +
           "\"/><lang_zh-CN ver=\"" + zh + "\"/><mobile_config ver=\"" + mobile + "\"/></xmlVer>";
}

// The content server: files by name under /mc/config_1.24.1/xml/, with a log of every request.
class ContentServer {
  public:
    // Binding to any free port lets several test runs work side by side. The constructor returns
    // only once the server is running, so the first request cannot arrive too early.
    ContentServer() {
        _server.Get(R"(/mc/config_1\.24\.1/xml/(.+))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::string name = req.matches[1];
                        std::unique_lock<std::mutex> lock(_m);
                        // Logged before the stall and the 404, so hits() also counts requests that
                        // get no file.
                        _hits.push_back(name);
                        if (name == _stall) {
                            // Waiting releases the mutex, so hits() and put() still work while
                            // this request hangs. The five seconds limit the wait if nobody
                            // releases it.
                            _cv.wait_for(lock, std::chrono::seconds(5), [this] { return _release; });
                            return;
                        }
                        auto it = _files.find(name);
                        if (it == _files.end()) {
                            res.status = 404;
                            return;
                        }
                        res.set_content(it->second, "text/xml");
                    });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The stalled handler is let go first. Otherwise stopping would have to wait for the rest of
    // its five seconds before the thread could be joined.
    ~ContentServer() {
        {
            std::lock_guard<std::mutex> lock(_m);
            _release = true;
        }
        _cv.notify_all();
        _server.stop();
        _thread.join();
    }
    void put(const std::string& name, const std::string& text) {
        std::lock_guard<std::mutex> lock(_m);
        _files[name] = text;
    }
    // One name at a time: a second call replaces the first.
    void stall(const std::string& name) {
        std::lock_guard<std::mutex> lock(_m);
        _stall = name;
    }
    // Returns a copy made under the lock, because the server's threads may add to the log at any
    // moment.
    std::vector<std::string> hits() {
        std::lock_guard<std::mutex> lock(_m);
        return _hits;
    }
    int port() const { return _port; }

  private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _m;
    std::condition_variable _cv;
    bool _release = false;
    std::string _stall;
    std::map<std::string, std::string> _files;
    std::vector<std::string> _hits;
};

class UpdateXmlCommandTest : public ::testing::Test {
  protected:
    ConfigTables tables;  // this test's settings
    void SetUp() override {
        // Process id and test name make the folder unique, so parallel runs do not share files and
        // each test starts without a stored check time.
        _dir = fs::temp_directory_path() / ("orv_update_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        common::FileUtils::setStorageFolder(_dir / "files");
        platform::StoreOptions o;
        o.dataDir = _dir;
        o.keySource = std::make_shared<platform::FixedKeySource>(platform::StoreKey{});
        so = std::make_unique<SOProxy>(o);
        // Must be set before load(), since configText() writes this host into the configuration
        // the command reads.
        host = "127.0.0.1:" + std::to_string(server.port());
        config.setStore(so.get());
        config.setServerConfig(&servers);
        servers.setStore(so.get());
        load("170101", "150411", "150411");
        UpdateXmlCommand::Env env;
        env.config = &config;
        env.servers = &servers;
        env.http = &http;
        env.timers = &timers;
        // Read through the fixture at each call, so a test moves the day by changing now. The
        // timers follow the virtual clock instead.
        env.nowMs = [this] { return now; };
        env.lang = [this] { return lang; };
        env.report = [this](const GAActionVo& vo) { reports.push_back(vo); };
        // The environment is static because run() makes a command without arguments, as the
        // notification would.
        UpdateXmlCommand::setEnv(env);
        // the copies this run loaded
        for (const char* f : {"config.xml", "lang_en.xml", "mobile_config.xml"}) {
            // Recognisable old texts, so a test can tell an untouched copy from one that was
            // replaced.
            common::FileUtils::saveTextFile(std::string("config_1.24.1/xml/") + f, "old " + std::string(f));
        }
    }
    void TearDown() override {
        // The environment points at fixture members, so it is emptied before they are destroyed.
        // The storage folder is global as well and is reset for the next test.
        UpdateXmlCommand::setEnv({});
        common::FileUtils::setStorageFolder({});
        fs::remove_all(_dir);
    }

    // A configuration whose content host is the loopback server.
    std::string configText(const std::string& version) {
        // Changes only the host and the version. With "170101" the version stays as it is, which
        // gives a valid file of the old version.
        return replaced(replaced(fixture("config.xml"), "cdn=\"cdn.test\"", "cdn=\"" + host + "\""),
                        "version=\"170101\"", "version=\"" + version + "\"");
    }
    // Makes these three versions the loaded ones, against which the command compares the
    // advertised versions.
    void load(const std::string& cfg, const std::string& langVer, const std::string& mobile) {
        auto c = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(ConfigProxy::parseConfigText(configText(cfg), "config", *c));
        auto l = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(
            ConfigProxy::parseConfigText("<lang version=\"" + langVer + "\"><strings/></lang>", "lang", *l));
        auto m = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(ConfigProxy::parseConfigText("<config version=\"" + mobile + "\"><configs/></config>",
                                                 "config", *m));
        config.setConfigXML(c);
        config.setLangXML(l);
        config.setMobileConfigXML(m);
        // The init calls read the documents set just above, so they come last.
        config.initConfig();
        config.initMobileConfig();
    }
    // Runs the check and drives the network until it has settled.
    void run(int64_t advanceMs = 0) {
        UpdateXmlCommand cmd;
        cmd.execute(platform::mvc::Notification("UPADTE_XML"));
        // A real-time limit, so a chain that never settles ends in failed checks and not in a
        // hang.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        size_t idle = 0;
        while (std::chrono::steady_clock::now() < until && idle < 50) {
            http.poll();
            timers.runDue();
            // The network may be quiet for a moment between two downloads, so only 50 quiet passes
            // in a row count as settled. Any activity starts the count again.
            idle = (http.active() == 0 && timers.activeCount() == 0) ? idle + 1 : 0;
            // The clock may jump only while a download is open and more than stalledAt requests
            // have arrived. With stalledAt 1, that is after the second request.
            if (advanceMs && http.active() > 0 && server.hits().size() > stalledAt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                clock.advance(advanceMs);
                // The jump happens once, so the downloads that follow do not time out as well.
                advanceMs = 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string stored(const std::string& name) {
        // The marker tells a missing file from an empty one.
        return common::FileUtils::readTextFile("config_1.24.1/xml/" + name).value_or("<none>");
    }

    fs::path _dir;
    ContentServer server;
    std::string host;
    std::unique_ptr<SOProxy> so;
    ConfigProxy config;
    ServerConfigProxy servers;
    // Declared before the timer service, which keeps a reference to it.
    platform::VirtualClock clock;
    platform::TimerService timers{clock};
    platform::HttpClient http;
    double now = 1.8e12;
    std::string lang = "en";
    size_t stalledAt = 0;
    std::vector<GAActionVo> reports;
};

}  // namespace

TEST_F(UpdateXmlCommandTest, EqualVersionsFetchOnlyTheVersionFile) {
    server.put("xml_ver.xml", versions("170101", "150411", "150411", "150411"));
    run();
    EXPECT_EQ(server.hits(), std::vector<std::string>{"xml_ver.xml"});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(stored("config.xml"), "old config.xml");
    // The time of the check is recorded even though nothing was downloaded.
    EXPECT_EQ(config.mobileConfigUpdated(), now);
}

TEST_F(UpdateXmlCommandTest, OnlyTheChangedFileIsFetchedAndStored) {
    std::string mobile = "<config version=\"150412\"><configs><rate gameStep=\"7\"/></configs></config>";
    server.put("xml_ver.xml", versions("170101", "150411", "150411", "150412"));
    server.put("mobile_config.xml", mobile);
    run();
    EXPECT_EQ(server.hits(), (std::vector<std::string>{"xml_ver.xml", "mobile_config.xml"}));
    EXPECT_EQ(stored("mobile_config.xml"), mobile);
    EXPECT_EQ(stored("config.xml"), "old config.xml");
    EXPECT_TRUE(reports.empty());
    // the running game keeps what it loaded
    EXPECT_EQ(config.verMobileCfg(), "150411");
}

// A file the version file gives no version for has nothing to be checked against.
TEST_F(UpdateXmlCommandTest, AFileWithoutAnAdvertisedVersionIsNotFetched) {
    // The config entry has no version and the mobile entry is absent, while the language version
    // equals the loaded one.
    server.put("xml_ver.xml", "<xmlVer version=\"1\"><config/><lang_en ver=\"150411\"/></xmlVer>");
    // The file is on offer, so a wrong request for it would succeed and show in the log.
    server.put("config.xml", "<config><configs/><lobbyServer><server addr=\"x\"/></lobbyServer></config>");
    run();
    EXPECT_EQ(server.hits(), std::vector<std::string>{"xml_ver.xml"});
    EXPECT_EQ(stored("config.xml"), "old config.xml");
    EXPECT_EQ(stored("mobile_config.xml"), "old mobile_config.xml");
}

TEST_F(UpdateXmlCommandTest, OncePerDay) {
    server.put("xml_ver.xml", versions("170101", "150411", "150411", "150411"));
    run();
    // The difference is exactly 86400000 ms here and the check stays off. One more millisecond,
    // added below, lets it run.
    now += 86400000;  // not more than a day: nothing
    run();
    EXPECT_EQ(server.hits().size(), 1u);
    now += 1;
    run();
    EXPECT_EQ(server.hits().size(), 2u);
    // The second real check moves the stored time forward, so the next day is counted from there.
    EXPECT_EQ(config.mobileConfigUpdated(), now);
}

TEST_F(UpdateXmlCommandTest, AFailedDownloadIsReportedAndTheChainGoesOn) {
    std::string langText = "<lang version=\"150500\"><strings><string val=\"x\"/></strings></lang>";
    server.put("xml_ver.xml", versions("170102", "150500", "150411", "150411"));
    server.put("lang_en.xml", langText);  // config.xml is missing: 404
    run();
    // The 404 for config.xml does not stop the language file. The mobile version is equal, so that
    // file is not asked for.
    EXPECT_EQ(server.hits(), (std::vector<std::string>{"xml_ver.xml", "config.xml", "lang_en.xml"}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, "xmlErr");
    EXPECT_EQ(reports[0].category, "");
    EXPECT_EQ(reports[0].value, 0);
    // The label carries the HTTP status, which tells a missing file from a refused one.
    EXPECT_NE(reports[0].label.find("404"), std::string::npos);
    EXPECT_EQ(stored("config.xml"), "old config.xml");
    EXPECT_EQ(stored("lang_en.xml"), langText);
}

TEST_F(UpdateXmlCommandTest, AnUnreachableVersionFileIsReportedAndTheCheckStops) {
    run();  // no version file
    EXPECT_EQ(server.hits(), std::vector<std::string>{"xml_ver.xml"});
    EXPECT_EQ(reports.size(), 1u);

    reports.clear();
    // More than a day later, so the daily limit cannot be what keeps the second check from
    // running.
    now += 86400001;
    server.put("xml_ver.xml", "<xmlVer");  // does not parse: logged, not reported
    run();
    // One more request for the version file and nothing after it: without readable versions there
    // is nothing to compare.
    EXPECT_EQ(server.hits().size(), 2u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(UpdateXmlCommandTest, ThePlayersLanguageFileDecides) {
    lang = "zh-CN";
    std::string zh = "<lang version=\"150600\"><strings/></lang>";
    // The English file is advertised as newer too, 150999 against 150411, yet only the file of the
    // player's language is fetched.
    server.put("xml_ver.xml", versions("170101", "150999", "150600", "150411"));
    server.put("lang_zh-CN.xml", zh);
    run();
    EXPECT_EQ(server.hits(), (std::vector<std::string>{"xml_ver.xml", "lang_zh-CN.xml"}));
    EXPECT_EQ(stored("lang_zh-CN.xml"), zh);
    EXPECT_EQ(stored("lang_en.xml"), "old lang_en.xml");
}

TEST_F(UpdateXmlCommandTest, MalformedOrMismatchedFilesAreRefusedAndTheStoredCopyStays) {
    // The name labels the failing case in the test output, and why is a piece of text the report's
    // label must contain.
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    // Version 170102 is advertised, and each text breaks one rule. The file with version 170101 is
    // complete but not the one promised. The last has the right version and content, but 70000
    // extra characters make it too long to store.
    std::vector<Case> cases = {
        {"does not parse", "<config version=\"170102\"><configs>", "does not parse"},
        {"another root", "<lang version=\"170102\"/>", "root element"},
        {"another version", configText("170101"), "advertised"},
        {"no server list", "<config version=\"170102\"><configs/></config>", "lobbyServer/server"},
        {"well-formed but empty", "<config version=\"170102\"/>", "lacks"},
        {"too long to store", configText("170102") + "<!--" + std::string(70000, 'x') + "-->",
         "cannot store"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // Each pass moves on by more than a day, since the previous check would otherwise block
        // this one.
        now += 86400001;
        server.put("xml_ver.xml", versions("170102", "150411", "150411", "150411"));
        server.put("config.xml", c.text);
        run();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].label.find(c.why), std::string::npos) << reports[0].label;
        EXPECT_EQ(stored("config.xml"), "old config.xml");
    }
    // and a sound one is taken
    reports.clear();
    now += 86400001;
    // The version file from the last pass still advertises 170102, so only the content changes,
    // which shows that earlier refusals do not block a good file.
    server.put("config.xml", configText("170102"));
    run();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(stored("config.xml"), configText("170102"));
}

// The version file is downloaded text: a broken one is quoted in the error line, cut short.
TEST_F(UpdateXmlCommandTest, ABrokenVersionFileIsQuotedCutShortAndNothingIsFetched) {
    std::vector<std::string> errors;
    // The sink is global and writes into a local vector, so it is removed again before the vector
    // goes out of scope.
    ModelLog::setSink([&](ModelLog::Level level, const std::string& line) {
        if (level == ModelLog::Level::Error) errors.push_back(line);
    });
    // An attribute of 1048576 digits with no closing quote, so the text cannot be parsed and is
    // far too long to log whole.
    server.put("xml_ver.xml", "<xmlVer version=\"1\"><config ver=\"" + std::string(1 << 20, '9'));
    run();
    ModelLog::setSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("version file"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("<xmlVer version"), std::string::npos) << errors[0];
    // The line quotes the start of the text but stays under 512 characters, however long the
    // download was.
    EXPECT_LT(errors[0].size(), 512u);
    EXPECT_EQ(server.hits(), std::vector<std::string>{"xml_ver.xml"});
}

TEST_F(UpdateXmlCommandTest, ADownloadThatNeverAnswersIsClosedAfterTenSeconds) {
    std::string mobile = "<config version=\"150412\"><configs/></config>";
    server.put("xml_ver.xml", versions("170102", "150411", "150411", "150412"));
    server.put("mobile_config.xml", mobile);
    // The config request is logged and then left without an answer, so only the timeout can end
    // it.
    server.stall("config.xml");
    stalledAt = 1;  // advance the clock once config.xml has been asked for
    // The virtual clock jumps by the whole timeout once the second request is in, which closes the
    // download without the real wait.
    run(UpdateXmlCommand::DOWNLOAD_TIME_OUT_MS);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].label, "loadFail , timeOut: http://" + host + "/mc/config_1.24.1/xml/config.xml");
    // The chain goes on after the timeout: the mobile file, next in line, is still fetched and
    // stored.
    EXPECT_EQ(stored("mobile_config.xml"), mobile);
}
