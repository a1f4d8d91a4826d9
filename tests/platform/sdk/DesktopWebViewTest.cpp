#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <future>
#include <thread>

#include "TestBrowser.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/DesktopWebView.h"

using platform::DesktopWebView;
using platform::WebAddress;
using testsupport::TestBrowser;

namespace {

// A scripted site: pages, redirect chains, large and slow answers, and a provider that sends the
// answer straight back to the return address it was given.
class WebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        site.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<p>the provider's page</p>", "text/html");
        });
        // Exactly kMaxPageBytes here and one byte more in /big: together they pin the limit as
        // inclusive.
        site.Get("/fits", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(DesktopWebView::kMaxPageBytes, 'x'), "text/html");
        });
        site.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(DesktopWebView::kMaxPageBytes + 1, 'x'), "text/html");
        });
        // The number is the count of redirects still to come: /hop/2 goes to /hop/1, then /hop/0,
        // which answers with a page. So /hop/N costs N redirects and touches N + 1 addresses.
        site.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("<p>arrived</p>", "text/html");
            else
                res.set_redirect("/hop/" + std::to_string(left - 1));
        });
        site.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        // The provider's quick path. The answer is appended with a plain "?", so it relies on the
        // return address it receives having no query of its own.
        site.Get("/straight", [](const httplib::Request& req, httplib::Response& res) {
            seenQuery(req);
            res.set_redirect(req.get_param_value("redirect_uri") + "?access_token=tok123&expires_in=60");
        });
        // Holds its server thread until release is set, but for no more than 500 sleeps of 10 ms,
        // about 5 s, so a forgotten release cannot hang the run.
        site.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 500 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        site.Get("/dialog", [](const httplib::Request& req, httplib::Response& res) {
            seenQuery(req);
            res.set_content("<p>pick someone</p>", "text/html");
        });
        // The port is chosen and bound before the thread starts, so at() can build addresses as
        // soon as SetUp returns.
        port = site.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        siteThread = std::thread([this] { site.listen_after_bind(); });
        http->attach(loop);
        view = makeView();
    }
    void TearDown() override {
        // Must come first: a /slow handler still in its loop would otherwise hold up the stop and
        // join below until its own 5 s ran out.
        release = true;
        // The view was given the client by reference, so it goes before the client does.
        view.reset();
        http.reset();  // its kept connections would hold the site's threads
        site.stop();
        siteThread.join();
    }

    // Runs on a server thread. It replaces the whole map, so param() answers for the latest
    // recorded request alone, not for a mix of several.
    static void seenQuery(const httplib::Request& req) {
        std::lock_guard lock(queryMutex());
        lastParams() = req.params;
    }
    // These statics live as long as the process, not the fixture: values recorded by one test stay
    // readable in the next until a recording handler runs again.
    static std::mutex& queryMutex() {
        static std::mutex m;
        return m;
    }
    static std::multimap<std::string, std::string>& lastParams() {
        static std::multimap<std::string, std::string> p;
        return p;
    }
    // An absent parameter and an empty one both come back as "". The value is copied out under the
    // lock, because a server thread may replace the map right after.
    std::string param(const std::string& name) {
        std::lock_guard lock(queryMutex());
        auto it = lastParams().find(name);
        return it == lastParams().end() ? std::string() : it->second;
    }

    std::unique_ptr<DesktopWebView> makeView() {
        auto v = std::make_unique<DesktopWebView>(DesktopWebView::Services{
            loop, *http, browser, [this](const std::string& l) { logs.push_back(l); }});
        // Flattens the four callbacks into one list of prefixed strings, so a single comparison
        // checks kind, address and order at once. They capture the fixture, which is why TearDown
        // drops the view while the list still exists.
        v->setListener({[this](const std::string& a) { events.push_back("changing " + a); },
                        [this](const std::string& a) { events.push_back("change " + a); },
                        [this] { events.push_back("complete"); },
                        [this](const std::string& m) { events.push_back("error " + m); }});
        return v;
    }
    std::string at(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // Frames until pred holds or 10 s of real time went by.
    template <class Pred>
    bool pumpUntil(Pred pred) {
        // Real time, not the fixture's clock: the virtual clock would not reach a deadline by
        // waiting, and the sockets and server threads need real milliseconds to do their work.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            loop.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, because the last frame before the deadline may have been the one that
        // made it true.
        return pred();
    }
    bool pumpUntilEvent(const std::string& prefix) {
        return pumpUntil([&] {
            for (const auto& e : events)
                if (e.rfind(prefix, 0) == 0) return true;
            return false;
        });
    }
    // For showing that nothing happens: there is no condition to wait for, so it gives late work n
    // frames, at least n ms, in which to turn up.
    void pumpFrames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared ahead of loop, which is built from it; members are initialized in declaration
    // order.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop loop{clock};
    std::unique_ptr<platform::HttpClient> http = std::make_unique<platform::HttpClient>();
    TestBrowser browser;
    httplib::Server site;
    std::thread siteThread;
    int port = 0;
    // Atomic because the test thread sets it while a /slow handler polls it.
    std::atomic<bool> release{false};
    std::vector<std::string> events, logs;
    std::unique_ptr<DesktopWebView> view;
};

