#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "PlayerFixture.h"
#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/player/DatabasePlayerStore.h"
#include "platform/store/StoreDatabase.h"

using namespace billiard;
using namespace billiard::testing;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kStartCoins = 100000;
constexpr int32_t kBet = 100;  // room 200001 in the fixture
constexpr const char* kCoinKey = "localGoldenCoin";

std::shared_ptr<platform::StoreDatabase> openStore(const fs::path& dir) {
    platform::StoreOptions o;
    o.dataDir = dir;
    o.keySource = std::make_shared<platform::FixedKeySource>(platform::StoreKey{});
    return platform::StoreDatabase::open(o);
}

// What the database holds after a kill.
struct DiskState {
    std::string integrity;
    std::vector<std::string> hashes;
    size_t unreadable = 0;
    int32_t coins = kStartCoins;
};

DiskState readDisk(const fs::path& dir) {
    DiskState out;
    if (!fs::exists(dir / "stores.sqlite")) {
        out.integrity = "absent";  // killed before it made the file
        return out;
    }
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2((dir / "stores.sqlite").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                out.integrity += t ? reinterpret_cast<const char*>(t) : "?";
            }
        }
        sqlite3_finalize(st);
    } else {
        out.integrity = "cannot open";
    }
    sqlite3_close(raw);

    DatabasePlayerStore store(openStore(dir));
    for (const RemoteValue& item : remoteListItems(store.getConfig(PlayerProxy::SYNC_DATAS_KEY))) {
        if (auto s = SyncDatasVo::fromAmf(item))
            out.hashes.push_back(s->hash());
        else
            ++out.unreadable;
    }
    RemoteValue coins = store.getConfig(kCoinKey);
    if (!coins.isNone()) out.coins = AmfFields::toInt32(coins.toNumber());
    return out;
}

// Reads whole lines from fd until count lines have come, the writer closes its end, or the time
// is up.
bool readLines(int fd, std::string& buffer, std::vector<std::string>& lines, size_t count, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (lines.size() < count) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0) continue;
        char chunk[512];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;  // the writer is gone
        buffer.append(chunk, size_t(n));
        for (size_t nl; (nl = buffer.find('\n')) != std::string::npos; buffer.erase(0, nl + 1))
            lines.push_back(buffer.substr(0, nl));
    }
    return true;
}

// The child: a player queueing bets through the real model and store, saying each record's hash
// on the pipe once addSyncDatas has returned with the queue stored. It runs until it is killed.
struct StoreKillFixture : PlayerFixture {
    [[noreturn]] void runWriter(const fs::path& dir, int reportFd, int round) {
        auto db = openStore(dir);
        if (!db) ::_exit(3);
        auto playerStore = std::make_shared<DatabasePlayerStore>(db);
        // the local settings are another object on the same database, as in the game
        auto settings = std::make_shared<DatabasePlayerStore>(db);
        PlayerEnv e = env();
        e.localGoldenCoin = [settings] {
            RemoteValue v = settings->getConfig(kCoinKey);
            return v.isNone() ? kStartCoins : AmfFields::toInt32(v.toNumber());
        };
        e.saveLocalGoldenCoin = [settings](int32_t v) { settings->setConfig(kCoinKey, RemoteValue(v)); };
        e.logError = [](const std::string&) {};
        auto p = std::make_shared<PlayerProxy>(playerStore, e);
        facade().registerProxy(p);
        p->initLocalSelf();
        for (int i = 0; i < 100000; ++i) {
            std::string hash = "r" + std::to_string(round) + "-" + std::to_string(i);
            p->addSyncDatas({record(101, RemoteValue(), hash, "200001")}, false);
            if (p->syncQueueUnsaved()) ::_exit(4);
            hash += '\n';
            if (::write(reportFd, hash.data(), hash.size()) != ssize_t(hash.size())) ::_exit(5);
        }
        ::_exit(6);
    }
};

// A process killed at any moment, also inside a commit or while it opens the database, leaves a
// database that opens clean, holds every record it said it had queued, each once, and has taken
// coins exactly for the records it holds.
TEST_F(StoreKillFixture, RecordsAndTheirCoinsSurviveSigkillAtRandomMoments) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const fs::path base = fs::temp_directory_path() /
                          ("orvanta-kill-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    constexpr int kRounds = 80;
    constexpr int kRoundsPerDatabase = 20;
    int killedInsideAWrite = 0;  // a record found on disk that the child had not reported yet
    size_t mostRecords = 0;
    std::set<std::string> reported;
    fs::path dir;

    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % kRoundsPerDatabase == 0) {
            dir = base / std::to_string(round);
            fs::create_directories(dir);
            reported.clear();
        }
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(dir, fds[1], round);
        }
        ::close(fds[1]);

        // wait for a few records (none at all: killed while opening), then a random moment more
        std::string buffer;
        std::vector<std::string> lines;
        const size_t before = std::uniform_int_distribution<size_t>(0, 6)(rng);
        bool inTime = readLines(fds[0], buffer, lines, before, 10000);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        readLines(fds[0], buffer, lines, SIZE_MAX, 10000);
        ::close(fds[0]);
        ASSERT_TRUE(inTime) << "the writer reported nothing for 10 s";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        reported.insert(lines.begin(), lines.end());
        DiskState disk = readDisk(dir);
        if (disk.integrity == "absent" && reported.empty()) continue;
        ASSERT_EQ(disk.integrity, "ok");
        EXPECT_EQ(disk.unreadable, 0u);
        std::set<std::string> stored(disk.hashes.begin(), disk.hashes.end());
        EXPECT_EQ(stored.size(), disk.hashes.size()) << "a record is queued twice";
        for (const auto& h : reported)
            EXPECT_TRUE(stored.count(h)) << h << " was reported queued but is lost";
        // beyond what was reported, only the record being written when the kill came
        const std::string next = "r" + std::to_string(round) + "-" + std::to_string(lines.size());
        for (const auto& h : stored) {
            if (reported.count(h)) continue;
            EXPECT_EQ(h, next) << "unexpected record on disk";
            ++killedInsideAWrite;
            reported.insert(h);  // from now on it must stay
        }
        EXPECT_EQ(disk.coins, kStartCoins - kBet * int32_t(disk.hashes.size()))
            << "coins taken and records queued disagree";
        mostRecords = std::max(mostRecords, disk.hashes.size());
    }
    fs::remove_all(base);
    RecordProperty("killedInsideAWrite", killedInsideAWrite);
    RecordProperty("mostRecords", int(mostRecords));
}

}  // namespace
