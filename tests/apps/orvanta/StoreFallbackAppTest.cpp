// Start-ups whose data folder is not what the game left there: each reaches the lobby, names the
// problem once among the errors, and leaves what it could not use as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>

#include "AppTestEnv.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/view/MainMediator.h"
#include "common/utils/FileUtils.h"
#include "nlohmann/json.hpp"
#include "platform/ui/Label.h"

using namespace billiard;

namespace {

// Another program that keeps the store file: SQLite's exclusive locking mode with a write-ahead
// log, holding it from its first write until it is told to end.
class StoreHolder {
  public:
    explicit StoreHolder(const fs::path& file) {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            sqlite3* db = nullptr;
            bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db,
                                   "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
                                   "CREATE TABLE IF NOT EXISTS theirs (x); INSERT INTO theirs VALUES (1)",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
            char c = ok ? '1' : '0';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            ::read(stop[0], &c, 1);  // until the test closes its end
            ::_exit(0);              // the lock goes with the process; the log stays
        }
        ::close(ready[1]);
        ::close(stop[0]);
        _stop = stop[1];
        char c = '0';
        _held = _pid > 0 && ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~StoreHolder() {
        if (_stop >= 0) ::close(_stop);
        if (_pid > 0) ::waitpid(_pid, nullptr, 0);
    }
    bool held() const { return _held; }

  private:
    pid_t _pid = -1;
    int _stop = -1;
    bool _held = false;
};

// A small file system of its own under the folder, for a read-only or full data folder. Only
// root may mount one; a user without that right makes a read-only folder by its mode instead.
class OwnMount {
  public:
    explicit OwnMount(const fs::path& dir) : _dir(dir) {
        fs::create_directories(dir);
        _mounted = ::geteuid() == 0 && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
    }
    ~OwnMount() {
        if (_mounted) ::umount2(_dir.c_str(), MNT_DETACH);
    }
    bool mounted() const { return _mounted; }
    bool makeReadOnly() {
        return _mounted && ::mount(nullptr, _dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    void fill() {
        std::ofstream out(_dir / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), std::streamsize(block.size()))) {
        }
    }

  private:
    fs::path _dir;
    bool _mounted = false;
};

std::string randomBytes(size_t n) {
    std::mt19937 gen(20261228);
    std::string s(n, '\0');
    for (auto& c : s) c = char(gen());
    return s;
}

void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every file of the folder that belongs to the store, by name, with its bytes.
std::map<std::string, std::string> storeFiles(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("stores.sqlite", 0) == 0) out[name] = readAll(e.path());
    }
    return out;
}

// The lines a run with no lobby server gives anyway: the failed lobby calls.
bool lobbyCallFault(const std::string& e) {
    for (const char* s : {"didLogin1301", "MobileLoginCommand", "SelfCoin", "getMyTrickInfoStr1109",
                          "the trick state failed"})
        if (e.find(s) != std::string::npos) return true;
    return false;
}

enum class Folder { Plain, ReadOnly, Full };

struct StartCase {
    const char* name;
    Folder folder;
    // Lays the folder out; false when this machine cannot make the case.
    std::function<bool(const fs::path& dir)> prepare;
    const char* error;  // the one error line's text
    bool inMemory;      // the run cannot keep its progress: the player is told
    bool keepsStoreFiles;
};

const std::string kCutShortCopy("\x40\x00<config", 9);  // says 16384 bytes, holds 7