TEST_F(WebViewTest, APageThatLoadsIsReportedAndOpenedInTheBrowser) {
    view->loadUrl(at("/page?x=1"));
    // loadUrl only starts the work; the events come out of later frames, so a caller may finish
    // its own bookkeeping first.
    EXPECT_TRUE(events.empty()) << "no event inside the call";
    ASSERT_TRUE(pumpUntilEvent("complete"));
    EXPECT_EQ(events, (std::vector<std::string>{"changing " + at("/page?x=1"), "change " + at("/page?x=1"),
                                                "complete"}));
    EXPECT_EQ(browser.opened(), std::vector<std::string>{at("/page?x=1")});
    EXPECT_EQ(view->location(), at("/page?x=1"));
    EXPECT_EQ(view->returnPort(), 0) << "no return address, no listener";
}

// The token flow: the return address is swapped for the one-shot listener, the provider is asked
// to answer in the query, and the answer the browser brings back is reported in the fragment of
// the original return page.
TEST_F(WebViewTest, TheBrowsersReturnIsReportedAsTheOriginalReturnPage) {
    // No server is started on this port. The address only has to turn up in what the view reports
    // at the end.
    const std::string ret = "http://127.0.0.1:8080/Pool/login.jsp";
    view->loadUrl(at("/dialog?display=touch&client_id=&type=user_agent&redirect_uri=") +
                  WebAddress::encode(ret));
    ASSERT_TRUE(pumpUntilEvent("complete"));
    ASSERT_EQ(browser.opened().size(), 1u);
    auto opened = WebAddress::parse(browser.opened()[0]);
    ASSERT_TRUE(opened);
    auto q = WebAddress::parseQuery(opened->query);
    EXPECT_EQ(WebAddress::value(q, "response_mode"), "query");
    EXPECT_EQ(WebAddress::value(q, "display"), "touch");
    // The view has put its own listener where the original return address stood, so this is the
    // address a provider would send the browser to.
    const std::string listener = WebAddress::value(q, "redirect_uri").value_or("");
    EXPECT_EQ(param("redirect_uri"), listener) << "the fetch and the browser go to the same address";
    auto l = WebAddress::parse(listener);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->host, "127.0.0.1");
    EXPECT_EQ(l->port, view->returnPort());
    // "/r/" gives 3 characters and the state 32, which at four bits a character makes the 128
    // bits.
    EXPECT_EQ(l->path.size(), 3u + 32u) << "a 128-bit state in the path: " << l->path;

    // Without this the "complete" of the first page would satisfy the next wait before the browser
    // had come back.
    events.clear();
    // The request blocks until the listener answers, while the events need frames, so it runs on
    // its own thread and this one keeps pumping.
    auto back = std::async(std::launch::async,
                           [&] { return browser.get(listener + "?access_token=tok9&expires_in=5"); });
    ASSERT_TRUE(pumpUntilEvent("complete"));
    EXPECT_EQ(back.get().status, 200);
    // The listener received the answer after "?", and it is reported after "#", where a page
    // written for the token flow looks for it.
    const std::string reported = ret + "#access_token=tok9&expires_in=5";
    EXPECT_EQ(events, (std::vector<std::string>{"changing " + reported, "change " + reported, "complete"}));
    EXPECT_EQ(view->location(), reported);
    EXPECT_EQ(view->returnPort(), 0);
    EXPECT_EQ(browser.get(listener + "?again=1").status, 0) << "one request, then closed";
    // The token may be reported to the listener but must not be written to the log.
    for (const auto& line : logs) EXPECT_EQ(line.find("tok9"), std::string::npos) << line;
}

