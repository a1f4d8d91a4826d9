// The lobby's HTTP limits: deadlines for a request's head and for idle connections, the cap on
// connections and the budget of bodies held at once. Each fixture shortens the limit it tests.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "LobbyTestSupport.h"

namespace {

using lobbytest::TestDevice;
using lobbytest::TestLobby;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// A raw client connection, for what no HTTP library sends: dripped heads, held bodies, idling.
class RawConnection {
  public:
    // A failed connect does not throw here; it leaves `connected` false, and most tests notice it
    // through the first send that fails.
    explicit RawConnection(int port) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawConnection() { ::close(_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(const std::string& bytes) {
        // MSG_NOSIGNAL makes a write to a connection the server has closed fail with an error
        // instead of raising SIGPIPE, which would end the whole test program. A partial write
        // counts as a failure too.
        return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What arrives until one whole answer is in (its head alone for an answer to HEAD), the server
    // closes, or `wait` passes with nothing more.
    std::string receive(std::chrono::milliseconds wait, bool* closed = nullptr, bool headOnly = false) {
        std::string out;
        if (closed) *closed = false;
        for (;;) {
            pollfd p{_fd, POLLIN, 0};
            // The wait starts anew for each read, so it bounds a silence and not the whole call.
            // On a timeout the bytes gathered so far are returned and `closed` stays false.
            if (::poll(&p, 1, int(wait.count())) <= 0) return out;
            char buf[4096];
            const ssize_t n = ::recv(_fd, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative result an error such as a reset; callers see
            // both as closed.
            if (n <= 0) {
                if (closed) *closed = true;
                return out;
            }
            out.append(buf, size_t(n));
            // One whole answer without a body, or with its Content-Length read.
            const size_t end = out.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            const size_t at = out.find("Content-Length: ");
            // "Content-Length: " is 16 characters long and stoul stops at the carriage return, so
            // "Content-Length: 19" gives 19. Without the header the answer ends at its blank line,
            // which is how an interim 100 Continue is returned by itself.
            const size_t length = at == std::string::npos || headOnly ? 0 : std::stoul(out.substr(at + 16));
            // The 4 is the blank line's own "\r\n\r\n". Bytes of a following answer that came in
            // the same read stay in the result and are not cut off, which matters when requests
            // are sent back to back.
            if (out.size() >= end + 4 + length) return out;
        }
    }
    // True when the server closes the connection within `wait`.
    bool closedWithin(std::chrono::milliseconds wait) {
        // The end is fixed once and each round waits for what is left of it. One call to receive
        // is not enough, since it also returns after a whole answer while the connection is still
        // open.
        const auto until = SteadyClock::now() + wait;
        while (SteadyClock::now() < until) {
            bool closed = false;
            receive(std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()),
                    &closed);
            if (closed) return true;
        }
        return false;
    }

    bool connected = false;

  private:
    int _fd = -1;
};

// HTTP/1.1 keeps a connection open unless told otherwise, and no "Connection: close" is sent here,
// so the tests can go on using the connection after the answer.
const std::string kCheck = "GET /check.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Builds the head alone. The length is only declared, and the caller appends as much of the body
// as it wants, so a test can promise 1000 bytes and send 10. Lines in `extra` must end with their
// own "\r\n".
std::string post(const std::string& path, size_t length, const std::string& extra = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-amf\r\n" + extra +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

bool startsWith(const std::string& s, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the very start, so the rest of a long
    // answer is not scanned.
    return s.rfind(prefix, 0) == 0;
}

struct LimitsFixture : ::testing::Test {
    // Called by each test after it has set its options, and not from SetUp, because the limits
    // must be in place before the server starts. It returns a bool, where gtest's ASSERT macros
    // cannot be used, so the failure is added by hand and the caller asserts the result.
    bool start() {
        if (!lobby.start()) {
            ADD_FAILURE() << lobby.startError;
            return false;
        }
        return true;
    }
    TestLobby lobby;
};

TEST_F(LimitsFixture, SlowDripsAreCutAtTheHeadDeadlineWhileOthersAreServed) {
    // The drips come every 100 ms, well inside this limit, so a timer restarted by each line would
    // not fire. The connections are cut only if the deadline runs from the start of the head.
    lobby.options.http.head = 600ms;
    ASSERT_TRUE(start());
    // Twenty connections drip one header line every 100 ms, as long as the server takes them,
    // while the probe page and a device's calls are each answered at once.
    std::vector<std::unique_ptr<RawConnection>> drips;
    for (int i = 0; i < 20; ++i) {
        drips.push_back(std::make_unique<RawConnection>(lobby.port));
        // The request line is sent but the blank line that ends a head is not, here or later, so
        // the server keeps waiting for the rest.
        ASSERT_TRUE(drips.back()->send("POST /Pool/mb/amfsecure HTTP/1.1\r\n")) << i;
    }
    const auto began = SteadyClock::now();
    TestDevice d(lobby.port, "served-beside-drips");
    std::vector<bool> cut(drips.size(), false);
    size_t cutCount = 0;
    int served = 0;
    // Forty rounds of at least 100 ms bound the loop if the server cuts nothing; normally it ends
    // as soon as the twenty are gone.
    for (int i = 0; i < 40 && cutCount < drips.size(); ++i) {
        std::this_thread::sleep_for(100ms);
        for (size_t k = 0; k < drips.size(); ++k) {
            if (cut[k]) continue;
            bool closed = !drips[k]->send("X-Drip-" + std::to_string(i) + ": 1\r\n");
            // With a wait of zero the poll returns at once, so looking at twenty connections does
            // not hold up the round. A close that the send did not notice is found here.
            if (!closed) drips[k]->receive(0ms, &closed);
            if (closed) {
                cut[k] = true;
                ++cutCount;
                // `began` was taken after the connections were opened, so their deadlines started
                // slightly earlier than this measure; the 50 ms below the limit allow for that.
                EXPECT_GE(SteadyClock::now() - began, 550ms) << k;
            }
        }
        const auto asked = SteadyClock::now();
        RawConnection probe(lobby.port);
        ASSERT_TRUE(probe.send(kCheck));
        EXPECT_TRUE(startsWith(probe.receive(2000ms), "HTTP/1.1 200 OK\r\n")) << i;
        // The first round logs the device in and the later ones use that session, so both making a
        // session and using one are tried beside the drips.
        const auto a = i == 0 ? d.login() : d.call("otherRomting", "getSelf");
        EXPECT_EQ(a.command, 0) << i;
        EXPECT_LT(SteadyClock::now() - asked, 300ms) << i;
        // The comparison adds 1 or 0. With cuts near 600 ms and rounds of about 100 ms, some six
        // rounds run, and at least five served calls are asked for below.
        served += a.command == 0;
    }
    EXPECT_EQ(cutCount, drips.size());
    EXPECT_LT(SteadyClock::now() - began, 1500ms);
    EXPECT_GE(served, 5);
    EXPECT_GE(lobby.server->httpStats().timedOut, drips.size());
}

TEST_F(LimitsFixture, ABodyThatStopsComingIsCutAtTheBodyDeadlineAndGivesItsBudgetBack) {
    lobby.options.http.body = 400ms;
    ASSERT_TRUE(start());
    RawConnection r(lobby.port);
    // A length of 1000 is declared and 10 bytes follow, so the server is left waiting for 990.
    ASSERT_TRUE(r.send(post(server::LobbyServer::SECURE_PATH, 1000) + std::string(10, 'x')));
    // The server handles the head in its own time, so the counter is polled, for about half a
    // second at most, before it is compared.
    for (int i = 0; i < 100 && lobby.server->httpStats().budgetInUse == 0; ++i)
        std::this_thread::sleep_for(5ms);
    // The budget is charged with the declared 1000 bytes, not with the 10 that arrived.
    EXPECT_EQ(lobby.server->httpStats().budgetInUse, 1000u);
    const auto began = SteadyClock::now();
    EXPECT_TRUE(r.closedWithin(2000ms));
    // The deadline was already running when `began` was taken, so less than the full 400 ms may be
    // left to measure.
    EXPECT_GE(SteadyClock::now() - began, 300ms);
    // There is no polling here: the budget has to be back by the time the client can see the
    // close.
    EXPECT_EQ(lobby.server->httpStats().budgetInUse, 0u);
}

TEST_F(LimitsFixture, AnIdleConnectionIsClosedAtTheIdleDeadline) {
    lobby.options.http.idle = 400ms;
    ASSERT_TRUE(start());
    // Kept alive after an answer, then closed when no next request comes.
    RawConnection kept(lobby.port);
    ASSERT_TRUE(kept.send(kCheck));
    const std::string answer = kept.receive(2000ms);
    EXPECT_TRUE(startsWith(answer, "HTTP/1.1 200 OK\r\n")) << answer;
    // The header counts in whole seconds, and a limit of 400 ms is announced as 1, not as 0.
    EXPECT_NE(answer.find("Keep-Alive: timeout=1, max=100\r\n"), std::string::npos) << answer;
    const auto answered = SteadyClock::now();
    EXPECT_TRUE(kept.closedWithin(2000ms));
    EXPECT_GE(SteadyClock::now() - answered, 350ms);
    // A connection that never sends anything goes the same way.
    RawConnection silent(lobby.port);
    EXPECT_TRUE(silent.closedWithin(2000ms));
    // A request inside the wait is served on the same connection.
    RawConnection busy(lobby.port);
    // Three pauses of 200 ms add up to 600 ms, more than the 400 ms limit, so the last request is
    // served only if the wait starts again after each answer.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(busy.send(kCheck)) << i;
        EXPECT_TRUE(startsWith(busy.receive(2000ms), "HTTP/1.1 200 OK\r\n")) << i;
    }
}

TEST_F(LimitsFixture, TheConnectionCapAnswers503AndServesAgainOnceOneCloses) {
    lobby.options.http.maxConnections = 3;
    ASSERT_TRUE(start());
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(lobby.port));
        // Waiting for each answer makes sure that the server has taken this connection before the
        // next one comes. Kept in `held`, the three stay open and fill the cap.
        ASSERT_TRUE(held.back()->send(kCheck));
        ASSERT_TRUE(startsWith(held.back()->receive(2000ms), "HTTP/1.1 200")) << i;
    }
    RawConnection over(lobby.port);
    // Being over the cap does not show as a failed connect: the connection is made and the refusal
    // comes as an HTTP answer.
    ASSERT_TRUE(over.connected);
    // The result is not checked, because the server may refuse and close before this request is
    // written.
    over.send(kCheck);
    bool closed = false;
    const std::string refused = over.receive(2000ms, &closed);
    EXPECT_TRUE(startsWith(refused, "HTTP/1.1 503 Service Unavailable\r\n")) << refused;
    EXPECT_NE(refused.find("Connection: close\r\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Retry-After: 1\r\n"), std::string::npos) << refused;
    // receive returns as soon as the refusal is complete, often before the close has arrived, so
    // the close is waited for separately when it was not seen yet.
    EXPECT_TRUE(closed || over.closedWithin(2000ms));
    EXPECT_EQ(lobby.server->httpStats().refusedFull, 1u);
    EXPECT_TRUE(lobby.logged("a connection was refused: 3 are open"));

    // Destroying the last connection closes its socket and leaves two of the three slots taken.
    held.pop_back();
    // The slot comes back as soon as the server sees the close.
    bool servedAgain = false;
    for (int i = 0; i < 50 && !servedAgain; ++i) {
        TestDevice d(lobby.port, "after-the-cap");
        servedAgain = d.login().command == 0;
        if (!servedAgain) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(servedAgain);
}

TEST_F(LimitsFixture, ABodyPastTheBudgetIsRefusedUnreadAndTheBudgetComesBack) {
    // The sizes are chosen so that 60 KiB and 50 KiB are each below the 64 KiB limit for one body,
    // but together make 110 KiB against a budget of 100 KiB. The refusal must therefore be the
    // budget's 503 and not the size limit's 413.
    lobby.options.http.maxBodyBytes = 64 * 1024;
    lobby.options.http.bodyBudgetBytes = 100 * 1024;
    ASSERT_TRUE(start());
    // One body of 60 KiB is being read: it holds its length of the budget.
    RawConnection holder(lobby.port);
    ASSERT_TRUE(holder.send(post(server::LobbyServer::SECURE_PATH, 60 * 1024) + std::string(1024, 'x')));
    for (int i = 0; i < 100 && lobby.server->httpStats().budgetInUse == 0; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(lobby.server->httpStats().budgetInUse, 60u * 1024);

    RawConnection second(lobby.port);
    // Just the head is sent, so the answer shows that the decision is made from the declared
    // length.
    ASSERT_TRUE(second.send(post(server::LobbyServer::SECURE_PATH, 50 * 1024)));
    bool closed = false;
    const std::string refused = second.receive(2000ms, &closed);
    EXPECT_TRUE(startsWith(refused, "HTTP/1.1 503 Service Unavailable\r\n")) << refused;
    EXPECT_NE(refused.find("Retry-After: 1\r\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Connection: close\r\n"), std::string::npos) << refused;
    EXPECT_EQ(lobby.server->httpStats().refusedBudget, 1u);
    // Small calls still fit beside it.
    TestDevice d(lobby.port, "beside-a-held-body");
    EXPECT_EQ(d.login().command, 0);

    // The held body ends (no remoting packet): answered, and its budget is free again.
    ASSERT_TRUE(holder.send(std::string(59 * 1024, 'x')));
    EXPECT_TRUE(startsWith(holder.receive(2000ms), "HTTP/1.1 400 Bad Request\r\n"));
    EXPECT_EQ(lobby.server->httpStats().budgetInUse, 0u);
    RawConnection third(lobby.port);
    // The 50 KiB that were refused before now fit, and getting 400 instead of 503 shows that the
    // body was read.
    ASSERT_TRUE(third.send(post(server::LobbyServer::SECURE_PATH, 50 * 1024) + std::string(50 * 1024, 'x')));
    EXPECT_TRUE(startsWith(third.receive(2000ms), "HTTP/1.1 400 Bad Request\r\n"));
}

TEST_F(LimitsFixture, BodiesPastTheSizeLimitAreRefusedWith413) {
    lobby.options.http.maxBodyBytes = 16 * 1024;
    ASSERT_TRUE(start());
    struct Case {
        const char* what;
        std::string request;
    };
    // The first length is 16385, one byte over the limit. The second declares 1 GiB and must get
    // the refusal in place of a 100 Continue. The chunk size 4001 is hexadecimal for 16385, again
    // one byte too many, and has no declared length to be judged by.
    const Case cases[] = {
        // Answered from the head alone, with nothing of the body sent.
        {"declared length", post(server::LobbyServer::SECURE_PATH, 16 * 1024 + 1)},
        {"declared length, asking to continue",
         post(server::LobbyServer::PLAIN_PATH, 1 << 30, "Expect: 100-continue\r\n")},
        // A chunked body is cut where it passes the limit.
        {"chunked",
         "POST /Pool/mb/amf HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n4001\r\n" +
             std::string(0x4001, 'x') + "\r\n0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RawConnection r(lobby.port);
        ASSERT_TRUE(r.send(c.request)) << c.what;
        bool closed = false;
        const std::string answer = r.receive(2000ms, &closed);
        EXPECT_TRUE(startsWith(answer, "HTTP/1.1 413 Payload Too Large\r\n")) << c.what << ": " << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.what;
        EXPECT_TRUE(closed || r.closedWithin(3000ms)) << c.what;
    }
    EXPECT_EQ(lobby.server->httpStats().refusedSize, 3u);
    // A refused body must leave nothing charged, including the chunked one that was partly read.
    EXPECT_EQ(lobby.server->httpStats().budgetInUse, 0u);
    TestDevice d(lobby.port, "after-the-big-ones");
    EXPECT_EQ(d.login().command, 0);
}

TEST_F(LimitsFixture, AskedToContinueABodyWithinTheLimitsIsTakenAndAnswered) {
    ASSERT_TRUE(start());
    RawConnection r(lobby.port);
    ASSERT_TRUE(r.send(post(server::LobbyServer::SECURE_PATH, 5, "Expect: 100-continue\r\n")));
    // The five bytes are held back until this interim answer is in, as a client that asks to
    // continue would do. The comparison is exact, so a final answer sent along with it would fail
    // here.
    EXPECT_EQ(r.receive(2000ms), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(r.send("hello"));
    const std::string answer = r.receive(2000ms);
    // "hello" is no packet, so a 400 with this text shows that the body got as far as the remoting
    // decoder.
    EXPECT_TRUE(startsWith(answer, "HTTP/1.1 400 Bad Request\r\n")) << answer;
    EXPECT_NE(answer.find("\r\n\r\nbad remoting packet"), std::string::npos) << answer;
}

// The answers outside the remote calls keep the form the game and the tools have always read.
TEST_F(LimitsFixture, AnswersKeepTheirStatusAndHeaders) {
    ASSERT_TRUE(start());
    struct Case {
        const char* what;
        std::string request;
        std::string answer;  // the whole of it
    };
    // The fixture's default idle limit is announced as 5 seconds. Answers that end the connection
    // carry "Connection: close" instead of this line.
    const std::string keep = "Keep-Alive: timeout=5, max=100\r\n";
    // Answers are compared byte for byte, so an added, missing or reordered header fails a case.
    // The escaped probe shows that %2e is decoded and the query ignored when the path is matched,
    // and the length 19 is that of "bad remoting packet".
    const Case cases[] = {
        {"probe", kCheck,
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/html\r\n" + keep + "\r\nok"},
        {"probe, closing", "GET /check.html HTTP/1.1\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\nContent-Type: text/html\r\n\r\nok"},
        {"probe, escaped", "GET /check%2ehtml?x=1 HTTP/1.1\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/html\r\n" + keep + "\r\nok"},
        {"probe's head", "HEAD /check.html HTTP/1.1\r\n\r\n",
         "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nContent-Length: 2\r\nContent-Type: text/html\r\n" +
             keep + "\r\n"},
        {"unknown path", "GET /nope HTTP/1.1\r\n\r\n",
         "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n" + keep + "\r\n"},
        {"remoting by GET", "GET /Pool/mb/amf HTTP/1.1\r\n\r\n",
         "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n" + keep + "\r\n"},
        {"not a packet", post(server::LobbyServer::PLAIN_PATH, 5) + "hello",
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 19\r\nContent-Type: text/plain\r\n" + keep +
             "\r\nbad remoting packet"},
        {"unsigned internal call", post("/internal/match", 2) + "{}",
         "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n" + keep + "\r\n"},
        {"unsigned offer report", post("/internal/offer-wall", 2) + "{}",
         "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n" + keep + "\r\n"},
        {"no request", "GARBAGE\r\n\r\n",
         "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
        {"unknown method", "BREW /check.html HTTP/1.1\r\n\r\n",
         "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
        {"long target", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RawConnection r(lobby.port);
        ASSERT_TRUE(r.send(c.request)) << c.what;
        // The answer to HEAD gives a Content-Length of 2 but has no body; without the flag receive
        // would sit out its two seconds waiting for those bytes.
        EXPECT_EQ(r.receive(2000ms, nullptr, startsWith(c.request, "HEAD ")), c.answer) << c.what;
    }
    // Two requests sent at once are answered in order on the one connection.
    RawConnection both(lobby.port);
    ASSERT_TRUE(both.send(kCheck + "GET /nope HTTP/1.1\r\n\r\n"));
    std::string answers = both.receive(2000ms);
    // The first receive returns once the 200 is complete. The 404 may have come in the same read
    // or may still be on its way, so a second read is made only when it is missing.
    if (answers.find("404") == std::string::npos) answers += both.receive(2000ms);
    EXPECT_LT(answers.find("200 OK"), answers.find("404 Not Found")) << answers;
}

}  // namespace