// A store as the game leaves it, with a row of its own.
bool makeStore(const fs::path& d) {
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open((d / "stores.sqlite").c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; CREATE TABLE kv (store TEXT, key TEXT, value BLOB,"
                     " sealed INTEGER, PRIMARY KEY (store, key)); INSERT INTO kv VALUES ('x', 'y', x'01', 0)",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

const StartCase kCases[] = {
    {"RandomBytes", Folder::Plain,
     [](const fs::path& d) {
         write(d / "stores.sqlite", randomBytes(1 << 20));
         return true;
     },
     "file is not a database", true, true},
    {"ZeroLength", Folder::Plain,
     [](const fs::path& d) {
         write(d / "stores.sqlite", "");
         return true;
     },
     "was empty (zero length)", false, false},
    {"CutShortConfigCopy", Folder::Plain,
     [](const fs::path& d) {
         write(d / "config_1.24.1" / "xml" / "config.xml", kCutShortCopy);
         return true;
     },
     "stored config.xml is cut short", false, false},
    {"ReadOnlyFolderWithAStore", Folder::ReadOnly, makeStore, "cannot open", true, true},
    {"ReadOnlyFolderOnTheFirstStart", Folder::ReadOnly, [](const fs::path&) { return true; }, "cannot open",
     true, true},
    {"FullDiskWithAStore", Folder::Full, makeStore, "cannot open", true, true},
    {"FullDiskOnTheFirstStart", Folder::Full, [](const fs::path&) { return true; }, "cannot open", true,
     true},
};

class StoreFallback : public ::testing::TestWithParam<StartCase> {};

}  // namespace

TEST_P(StoreFallback, ReachesTheLobbyWithOneErrorAndLeavesTheFolderAlone) {
    const StartCase& c = GetParam();
    AppRun run(std::string("store-") + c.name);
    const fs::path dir = run.options.dataDir;
    std::unique_ptr<OwnMount> own;
    if (c.folder != Folder::Plain) {
        own = std::make_unique<OwnMount>(dir);
        if (!own->mounted() && c.folder == Folder::Full)
            GTEST_SKIP() << "a full disk needs a mount of its own (root)";
    }
    ASSERT_TRUE(c.prepare(dir));
    if (c.folder == Folder::ReadOnly) {
        if (own->mounted()) {
            ASSERT_TRUE(own->makeReadOnly());
        } else if (::geteuid() != 0) {
            ::chmod(dir.c_str(), 0500);
        } else {
            GTEST_SKIP() << "root writes anywhere, and this machine refuses it a read-only mount";
        }
    }
    if (c.folder == Folder::Full) own->fill();
    const auto before = storeFiles(dir);

    ASSERT_TRUE(run.start()) << run.why;
    ASSERT_TRUE(run.app->runUntilInteractive()) << (run.app->failed() ? *run.app->trace().failure() : "");
    EXPECT_EQ(run.app->trace().firstScene(), "LOBBY");
    std::vector<std::string> errors;
    for (const auto& e : run.app->trace().errors())
        if (!lobbyCallFault(e)) errors.push_back(e);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_EQ(SOProxy::proxy()->persistent(), !c.inMemory);
    auto* tips = MainMediator::mediator()->topTips().label();
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->text() == S::topTipsStoreInMemory(), c.inMemory) << tips->text();
    // the run plays on: a value set now is read back
    EXPECT_TRUE(SOProxy::proxy()->setConfigToSO(SOProxy::WATCH_REVIEW_TIPS_COUNT, int32_t(2)));
    EXPECT_EQ(SOProxy::proxy()->getConfigFromSO(SOProxy::WATCH_REVIEW_TIPS_COUNT),
              platform::AmfValue(int32_t(2)));
    run.stop();
    if (c.keepsStoreFiles) {
        EXPECT_EQ(storeFiles(dir), before) << "byte for byte, journals included";
    }
    if (::geteuid() != 0 && c.folder == Folder::ReadOnly) ::chmod(dir.c_str(), 0700);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFallback, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program keeps the file in its own exclusive locking mode: the game takes nothing of it,
// neither its log nor a checkpoint, and plays this run from memory.
TEST(StoreFallbackLocked, AStoreHeldByAnotherProcessIsLeftAloneJournalIncluded) {
    AppRun run("store-held");
    const fs::path dir = run.options.dataDir;
    StoreHolder holder(dir / "stores.sqlite");
    ASSERT_TRUE(holder.held());
    const auto before = storeFiles(dir);
    ASSERT_TRUE(before.count("stores.sqlite-wal")) << "the other program's log is there";

    ASSERT_TRUE(run.start()) << run.why;
    ASSERT_TRUE(run.app->runUntilInteractive());
    EXPECT_EQ(run.app->trace().firstScene(), "LOBBY");
    std::vector<std::string> errors;
    for (const auto& e : run.app->trace().errors())
        if (!lobbyCallFault(e)) errors.push_back(e);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("another process holds it"), std::string::npos) << errors[0];
    EXPECT_FALSE(SOProxy::proxy()->persistent());
    EXPECT_EQ(MainMediator::mediator()->topTips().label()->text(), S::topTipsStoreInMemory());
    run.stop();
    EXPECT_EQ(storeFiles(dir), before) << "byte for byte, its log included";
}

// The real program, as a user starts it, on a data folder: its exit status and its report.
struct ProgramRun {
    int status = -1;
    nlohmann::json report;
};
ProgramRun runProgram(const fs::path& dir, const std::string& env = "") {
    const std::string cmd = env + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORVANTA_DATA_DIR='" +
                            dir.string() + "' ORVANTA_SCREENSHOTS='" + dir.string() + "' '" +
                            ORVANTA_BIN_DIR + "/orvanta' --startup-report 2>/dev/null";
    ProgramRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    r.status = ::pclose(p);
    r.report = nlohmann::json::parse(out, nullptr, false);
    return r;
}

TEST(StoreFallbackProgram, TheProgramReportsADamagedStoreOnceAndExitsNormally) {
    const fs::path dir = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / "store-program";
    fs::remove_all(dir);
    write(dir / "stores.sqlite", randomBytes(1 << 20));
    const std::string before = readAll(dir / "stores.sqlite");
    const ProgramRun run = runProgram(dir);
    ASSERT_TRUE(WIFEXITED(run.status))
        << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0);
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    ASSERT_FALSE(run.report.is_discarded());
    EXPECT_EQ(run.report["firstScene"], "LOBBY");
    ASSERT_EQ(run.report["errors"].size(), 1u) << run.report["errors"].dump();
    EXPECT_NE(run.report["errors"][0].get<std::string>().find("cannot open the local store"),
              std::string::npos);
    EXPECT_EQ(readAll(dir / "stores.sqlite"), before);
}