// A code flow keeps its answer in the query, after the return page's own query.
TEST_F(WebViewTest, ACodeFlowAnswersInTheQuery) {
    struct Case {
        const char* ret;
        const char* reported;
    };
    // The second return page already has a query, so the answer has to be joined with "&" instead
    // of a second "?".
    const Case cases[] = {
        {"http://127.0.0.1:8080/Pool/weibo.jsp", "http://127.0.0.1:8080/Pool/weibo.jsp?code=c0de"},
        {"http://127.0.0.1:8080/Pool/weibo.jsp?from=app",
         "http://127.0.0.1:8080/Pool/weibo.jsp?from=app&code=c0de"},
    };
    for (const auto& c : cases) {
        events.clear();
        view->loadUrl(at("/dialog?client_id=k&response_type=code&redirect_uri=") + WebAddress::encode(c.ret));
        ASSERT_TRUE(pumpUntilEvent("complete"));
        // param() gives "" when the request carried no response_mode, unlike the token flow above,
        // where it is set to query.
        EXPECT_EQ(param("response_mode"), "") << "a code flow is not asked to move its answer";
        const std::string listener = param("redirect_uri");
        events.clear();
        auto back = std::async(std::launch::async, [&] { return browser.get(listener + "?code=c0de"); });
        ASSERT_TRUE(pumpUntilEvent("complete"));
        // The browser's thread reads listener by reference, so it has to be finished before this
        // round's locals go.
        back.get();
        EXPECT_EQ(view->location(), c.reported);
    }
}

// A person signed in with consent given: the provider redirects at once, the fetch brings the
// answer and no browser is needed.
TEST_F(WebViewTest, AnAnswerStraightFromTheFetchNeedsNoBrowser) {
    // The site redirects the fetch itself to the return address with the token in the query. The
    // view must take the answer from that redirect, give up its listener (port 0 again) and report
    // the original page with the answer as a fragment.
    view->loadUrl(at("/straight?type=user_agent&redirect_uri=") +
                  WebAddress::encode("http://127.0.0.1:8080/Pool/login.jsp"));
    ASSERT_TRUE(pumpUntilEvent("complete"));
    EXPECT_TRUE(browser.opened().empty());
    EXPECT_EQ(view->location(), "http://127.0.0.1:8080/Pool/login.jsp#access_token=tok123&expires_in=60");
    EXPECT_EQ(view->returnPort(), 0);
}

TEST_F(WebViewTest, RedirectsAreFollowedUpToTen) {
    view->loadUrl(at("/hop/10"));
    ASSERT_TRUE(pumpUntilEvent("complete"));
    EXPECT_EQ(view->location(), at("/hop/0"));
    // One "changing" for each address on the way: /hop/10 down to /hop/0 is ten redirects and
    // eleven addresses.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("changing", 0) == 0; }),
              11);
    events.clear();
    view->loadUrl(at("/hop/11"));
    ASSERT_TRUE(pumpUntilEvent("error"));
    EXPECT_NE(events.back().find("more than 10 redirects"), std::string::npos) << events.back();
    // That one is from the /hop/10 load; the chain that was too long added nothing.
    EXPECT_EQ(browser.opened().size(), 1u) << "only the first page was opened";
}

// What is not a loadable web page is a load error; nothing of it reaches the browser.
TEST_F(WebViewTest, WhatCannotLoadIsALoadErrorAndNeverOpened) {
    struct Case {
        std::string address;
        const char* why;
    };
    // Each why is a piece of the expected error text. The two addresses with a token use a host
    // name that cannot resolve, yet must fail for the credential and not for the lookup. A scheme
    // refused in a redirect (/to-ftp) has its own wording, apart from one passed to loadUrl
    // directly.
    const Case cases[] = {
        {"javascript:alert(1)", "only http and https"},
        {"file:///etc/passwd", "only http and https"},
        {"orvanta://brower?vsfriend=123456", "only http and https"},
        {"http://example.invalid/logout.php?next=x&access_token=T", "credential over plain HTTP"},
        {"http://example.invalid/cb#access_token=T", "credential over plain HTTP"},
        {at("/big"), "larger than 1 MiB"},
        {at("/missing"), "HTTP 404"},
        {at("/to-ftp"), "other than a web page"},
        {"http://127.0.0.1:1/nothing", "load error"},
    };
    for (const auto& c : cases) {
        events.clear();
        view->loadUrl(c.address);
        ASSERT_TRUE(pumpUntilEvent("error")) << c.address;
        EXPECT_NE(events.back().find(c.why), std::string::npos) << c.address << ": " << events.back();
        // A failed load must not leave a listener open.
        EXPECT_EQ(view->returnPort(), 0) << c.address;
    }
    EXPECT_TRUE(browser.opened().empty());
    // "=T" is how the token value ends both credential addresses, in the query and in the
    // fragment, so one search covers both.
    for (const auto& line : logs) EXPECT_EQ(line.find("=T"), std::string::npos) << line;
    events.clear();
    // The same view is used again after nine failures: an error must leave it able to load the
    // next page.
    view->loadUrl(at("/fits"));
    ASSERT_TRUE(pumpUntilEvent("complete")) << "exactly 1 MiB still loads";
}

