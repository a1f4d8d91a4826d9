/*
 * Drives a listening channel with real socket clients to check how a second start hands its link,
 * or a bare call to the front, to the game that already runs; the lock file that names the running
 * game is checked on its own. A client call blocks until it is answered, so it runs on a second
 * thread while the test thread steps a virtual clock and runs the loop's frames. Delivered links
 * and log lines gather in two vectors, which are compared after the client has finished. Each test
 * works in its own folder, and the channel must be gone before that folder is removed.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/core/MainLoop.h"
#include "platform/device/InstanceLock.h"
#include "platform/device/LaunchLinkChannel.h"

using platform::LaunchLinkChannel;
namespace fs = std::filesystem;

namespace {

// A private folder of this test run for the sockets.
fs::path scratch(const std::string& name) {
    // The user id keeps the runs of different users apart in the shared temp folder, and the
    // process id below does the same for runs side by side.
    fs::path base = fs::temp_directory_path() / ("orvanta-link-test-" + std::to_string(getuid()));
    fs::create_directories(base);
    // create_directories() gives a mode that depends on the umask, so the mode is set outright to
    // 0700.
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace);
    fs::path folder = base / (name + "-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left. The folder is not made again:
    // a caller gets a path where nothing exists and creates it if the code under test does not.
    fs::remove_all(folder);
    return folder;
}

// Raw bytes to the socket, as an odd client would send them; the answer line.
std::string sendRaw(const fs::path& path, const std::string& bytes, bool closeWrite = true) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The struct starts zeroed and one byte less than its room is copied, so the path keeps its
    // terminator; a path that is too long would be cut.
    std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return "no connection";
    }
    (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Closing only the write half tells the channel that no more bytes will come, yet the answer
    // can still be read. With closeWrite false the channel is left waiting.
    if (closeWrite) shutdown(fd, SHUT_WR);
    std::string answer;
    char buf[16];
    // Collects the answer in pieces until the other side closes (0) or the connection breaks (-1);
    // in both cases what has arrived so far is returned.
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    close(fd);
    return answer;
}

// A socket file nobody listens on, as a game that was killed leaves it.
bool leaveSocketFile(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    // bind() creates the file, and close() does not remove it. Without a listen() a later connect
    // is refused. bind() also fails when the path exists already, so the old socket file must be
    // gone first.
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    return bound;
}

// A running game for one test: a channel that listens on link.sock, the loop it hangs on, and
// everything it reported.
class Channel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name becomes part of the socket path, and that path must fit in sun_path,
        // which is only about a hundred bytes, so very long test names use up the room.
        folder = scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = folder / "link.sock";
        // The callbacks write to the vectors without a lock, which relies on their being called on
        // the thread that runs the loop.
        channel = std::make_unique<LaunchLinkChannel>(
            loop, path, [this](const std::string& l) { links.push_back(l); },
            [this](const std::string& l) { logs.push_back(l); });
        std::string why;
        // A failed assertion here skips the test body, while TearDown still runs.
        ASSERT_TRUE(channel->listen(&why)) << why;
    }
    void TearDown() override {
        // Ended by hand and first: the vectors are declared after the channel and would otherwise
        // be destroyed before it, while its callbacks still point at them.
        channel.reset();
        fs::remove_all(folder);
    }
    // The running game's frames while a client talks to it from another thread.
    template <class F>
    auto whileRunning(F client) {
        // The async policy is required. A deferred task would never become ready, and the loop
        // below would not end.
        auto f = std::async(std::launch::async, client);
        // Waiting up to 1 ms of real time per pass while the clock moves by 1 keeps virtual time
        // from racing far ahead of the client.
        while (f.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            clock->advance(1);
            loop.runFrame();
        }
        // Passes on the client's result, or rethrows what it threw.
        return f.get();
    }

    // Declared before the loop, because the loop's initializer reads it.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(0);
    platform::MainLoop loop{clock};
    fs::path folder, path;
    std::unique_ptr<LaunchLinkChannel> channel;
    std::vector<std::string> links, logs;
};

TEST_F(Channel, ASecondStartHandsItsLinkToTheRunningGame) {
    const std::string link = "http://127.0.0.1:8080/ad.html?vsfriend=123456";
    std::string why;
    EXPECT_TRUE(whileRunning([&] { return LaunchLinkChannel::sendToRunning(path, link, &why); })) << why;
    EXPECT_EQ(links, std::vector<std::string>{link});
    // st_mode also holds the file type, so the checks below mask it down to the permission bits.
    // The folder did not exist before SetUp, so its 0700 is the work of listen().
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the socket is the user's only";
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Channel, ASecondStartWithoutALinkCallsTheGameToTheFront) {
    int activations = 0;
    channel->setOnActivate([&] { ++activations; });
    std::string why;
    using HandOver = LaunchLinkChannel::HandOver;
    EXPECT_EQ(whileRunning([&] { return LaunchLinkChannel::handOver(path, "", &why); }), HandOver::Taken)
        << why;
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(links.empty()) << "no link is made of it";
    EXPECT_TRUE(logs.empty());
    // A start with a link is the other case: the link is delivered and the activation count stays
    // at 1.
    EXPECT_EQ(whileRunning([&] { return LaunchLinkChannel::handOver(path, "http://a/b", &why); }),
              HandOver::Taken);
    EXPECT_EQ(links, std::vector<std::string>{"http://a/b"});
    EXPECT_EQ(activations, 1);
    // Nobody listening, and a socket file a killed game left: no game, this start takes over.
    channel.reset();
    // No frames have to run here since nobody is there to answer, so the call is made straight
    // from the test thread.
    EXPECT_EQ(LaunchLinkChannel::handOver(path, "", &why, 100), HandOver::NoGame);
    ASSERT_TRUE(leaveSocketFile(path));
    EXPECT_EQ(LaunchLinkChannel::handOver(path, "", &why, 100), HandOver::NoGame);
}

TEST(InstanceLock, OneHolderAFileUntilItEnds) {
    const fs::path folder = scratch("lock");
    const fs::path file = folder / "link.lock";
    {
        // Both locks live in one process and must still exclude each other. A lock that the system
        // counts per process, such as a POSIX fcntl lock, would let the second one through.
        platform::InstanceLock first(file);
        std::string why;
        ASSERT_TRUE(first.acquire(&why)) << why;
        EXPECT_EQ(first.holder(), getpid());
        platform::InstanceLock second(file);
        EXPECT_FALSE(second.acquire(&why));
        EXPECT_TRUE(second.busy());
        // The holder's id can be read without holding the lock.
        EXPECT_EQ(second.holder(), getpid()) << "the second start can name the game";
    }
    // The first ended: the file stays, and locks again.
    ASSERT_TRUE(fs::exists(file));
    // The existing file alone does not mean busy; only a live holder does.
    platform::InstanceLock third(file);
    EXPECT_TRUE(third.acquire());
    EXPECT_FALSE(third.busy());
    fs::remove_all(folder);
}

TEST_F(Channel, BadMessagesAreLoggedAndIgnored) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"oversized", std::string(LaunchLinkChannel::kMaxMessageBytes + 10, 'a') + "\n"},
        {"oversized without an end", std::string(LaunchLinkChannel::kMaxMessageBytes + 10, 'a')},
        {"a control character", std::string("http://127.0.0.1:8080/ad.html?x=\x01\n")},
        {"two lines", "http://a/1\nhttp://a/2\n"},
        {"an empty line after a link", "http://a/1\n\n"},
        {"unfinished", "http://127.0.0.1:8080/ad.html"},
    };
    // rfind("ok", 0) gives 0 only when the answer begins with "ok", so an empty or cut answer
    // counts as a refusal too. Clearing the log for each case makes the count of one mean one line
    // per bad message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        // The refusal may be cut short when the rest of an oversized message is still unread.
        EXPECT_NE(whileRunning([&] { return sendRaw(path, c.bytes); }).rfind("ok", 0), 0u);
        EXPECT_EQ(logs.size(), 1u);
    }
    EXPECT_TRUE(links.empty());
    // A client that sends nothing and keeps the line open is cut off without stopping the game.
    logs.clear();
    // With the write half left open the client never signals an end, so it returns only once the
    // channel closes the connection.
    auto silent = std::async(std::launch::async, [&] { return sendRaw(path, "", false); });
    // Gives the channel up to 3000 ms of loop time. The 200 microsecond sleep lets the client's
    // thread run, and the whole wait then takes at least about 0.6 s when the limit is reached.
    for (int i = 0; i < 3000 && silent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
         ++i) {
        clock->advance(1);
        loop.runFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(silent.get(), "no\n");
    EXPECT_EQ(logs.size(), 1u);
    // And the channel still takes a good link afterwards.
    EXPECT_TRUE(whileRunning([&] { return LaunchLinkChannel::sendToRunning(path, "http://a/ok", nullptr); }));
    // The list holds nothing else, so none of the refused messages was delivered late.
    EXPECT_EQ(links, std::vector<std::string>{"http://a/ok"});
}

TEST_F(Channel, OneListenerAPlaceAndALeftOverSocketIsReplaced) {
    // It shares the path with the fixture's channel. The link callback can be null because this
    // channel never gets to listen.
    LaunchLinkChannel second(loop, path, nullptr, [](const std::string&) {});
    std::string why;
    EXPECT_FALSE(second.listen(&why)) << "another game listens there";
    EXPECT_FALSE(why.empty());
    channel.reset();
    EXPECT_FALSE(fs::exists(path)) << "an ended game removes its socket";
    // A socket file left behind by a game that did not end cleanly.
    ASSERT_TRUE(leaveSocketFile(path));
    ASSERT_TRUE(fs::exists(path));
    // It is destroyed at the end of the test body, before TearDown removes the folder.
    LaunchLinkChannel third(loop, path, [this](const std::string& l) { links.push_back(l); });
    EXPECT_TRUE(third.listen(&why)) << why;
}

TEST(LaunchLinkChannel, WithoutARunningGameTheLinkIsNotTaken) {
    const fs::path folder = scratch("nobody");
    // Made by hand, so that the absent socket is what the call meets and not an absent folder.
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    std::string why;
    EXPECT_FALSE(LaunchLinkChannel::sendToRunning(folder / "link.sock", "http://a/b", &why, 100));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(LaunchLinkChannel::sendToRunning(folder / "link.sock", std::string(5000, 'a'), &why, 100));
    fs::remove_all(folder);
}

TEST(LaunchLinkChannel, AFolderOpenToOthersIsRefused) {
    const fs::path folder = scratch("open");
    fs::create_directories(folder);
    // Mode 0750: the group may read and enter but not write, and that is already enough for a
    // refusal.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    platform::MainLoop loop;
    LaunchLinkChannel c(loop, folder / "link.sock", nullptr, [](const std::string&) {});
    std::string why;
    EXPECT_FALSE(c.listen(&why));
    EXPECT_NE(why.find("open to other users"), std::string::npos) << why;
    fs::remove_all(folder);
}

TEST(LaunchLinkChannel, TheDefaultPlaceIsTheUsersRuntimeFolderOnePerDataFolder) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied, because the setenv() below may invalidate the pointer that getenv() returned.
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    const fs::path a = LaunchLinkChannel::defaultPath("/home/x/.local/share/orvanta");
    const fs::path b = LaunchLinkChannel::defaultPath("/home/x/other-data");
    EXPECT_EQ(a.parent_path(), fs::path("/run/user/4242/orvanta"));
    EXPECT_NE(a, b);
    // A trailing slash must not lead to a second socket, or two starts on one data folder would
    // miss each other.
    EXPECT_EQ(a, LaunchLinkChannel::defaultPath("/home/x/.local/share/orvanta/")) << "the same folder";
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(LaunchLinkChannel::defaultPath("/d").parent_path(),
              fs::path("/tmp") / ("orvanta-" + std::to_string(getuid())));
    // Puts the variable back for later tests. If it was unset before, the unsetenv() above has
    // already restored that.
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(LaunchLinkChannel, AcceptableLinks) {
    EXPECT_TRUE(LaunchLinkChannel::acceptableLink("http://127.0.0.1:8080/ad.html?vsfriend=123456"));
    // The last three bytes are one UTF-8 character. They are negative where char is signed, so a
    // check for control characters must compare them as unsigned.
    EXPECT_TRUE(LaunchLinkChannel::acceptableLink("orvanta://brower?review=5&x=\xE4\xB8\xAD"));
    EXPECT_FALSE(LaunchLinkChannel::acceptableLink(""));
    EXPECT_FALSE(LaunchLinkChannel::acceptableLink("a\tb"));
    EXPECT_FALSE(
        LaunchLinkChannel::acceptableLink(std::string(LaunchLinkChannel::kMaxMessageBytes + 1, 'a')));
    // The limit is inclusive: exactly kMaxMessageBytes passes, one more is refused.
    EXPECT_TRUE(LaunchLinkChannel::acceptableLink(std::string(LaunchLinkChannel::kMaxMessageBytes, 'a')));
}

}  // namespace