// A machine without fonts draws no text: the report says so, not only the trace output.
TEST(StoreFallbackProgram, AStartWithoutFontsNamesItInTheReport) {
    const fs::path dir = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / "no-fonts";
    fs::remove_all(dir);
    fs::create_directories(dir / "fonts");
    std::ofstream(dir / "fonts.conf")
        << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "fonts").string() << "</dir><cachedir>"
        << (dir / "cache").string() << "</cachedir></fontconfig>";
    const ProgramRun run = runProgram(dir, "FONTCONFIG_FILE='" + (dir / "fonts.conf").string() + "'");
    ASSERT_TRUE(WIFEXITED(run.status));
    ASSERT_FALSE(run.report.is_discarded());
    ASSERT_EQ(run.report["errors"].size(), 1u) << run.report["errors"].dump();
    EXPECT_NE(run.report["errors"][0].get<std::string>().find("no font found"), std::string::npos);
}

// The data folder is the user's alone, and each data folder is a device of its own: two users of
// one machine are two guests, a later start of the same folder the same one.
TEST(StoreFallbackIdentity, EachDataFolderIsAGuestOfItsOwnAndKeepsIt) {
    std::string ids[2];
    for (int i = 0; i < 2; ++i) {
        AppRun run("identity-folder-" + std::to_string(i));
        run.options.machineIdFile.clear();    // the program's own identity, not a test machine id
        fs::remove_all(run.options.dataDir);  // the game makes the folder
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        EXPECT_EQ(fs::status(run.options.dataDir).permissions() & fs::perms::all, fs::perms::owner_all);
        ids[i] = ConfigProxy::proxy()->uuid();
        EXPECT_EQ(ids[i].size(), 36u) << ids[i];
        const auto secret = SOProxy::proxy()->getConfigFromSO(SOProxy::DEVICE_SECRET);
        ASSERT_EQ(secret.type(), platform::AmfValue::Type::String);
        EXPECT_EQ(readAll(run.options.dataDir / "stores.sqlite").find(secret.asString()), std::string::npos)
            << "kept sealed";
    }
    EXPECT_NE(ids[0], ids[1]);

    // The same folder again, its stored device id gone: the kept secret gives the same id.
    {
        AppRun again("identity-folder-0", false);
        again.options.machineIdFile.clear();
        ASSERT_TRUE(again.start());
        ASSERT_TRUE(again.app->runUntilInteractive());
        EXPECT_EQ(ConfigProxy::proxy()->uuid(), ids[0]);
        SOProxy::proxy()->setConfigToSO(SOProxy::UUID, platform::AmfValue());
    }
    AppRun third("identity-folder-0", false);
    third.options.machineIdFile.clear();
    ASSERT_TRUE(third.start());
    ASSERT_TRUE(third.app->runUntilInteractive());
    EXPECT_EQ(ConfigProxy::proxy()->uuid(), ids[0]);
}