TEST_F(WebViewTest, AReturnWithoutTheStateIsRefusedAndEndsTheWait) {
    view->loadUrl(at("/dialog?type=user_agent&redirect_uri=") +
                  WebAddress::encode("http://127.0.0.1:8080/x"));
    ASSERT_TRUE(pumpUntilEvent("complete"));
    const int returnPort = view->returnPort();
    ASSERT_GT(returnPort, 0);
    events.clear();
    // The port is right but the state in the path is not the one the view made. The request gets a
    // 400, and the wait ends with an error instead of staying open for another try.
    auto forged = std::async(std::launch::async, [&] {
        return browser.get("http://127.0.0.1:" + std::to_string(returnPort) + "/r/0000?access_token=forged");
    });
    ASSERT_TRUE(pumpUntilEvent("error"));
    EXPECT_EQ(forged.get().status, 400);
    EXPECT_NE(events.back().find("expected state"), std::string::npos);
    EXPECT_EQ(view->returnPort(), 0);
    // The rejected token must not slip out through the error text or any other event.
    for (const auto& e : events) EXPECT_EQ(e.find("forged"), std::string::npos) << e;
}

TEST_F(WebViewTest, TheBrowserHasFiveMinutesToComeBack) {
    view->loadUrl(at("/dialog?type=user_agent&redirect_uri=") +
                  WebAddress::encode("http://127.0.0.1:8080/x"));
    ASSERT_TRUE(pumpUntilEvent("complete"));
    const std::string listener = param("redirect_uri");
    events.clear();
    // One millisecond short of the limit nothing may happen and the listener must still be open;
    // the single millisecond added below completes the wait and has to end it.
    clock->advance(DesktopWebView::kReturnWaitMs - 1);
    pumpFrames(3);
    EXPECT_TRUE(events.empty());
    EXPECT_GT(view->returnPort(), 0);
    clock->advance(1);
    ASSERT_TRUE(pumpUntilEvent("error"));
    EXPECT_NE(events.back().find("5 minutes"), std::string::npos);
    EXPECT_EQ(browser.get(listener + "?access_token=late").status, 0) << "closed";
}

TEST_F(WebViewTest, APageThatNeverAnswersIsALoadErrorAfterThirtySeconds) {
    view->loadUrl(at("/slow"));
    // Lets the load get under way first, so that the jump in time falls while it is waiting for
    // its answer.
    pumpFrames(5);
    clock->advance(DesktopWebView::kPageTimeoutMs);
    ASSERT_TRUE(pumpUntilEvent("error"));
    EXPECT_NE(events.back().find("30 s"), std::string::npos);
    // Now the site does answer, too late. The extra frames give that answer the chance to be
    // reported, and the count of one error shows that it was dropped.
    release = true;
    pumpFrames(20);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("error", 0) == 0; }),
              1);
}

TEST_F(WebViewTest, NothingIsReportedAfterDispose) {
    view->loadUrl(at("/dialog?type=user_agent&redirect_uri=") +
                  WebAddress::encode("http://127.0.0.1:8080/x"));
    ASSERT_TRUE(pumpUntilEvent("complete"));
    const std::string listener = param("redirect_uri");
    events.clear();
    view->dispose();
    EXPECT_EQ(view->returnPort(), 0);
    EXPECT_EQ(browser.get(listener + "?access_token=x").status, 0);
    // A load asked for after dispose is ignored as well: it brings neither a page event nor an
    // error.
    view->loadUrl(at("/page"));
    pumpFrames(20);
    EXPECT_TRUE(events.empty());
}

// The owner may let the view go from inside its own event.
TEST_F(WebViewTest, AHandlerMayDestroyTheView) {
    // Replaces the fixture's listener; handlers that are not needed may be null. The view is
    // destroyed in the second of the three events, so a "complete" in the list would mean that it
    // went on reporting after its own destruction.
    view->setListener({nullptr, [this](const std::string&) { view.reset(); },
                       [this] { events.push_back("complete"); }, nullptr});
    view->loadUrl(at("/page"));
    ASSERT_TRUE(pumpUntil([&] { return view == nullptr; }));
    pumpFrames(5);
    EXPECT_TRUE(events.empty());
}

TEST_F(WebViewTest, ABrowserThatRefusesThePageIsALoadError) {
    // The page itself loads; only the handing over to the browser fails, and that must still end
    // in an error event.
    browser.accept = false;
    view->loadUrl(at("/page"));
    ASSERT_TRUE(pumpUntilEvent("error"));
    EXPECT_NE(events.back().find("no browser"), std::string::npos);
}

}  // namespace
