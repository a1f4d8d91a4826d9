/*
 * Exercises the static ExternalUtils bridge in both directions: calls the game makes into a host
 * page, and callbacks through which the page hands back JSON answers. Plain tests cover a missing
 * page and one that throws. The Bridge fixture installs a recording page and services that append
 * to its vectors, so a test plays an answer with answer() and then reads what reached the game.
 * The bridge and the log sink are shared by the whole process, so the page must be set before the
 * callbacks are registered, and both must be undone before the next test.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/S.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/utils/ExternalUtils.h"
#include "platform/sdk/RecordingHostPage.h"

using billiard::ExternalUtils;
using json = nlohmann::json;

namespace {

// Resets the bridge at the end of the scope, even when an ASSERT returns early, because the page
// it points to lives on the test's stack. Declare the guard after the page: destruction runs in
// reverse order, so reset() then runs while the page still exists.
struct PageGuard {
    explicit PageGuard(platform::HostPage* p) { ExternalUtils::setHostPage(p); }
    ~PageGuard() { ExternalUtils::reset(); }
};

TEST(ExternalUtils, FallBackCallsReachThePageWithoutArguments) {
    platform::RecordingHostPage page;
    PageGuard guard(&page);
    ExternalUtils::backToV1CauseError();
    ExternalUtils::backToV1CauseSoftware();
    EXPECT_EQ(page.functionNames(),
              (std::vector<std::string>{"backToV1CauseError", "backToV1CauseSoftware"}));
    // "Without arguments" means an empty JSON array, not null. The two compare unequal, so this
    // line tells them apart.
    for (const auto& c : page.calls()) EXPECT_EQ(c.args, nlohmann::json::array()) << c.function;
}

TEST(ExternalUtils, WithoutAPageNothingHappens) {
    PageGuard guard(nullptr);
    EXPECT_EQ(ExternalUtils::hostPage(), nullptr);
    ExternalUtils::backToV1CauseError();
    ExternalUtils::backToV1CauseSoftware();
    // The getters have two forms of "nothing" when there is no page: an optional without a value
    // for the request ids, and an empty text for the friend.
    EXPECT_FALSE(ExternalUtils::getRequestIds());
    EXPECT_EQ(ExternalUtils::getVsFriend(), "");
}

TEST(ExternalUtils, AFailingPageIsLoggedNotThrown) {
    // Both entry points throw, so the test covers an ordinary call as well as the registration of
    // callbacks.
    struct Broken final : platform::HostPage {
        nlohmann::json call(const std::string&, const nlohmann::json&) override {
            throw std::runtime_error("page gone");
        }
        void addCallback(const std::string&, Callback) override { throw std::runtime_error("no callbacks"); }
    } page;
    PageGuard guard(&page);
    std::vector<std::string> errors;
    // The sink refers to the local vector, so it has to be removed before that vector goes out of
    // scope. It keeps lines of any level, which means an unexpected extra line would also change
    // the count below.
    billiard::ModelLog::setSink(
        [&](billiard::ModelLog::Level, const std::string& l) { errors.push_back(l); });
    EXPECT_NO_THROW(ExternalUtils::backToV1CauseError());
    EXPECT_NO_THROW(ExternalUtils::regExternal());
    EXPECT_TRUE(ExternalUtils::registered()) << "a failed registration is not tried again";
    billiard::ModelLog::setSink(nullptr);
    // One line for the failed call and one for the whole registration, not one for each callback
    // that could not be added.
    EXPECT_EQ(errors.size(), 2u);
}

// The bridge with every service recorded: the page's answers as the game sees them.
class Bridge : public ::testing::Test {
  protected:
    billiard::ConfigTables tables;  // this test's texts and settings
    // The page comes before regExternal(), which adds its callbacks to the page that is set at
    // that moment. The service lambdas capture this fixture, so they must not outlive it.
    void SetUp() override {
        ExternalUtils::setHostPage(&page);
        ExternalUtils::Services s;
        s.setFacebookAccessToken = [this](const std::string& t) { tokens.push_back(t); };
        // A plain invite is stored with an empty vf, so both kinds of invite share one vector and
        // that field tells them apart.
        s.startInviteUsers = [this](const std::string& r, const std::vector<std::string>& to) {
            invites.push_back({r, "", to});
        };
        s.startPlayGameInviteFacebookUsers = [this](const std::string& r, const std::string& vf,
                                                    const std::vector<std::string>& to) {
            invites.push_back({r, vf, to});
        };
        s.processFacebookFriends = [this](const json& f) { friends.push_back(f); };
        // The body stays in its std::any, so a test can check its exact type and also whether
        // there is a body at all.
        s.send = [this](const std::string& n, std::any body) { sent.push_back({n, std::move(body)}); };
        s.showLoginStateDialog = [this](const std::string& text, const std::string& bt) {
            dialogs.push_back({text, bt});
        };
        s.unShowSystemInfo = [this] { ++closes; };
        // A fixed clock lets the feed test compare the post date exactly.
        s.nowMs = [] { return 1234.0; };
        ExternalUtils::setServices(s);
        ExternalUtils::regExternal();
        // Only errors are kept, so tests that count log lines are not disturbed by lines of other
        // levels.
        billiard::ModelLog::setSink([this](billiard::ModelLog::Level l, const std::string& line) {
            if (l == billiard::ModelLog::Level::Error) errors.push_back(line);
        });
        // Asking for the currency and buying diamonds reach the page only while this flag is on.
        // The tests for those two turn it off again to see the calls stop.
        billiard::CC::setIsPcVer(true);
    }
    // The sink and the services hold lambdas that capture this fixture, so both have to go before
    // gtest destroys it.
    void TearDown() override {
        billiard::ModelLog::setSink(nullptr);
        ExternalUtils::reset();
    }
    // Keeps the sending order and leaves out the bodies, for tests where only the names matter.
    std::vector<std::string> sentNames() const {
        std::vector<std::string> n;
        for (const auto& s : sent) n.push_back(s.first);
        return n;
    }
    // Plays the page's part. The JSON is the whole argument list, normally an array with one entry
    // per argument; null stands for no list at all.
    bool answer(const std::string& callback, const json& args) { return page.invokeCallback(callback, args); }

    struct Invite {
        std::string request, vf;
        std::vector<std::string> to;
    };
    platform::RecordingHostPage page;
    std::vector<std::string> tokens, errors;
    std::vector<Invite> invites;
    std::vector<json> friends;
    std::vector<std::pair<std::string, std::any>> sent;
    std::vector<std::pair<std::string, std::string>> dialogs;
    // unShowSystemInfo passes nothing that could be recorded, so its calls are only counted.
    int closes = 0;
};

TEST_F(Bridge, RegExternalRegistersTheSevenCallbacksOnce) {
    for (const char* name : {"inviteCallBack", "inviteStartGameCallBack", "fbLoginCB", "checkLoginStateCB",
                             "postFeedCallBack", "getUserCurrencyCallBack", "getFriendsCallBack"})
        EXPECT_TRUE(page.hasCallback(name)) << name;
    // This one is not registered up front: buyDiamondsAtFacebook adds it together with the handler
    // its caller passes.
    EXPECT_FALSE(page.hasCallback("buyDiamondsCallBack"));
    // A second registration changes nothing: a page callback replaced by the page stays.
    page.addCallback("fbLoginCB", [](const json&) {});
    ExternalUtils::regExternal();
    // The page's own handler ignores the token. Had the second regExternal() put the bridge's
    // handler back, "tok" would now be in tokens.
    answer("fbLoginCB", json::array({"tok"}));
    EXPECT_TRUE(tokens.empty());
}

// An answer has one of two outcomes, and each case checks both sides. Either the token is stored
// and CANVAS_WEB_LOGIN is sent with no dialog, or one dialog appears and nothing is stored or
// sent. Only "not_authorized" brings the authorisation texts; the other refused answers here,
// including a connected state with an unusable token, bring the log-in texts.
TEST_F(Bridge, TheLogInStateAnswer) {
    // The oversized token is kMaxTokenBytes + 1 plain letters, one past the limit, so its length
    // is the only reason to refuse it.
    const struct {
        const char* name;
        json args;
        bool logsIn;
        std::string text, button;
    } cases[] = {
        {"connected with a token", json::array({"connected", "EAAtoken1"}), true, "", ""},
        {"connected with an empty token", json::array({"connected", ""}), false,
         billiard::S::needLoginToFacebook(), billiard::S::btLogin()},
        {"connected without a token", json::array({"connected", nullptr}), false,
         billiard::S::needLoginToFacebook(), billiard::S::btLogin()},
        {"not authorised", json::array({"not_authorized", nullptr}), false, billiard::S::needFacebookAuth(),
         billiard::S::btAuth()},
        {"unknown", json::array({"unknown"}), false, billiard::S::needLoginToFacebook(),
         billiard::S::btLogin()},
        {"no arguments", nullptr, false, billiard::S::needLoginToFacebook(), billiard::S::btLogin()},
        {"a token with a blank", json::array({"connected", "EAA token"}), false,
         billiard::S::needLoginToFacebook(), billiard::S::btLogin()},
        {"an oversized token",
         json::array({"connected", std::string(ExternalUtils::kMaxTokenBytes + 1, 'a')}), false,
         billiard::S::needLoginToFacebook(), billiard::S::btLogin()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous one recorded has to go first.
        tokens.clear();
        sent.clear();
        dialogs.clear();
        ASSERT_TRUE(answer("checkLoginStateCB", c.args));
        if (c.logsIn) {
            EXPECT_EQ(tokens, std::vector<std::string>{"EAAtoken1"});
            EXPECT_EQ(sentNames(), std::vector<std::string>{"CANVAS_WEB_LOGIN"});
            EXPECT_TRUE(dialogs.empty());
        } else {
            EXPECT_TRUE(tokens.empty());
            EXPECT_TRUE(sent.empty());
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0], std::make_pair(c.text, c.button));
        }
    }
}

TEST_F(Bridge, TheLogInAnswerStoresTheTokenLogsInAndClosesTheDialog) {
    // Here the token is the first argument; in checkLoginStateCB it is the second, after the state
    // word.
    answer("fbLoginCB", json::array({"EAAtoken2"}));
    EXPECT_EQ(tokens, std::vector<std::string>{"EAAtoken2"});
    EXPECT_EQ(sentNames(), std::vector<std::string>{"CANVAS_WEB_LOGIN"});
    EXPECT_EQ(closes, 1);
    // The records are not cleared in this loop. The single token and single close left by the
    // accepted answer above show that null, an empty list, a number and a token with a line break
    // add nothing.
    for (const json& declined : {json::array({nullptr}), json::array(), json::array({42}),
                                 json::array({std::string("bad\ntoken")})}) {
        SCOPED_TRACE(declined.dump());
        answer("fbLoginCB", declined);
    }
    EXPECT_EQ(tokens.size(), 1u) << "a declined or odd answer stores nothing";
    EXPECT_EQ(closes, 1) << "and the dialog stays for another try";
    // "bad" is the part of the token before its line break, so a line that quoted the token only
    // up to the break would be found too.
    for (const auto& e : errors) EXPECT_EQ(e.find("bad"), std::string::npos) << "no token in a log line";
}

TEST_F(Bridge, InvitesPostOnlyAnswersWithARequestAndInvitedIds) {
    ExternalUtils::openInviteDialog();
    ASSERT_EQ(page.calls().size(), 1u);
    EXPECT_EQ(page.calls()[0].function, "sendInvite");
    EXPECT_EQ(page.calls()[0].args, json::array({billiard::S::inviteTitle(), billiard::S::inviteMessage()}));
    const json answers[] = {
        json::array({{{"request", "77"}, {"to", json::array()}}}),       // nobody invited
        json::array({{{"to", json::array({"100001"})}}}),                // no request
        json::array({{{"request", "77"}}}),                              // no list
        json::array({nullptr}),                                          // the page closed
        json::array({{{"request", "7x"}, {"to", json::array({"1"})}}}),  // not an id
        json::array({{{"request", "77"}, {"to", json::array({"1", "two"})}}}),
    };
    // An invite is taken whole or not at all. In the last answer "1" is a usable id, but "two"
    // beside it voids the invite, so no shortened list is posted.
    for (const auto& a : answers) answer("inviteCallBack", a);
    EXPECT_TRUE(invites.empty());
    // Ids may arrive as text or as numbers and leave as text: the number 100002 becomes "100002".
    answer("inviteCallBack", json::array({{{"request", "77"}, {"to", json::array({"100001", 100002})}}}));
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].request, "77");
    EXPECT_EQ(invites[0].to, (std::vector<std::string>{"100001", "100002"}));
}

TEST_F(Bridge, AGameInviteAnswerCarriesTheLastKeptRequestIdOnce) {
    // Only one request id is kept, so the second dialog replaces "vf-1" with "vf-2", and the next
    // usable answer is posted with the latter.
    ExternalUtils::openStartGameInviteDialog("vf-1");
    ExternalUtils::openStartGameInviteDialog("vf-2");
    EXPECT_EQ(page.count("sendStartGameInvite"), 2u);
    // The page gets only a title and a message, never the request id, which is why the bridge has
    // to remember it until the answer comes.
    EXPECT_EQ(page.calls()[0].args,
              json::array({billiard::S::inviteGameTitle(), billiard::S::inviteGameMessage()}));
    // An empty answer keeps the id for the next one.
    answer("inviteStartGameCallBack", json::array({{{"request", "5"}, {"to", json::array()}}}));
    EXPECT_EQ(ExternalUtils::keptVsFriendRequestId(), std::optional<std::string>("vf-2"));
    answer("inviteStartGameCallBack", json::array({{{"request", "5"}, {"to", json::array({"100003"})}}}));
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].request, "5");
    EXPECT_EQ(invites[0].vf, "vf-2");
    EXPECT_EQ(invites[0].to, std::vector<std::string>{"100003"});
    EXPECT_FALSE(ExternalUtils::keptVsFriendRequestId()) << "forgotten after the post";
}

TEST_F(Bridge, AFeedPassesSixArgumentsAndItsAnswerBecomesTheFeedRecord) {
    ExternalUtils::postFeed("2", "name", "http://site/ad.html", "text", "http://site/p.png", "cap",
                            "actions");
    ASSERT_EQ(page.calls().size(), 1u);
    EXPECT_EQ(page.calls()[0].function, "postFeed");
    // postFeed takes seven arguments, but the last one, "actions", is not passed on to the page.
    EXPECT_EQ(page.calls()[0].args,
              json::array({"2", "name", "http://site/ad.html", "text", "http://site/p.png", "cap"}));

    // The answer starts with the feed id the game passed to postFeed, followed by the page's
    // result object. The record needs both.
    answer("postFeedCallBack", json::array({"2", {{"post_id", "100001_42"}}}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "FEED_CALL_BACK");
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // body fails the next check cleanly.
    auto* vo = std::any_cast<billiard::ServerFeedVo>(&sent[0].second);
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->id, "2");
    EXPECT_EQ(vo->postId, "100001_42");
    EXPECT_EQ(vo->postDate, 1234.0);
    const json failed[] = {
        json::array({"2", json::object()}),                       // no post id
        json::array({"2", nullptr}),                              // no answer
        json::array({"2", {{"post_id", "<script>"}}}),            // not a post id
        json::array({nullptr, {{"post_id", "1_2"}}}),             // no feed id
        json::array({"2", {{"post_id", std::string(65, '1')}}}),  // too long
    };
    for (const auto& f : failed) {
        SCOPED_TRACE(f.dump());
        sent.clear();
        answer("postFeedCallBack", f);
        // A failed post is still announced under the same name. A receiver therefore has to test
        // for a body before casting it.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, "FEED_CALL_BACK");
        EXPECT_FALSE(sent[0].second.has_value()) << "a failed post has no body";
    }
}

TEST_F(Bridge, TheCurrencyIsSetOnlyFromACompleteAnswer) {
    // Code and rate are accepted together or not at all: "euro!" spoils a good rate of 0.9, and a
    // rate of -1 spoils a good "EUR".
    const json incomplete[] = {
        json::array({{{"currency", {{"user_currency", "EUR"}}}}}),
        json::array({{{"currency", {{"usd_exchange_inverse", 0.9}}}}}),
        json::array({{{"currency", {{"user_currency", "euro!"}, {"usd_exchange_inverse", 0.9}}}}}),
        json::array({{{"currency", {{"user_currency", "EUR"}, {"usd_exchange_inverse", -1}}}}}),
        json::array({nullptr}),
    };
    for (const auto& a : incomplete) answer("getUserCurrencyCallBack", a);
    EXPECT_EQ(billiard::CC::FACEBOOK_CURRENCY(), "") << "the next lobby showing asks again";
    answer("getUserCurrencyCallBack",
           json::array({{{"currency", {{"user_currency", "EUR"}, {"usd_exchange_inverse", 0.92}}}}}));
    EXPECT_EQ(billiard::CC::FACEBOOK_CURRENCY(), "EUR");
    EXPECT_DOUBLE_EQ(billiard::CC::FACEBOOK_EXCHANGE(), 0.92);
    // The flag is read at the time of the call, so turning it off after the registration is enough
    // to stop the request.
    billiard::CC::setIsPcVer(false);
    page.clear();
    ExternalUtils::getFacebookUserCurrency();
    EXPECT_TRUE(page.calls().empty()) << "asked in the PC edition only";
}

TEST_F(Bridge, TheFriendListIsCleanedAndBounded) {
    // Bad entries are dropped one at a time and the others kept, unlike an invite, where one bad
    // id voids everything. Of these seven, Alice and Carol remain, and Carol's numeric id becomes
    // text.
    json data = json::array({{{"id", "100001"}, {"name", "Alice"}},
                             {{"id", "100002"}},                                  // no name
                             {{"name", "Nobody"}},                                // no id
                             {{"id", "10x"}, {"name", "Odd"}},                    // not an id
                             {{"id", "100003"}, {"name", std::string(65, 'n')}},  // name too long
                             {{"id", "100004"}, {"name", "Bell\x07"}},            // control character
                             {{"id", 100005}, {"name", "Carol"}}});
    answer("getFriendsCallBack", json::array({{{"data", data}}}));
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["data"],
              json::array({{{"id", "100001"}, {"name", "Alice"}}, {{"id", "100005"}, {"name", "Carol"}}}));
    json many = json::array();
    // The ids run from 100000 to 105004, all different and usable, so only the limit can shorten
    // this list. It is cut, not refused.
    for (int i = 0; i < 5005; ++i) many.push_back({{"id", std::to_string(100000 + i)}, {"name", "f"}});
    answer("getFriendsCallBack", json::array({{{"data", many}}}));
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[1]["data"].size(), ExternalUtils::kMaxFriends);
    // An answer without a list does not reach the friends service at all, so it cannot pass for an
    // empty list.
    answer("getFriendsCallBack", json::array({"not a list"}));
    EXPECT_EQ(friends.size(), 2u);
}

TEST_F(Bridge, GettersReadThePageAndRequestIdsSplitAtCommas) {
    page.setAnswer("getRequestIds", "11,22");
    EXPECT_EQ(ExternalUtils::getRequestIds(), (std::vector<std::string>{"11", "22"}));
    // A null answer gives an optional without a value, which is not the same as an empty list of
    // ids.
    page.setAnswer("getRequestIds", nullptr);
    EXPECT_FALSE(ExternalUtils::getRequestIds());
    // The key has to match the page function's name letter for letter as the bridge calls it, in
    // this spelling.
    page.setAnswer("getVsFirend", "123456");
    EXPECT_EQ(ExternalUtils::getVsFriend(), "123456");
    // A numeric answer is turned into text, so the caller gets "42".
    page.setAnswer("getTrickId", 42);
    EXPECT_EQ(ExternalUtils::getTrickId(), "42");
}

TEST_F(Bridge, CallsByNameComeOnlyFromTheFixedTable) {
    // The table holds the bridge's own operation names, which differ from the page's:
    // facebookJSLogin ends in the page function fbLogin, and openStartGameInviteDialog in
    // sendStartGameInvite. The table also fixes how many arguments each name takes.
    EXPECT_TRUE(ExternalUtils::callByName("facebookJSLogin", {}));
    EXPECT_TRUE(ExternalUtils::callByName("openStartGameInviteDialog", {"vf-9"}));
    EXPECT_EQ(page.functionNames(), (std::vector<std::string>{"fbLogin", "sendStartGameInvite"}));
    EXPECT_EQ(ExternalUtils::keptVsFriendRequestId(), std::optional<std::string>("vf-9"));
    // Nothing is cleared on the page after this point, so the check behind the loop covers all the
    // refused calls together.
    page.clear();
    const struct {
        const char* name;
        std::vector<std::string> params;
    } refused[] = {
        {"fbLogin", {}},                        // a page function, not a bridge operation
        {"setHostPage", {}},                    // not callable from a dialog
        {"buyDiamondsAtFacebook", {"p", "r"}},  // needs a callback of its caller
        {"", {}},
        {"facebookJSLogin", {"extra"}},  // wrong number of arguments
        {"openStartGameInviteDialog", {}},
        {"postFeed", {"1", "2"}},
        {"checkLoginState\nrm -rf", {}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        errors.clear();
        EXPECT_FALSE(ExternalUtils::callByName(r.name, r.params));
        ASSERT_EQ(errors.size(), 1u) << "an unknown or malformed call is logged";
        // The last name contains a line break. Copied into the log as it is, it would spread one
        // entry over two lines.
        EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    }
    EXPECT_TRUE(page.calls().empty()) << "and changes nothing";
    // The list of names has to agree with what callByName accepts. This operation needs a handler,
    // which text parameters cannot carry.
    for (const auto& name : ExternalUtils::callableNames()) EXPECT_NE(name, "buyDiamondsAtFacebook");
}

TEST_F(Bridge, PerCallCallbacksAreRegisteredBeforeThePageIsCalled) {
    int paid = 0;
    // The caller's handler is registered as buyDiamondsCallBack, so the answer below reaches it
    // and raises paid to 1. It refers to a local variable, so the page must not answer after the
    // test has ended.
    ExternalUtils::buyDiamondsAtFacebook("d1", "req1", [&](const json&) { ++paid; });
    EXPECT_EQ(page.calls().back().function, "buyDiamonds");
    EXPECT_EQ(page.calls().back().args, json::array({"d1", "req1"}));
    answer("buyDiamondsCallBack", json::array({{{"status", "completed"}}}));
    EXPECT_EQ(paid, 1);
    billiard::CC::setIsPcVer(false);
    page.clear();
    ExternalUtils::buyDiamondsAtFacebook("d1", "req2", [&](const json&) { ++paid; });
    EXPECT_TRUE(page.calls().empty()) << "the PC edition only";
}

}  // namespace
