/*
 * Checks how the arguments an app was opened with become a record of what to do: a request type
 * plus friend ids, a trick id or a review id. The arguments are a link and, in the Android cases,
 * an action as the second entry. The link's scheme, host and query decide what is read. Social
 * links may also need an access token, so processOpenParams can report needLogin and start a fetch
 * whose answer later triggers the callback. Env stands in for the token store and the fetch, and
 * counts callbacks and errors.
 */
#include <gtest/gtest.h>

#include "billiard/model/OpenParamsUtils.h"

using namespace billiard;

namespace {

using Ids = std::optional<std::vector<std::string>>;

// The callbacks capture this, so an Env must stay alive and in place until any fetch it holds has
// been answered.
struct Env {
    std::optional<std::string> storedToken;
    bool loginWaits = false;
    std::vector<std::function<void(const std::optional<std::string>&)>> fetches;
    std::vector<std::string> errors;
    int callbacks = 0;

    OpenParamsUtils::Services services() {
        OpenParamsUtils::Services s;
        s.hasAccessToken = [this] { return storedToken.has_value(); };
        s.setAccessToken = [this](const std::optional<std::string>& t) { storedToken = t; };
        // The answer is held back, not given at once. A test plays the server by calling
        // fetches[0] itself, which lets it look at the state before and after.
        s.fetchAccessToken = [this](std::function<void(const std::optional<std::string>&)> done) {
            fetches.push_back(std::move(done));
        };
        s.loginAwaitsToken = [this] { return loginWaits; };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        return s;
    }
    ProcessOpenParamsVo run(bool ios, std::vector<std::string> args,
                            std::optional<std::string> reason = "invoke") {
        // The id "4242" has to agree with the "fb4242" scheme and the
        // "com.facebook.application.4242" action used in the tests, and the two hosts with their
        // links.
        OpenParamsUtils::Settings settings{"4242", "site.test", "social.test", ios};
        return OpenParamsUtils::processOpenParams(
            args, reason, [this] { ++callbacks; }, settings, services());
    }
};

// The parameters sit after '#', in the fragment, and not in the query. A link without that mark is
// tested as malformed further down.
std::string iosSocial(const std::string& fragment) {
    return "fb4242://authorize/#" + fragment;
}

}  // namespace

TEST(OpenParamsUtils, GameUrlSchemeOnIos) {
    struct Case {
        const char* link;
        Ids ids;
        std::optional<std::string> trick, review;
    };
    // A friend code of six characters is taken, while the five of "AB12C" are dropped without
    // spoiling the trickshot beside it. Values are percent-decoded, so "a%20b" becomes "a b".
    std::vector<Case> cases = {
        {"orvanta://brower?vsfriend=AB12CD", std::vector<std::string>{"AB12CD"}, std::nullopt, std::nullopt},
        {"orvanta://brower?vsfriend=AB12C&trickshot=77", std::nullopt, "77", std::nullopt},
        {"orvanta://brower?review=901", std::nullopt, std::nullopt, "901"},
        {"orvanta://brower?trickshot=a%20b", std::nullopt, "a b", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        Env env;
        auto r = env.run(true, {c.link});
        ASSERT_TRUE(r.openAppParamsVo);
        EXPECT_FALSE(r.needLogin);
        EXPECT_EQ(r.openAppParamsVo->requestType, OpenParamsUtils::REQUEST_TYPE_BROWSER);
        EXPECT_EQ(r.openAppParamsVo->requestIds, c.ids);
        EXPECT_EQ(r.openAppParamsVo->trickId, c.trick);
        EXPECT_EQ(r.openAppParamsVo->reviewId, c.review);
        // The record keeps the link exactly as it came, escapes included, even though the ids
        // taken from it are decoded.
        EXPECT_EQ(r.openAppParamsVo->url, c.link);
        EXPECT_EQ(r.openAppParamsVo->reason, "invoke");
    }
}

TEST(OpenParamsUtils, GameSitePageOnAndroid) {
    Env env;
    auto r = env.run(false, {"https://www.site.test/ad.html?trickshot=15", ""});
    EXPECT_EQ(r.openAppParamsVo->requestType, 2);
    EXPECT_EQ(r.openAppParamsVo->trickId, "15");

    // the page must be on the site's host, not merely mention it
    for (const char* link :
         {"https://evil.test/site.test/ad.html?trickshot=15",
          "https://site.test.evil.test/ad.html?trickshot=15", "https://notsite.test/ad.html?trickshot=15",
          "https://site.test@evil.test/ad.html?trickshot=15"}) {
        SCOPED_TRACE(link);
        Env e;
        auto bad = e.run(false, {link, ""});
        // A page on another host is treated as an unknown link: type -1, with its trickshot left
        // unread.
        EXPECT_EQ(bad.openAppParamsVo->requestType, -1);
        EXPECT_FALSE(bad.openAppParamsVo->trickId);
    }
}

TEST(OpenParamsUtils, SocialActionOnAndroidFetchesATokenWhenNoneIsStored) {
    Env env;
    auto r = env.run(
        false, {"https://m.social.test/app?request_ids=111%2C222&x=1", "com.facebook.application.4242"});
    EXPECT_EQ(r.openAppParamsVo->requestType, 1);
    // The escape %2C is decoded to a comma before the list is split, so "111%2C222" gives two ids.
    // The unrelated x=1 is ignored.
    EXPECT_EQ(r.openAppParamsVo->requestIds, (std::vector<std::string>{"111", "222"}));
    EXPECT_TRUE(r.needLogin);
    ASSERT_EQ(env.fetches.size(), 1u);
    EXPECT_EQ(env.callbacks, 0);  // only after the answer
    // Answering the fetch stores the token and then lets the caller continue, so the callback
    // count goes from 0 to 1.
    env.fetches[0](std::string("T1"));
    EXPECT_EQ(env.storedToken, "T1");
    EXPECT_EQ(env.callbacks, 1);

    // With a token already stored, the same kind of link needs no log-in and starts no fetch.
    Env withToken;
    withToken.storedToken = "OLD";
    auto r2 =
        withToken.run(false, {"https://social.test/app?request_ids=5", "com.facebook.application.4242"});
    EXPECT_FALSE(r2.needLogin);
    EXPECT_TRUE(withToken.fetches.empty());
}

TEST(OpenParamsUtils, RequestIdsOnlyFromTrustedHosts) {
    for (const char* link :
         {"https://other.test/app?request_ids=1,2", "https://evilsocial.test/app?request_ids=1,2",
          "https://social.test.evil/app?request_ids=1,2"}) {
        SCOPED_TRACE(link);
        Env env;
        auto r = env.run(false, {link, "com.facebook.application.4242"});
        // The action alone sets type 1, while the host decides whether ids are read. Without
        // accepted ids there is nothing to log in for, so no fetch starts either.
        EXPECT_EQ(r.openAppParamsVo->requestType, 1);
        EXPECT_FALSE(r.openAppParamsVo->requestIds);
        EXPECT_FALSE(r.needLogin);
        EXPECT_TRUE(env.fetches.empty());
    }
}

TEST(OpenParamsUtils, IosSocialLinkTokenIsTakenOnlyWhileALogInWaitsForIt) {
    std::string link = iosSocial("access_token=LINKTOKEN&target_url=" +
                                 std::string("https%3A%2F%2Fsocial.test%2Fapp%3Frequest_ids%3D7%2C8"));
    Env waiting;
    waiting.loginWaits = true;
    auto r = waiting.run(true, {link});
    EXPECT_EQ(waiting.storedToken, "LINKTOKEN");
    EXPECT_FALSE(r.needLogin);
    EXPECT_EQ(r.openAppParamsVo->requestIds, (std::vector<std::string>{"7", "8"}));

    // nothing asked for a token: the link's is ignored and a proper fetch is made
    Env idle;
    // The same link, but with loginWaits false. The fetch is left unanswered, so the token store
    // must still be empty.
    auto r2 = idle.run(true, {link});
    EXPECT_FALSE(idle.storedToken);
    EXPECT_TRUE(r2.needLogin);
    EXPECT_EQ(idle.fetches.size(), 1u);
}

TEST(OpenParamsUtils, IosSocialLinkToTheOpenLinkPage) {
    struct Case {
        const char* query;
        Ids ids;
        std::optional<std::string> trick, review;
    };
    // The first letter of the query selects the field: v for a friend code, t for a trick, r for a
    // review. "vQW12E" has five characters after the v, one too few, so nothing is set.
    std::vector<Case> cases = {
        {"vQW12ER", std::vector<std::string>{"QW12ER"}, std::nullopt, std::nullopt},
        {"t42", std::nullopt, "42", std::nullopt},
        {"vQW12E", std::nullopt, std::nullopt, std::nullopt},
        {"r901", std::nullopt, std::nullopt, "901"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        Env env;
        auto r = env.run(
            true, {iosSocial("target_url=https%3A%2F%2Fsite.test%2Foa.html%3F" + std::string(c.query))});
        EXPECT_EQ(r.openAppParamsVo->requestType, 1);
        EXPECT_EQ(r.openAppParamsVo->requestIds, c.ids);
        EXPECT_EQ(r.openAppParamsVo->trickId, c.trick);
        EXPECT_EQ(r.openAppParamsVo->reviewId, c.review);
        // These pages need no token, so the log-in stays off even though none is stored.
        EXPECT_FALSE(r.needLogin);
    }
    Env off;
    // Here site.test is merely a folder in the path of another host, so "t42" must not be read.
    auto r = off.run(true, {iosSocial("target_url=https%3A%2F%2Fevil.test%2Fsite.test%2Foa.html%3Ft42")});
    EXPECT_FALSE(r.openAppParamsVo->trickId);
}

// Two ways to be malformed: no '#' at all, or a fragment without target_url. Both still give a
// record of type 1 and log exactly one error.
TEST(OpenParamsUtils, MalformedSocialLinksStopWithALoggedError) {
    Env noHash;
    auto r = noHash.run(true, {"fb4242://authorize/?x=1"});
    EXPECT_EQ(r.openAppParamsVo->requestType, 1);
    EXPECT_FALSE(r.openAppParamsVo->requestIds);
    EXPECT_EQ(noHash.errors.size(), 1u);

    Env noTarget;
    auto r2 = noTarget.run(true, {iosSocial("a=1")});
    EXPECT_EQ(r2.openAppParamsVo->requestType, 1);
    EXPECT_EQ(noTarget.errors.size(), 1u);
}

TEST(OpenParamsUtils, NoArgumentsOrNoReasonGiveNoRecord) {
    Env env;
    OpenParamsUtils::Settings s{"4242", "site.test", "social.test", false};
    // Called directly because run() always passes a list, and an absent list has to be covered as
    // well as the empty one below.
    auto none = OpenParamsUtils::processOpenParams(
        std::nullopt, std::string("r"), [&] { ++env.callbacks; }, s, env.services());
    EXPECT_FALSE(none.openAppParamsVo);
    EXPECT_FALSE(env.run(false, {}).openAppParamsVo);
    // A usable link is not enough: without a reason there is no record, no log-in and no callback.
    auto noReason = env.run(false, {"orvanta://brower?review=1"}, std::nullopt);
    EXPECT_FALSE(noReason.openAppParamsVo);
    EXPECT_FALSE(noReason.needLogin);
    EXPECT_EQ(env.callbacks, 0);

    // An unknown link with a reason does give a record. Its type is -1 and its action id is the
    // second argument.
    auto other = env.run(false, {"https://anything.test/x", "act"});
    ASSERT_TRUE(other.openAppParamsVo);
    EXPECT_EQ(other.openAppParamsVo->requestType, -1);
    EXPECT_EQ(other.openAppParamsVo->actionId, "act");
}

TEST(OpenParamsUtils, UrlParts) {
    // The host comes back in lower case and without its port, so later comparisons can be exact.
    EXPECT_EQ(OpenParamsUtils::hostOf("HTTPS://WWW.Site.Test:8080/a?b#c"), "www.site.test");
    // credentials in an address only serve to disguise its host: no trusted host
    EXPECT_EQ(OpenParamsUtils::hostOf("https://social.test@evil.test/app"), "");
    EXPECT_EQ(OpenParamsUtils::hostOf("https://[::1]/app"), "");
    EXPECT_EQ(OpenParamsUtils::hostOf("no scheme"), "");
    // the host a browser would go to, or none
    EXPECT_EQ(OpenParamsUtils::hostOf("https://evil.test\\@social.test/app"), "evil.test");
    // An escape inside the host makes it invalid instead of being decoded. The control character
    // on the next line has the same effect.
    EXPECT_EQ(OpenParamsUtils::hostOf("https://social.test%2eevil.test/app"), "");
    EXPECT_EQ(OpenParamsUtils::hostOf("https://social.test\x01/app"), "");
    EXPECT_EQ(OpenParamsUtils::pathOf("https://h/oa.html?x"), "/oa.html");
    // An address whose query follows the host directly has an empty path, not "/".
    EXPECT_EQ(OpenParamsUtils::pathOf("https://h?x"), "");
    // Five pieces give five pairs, since a name without '=' and a value without a name are both
    // kept. "%41+c" decodes to "A c", while "%G1" is no valid escape and stays as written.
    auto q = OpenParamsUtils::splitQuery("a=1&b=%41+c&flag&=v&bad=%G1");
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[1].second, "A c");
    EXPECT_EQ(q[2].first, "flag");
    EXPECT_EQ(q[4].second, "%G1");
    // A match needs the whole host or a dot before the suffix, so "xsite.test" fails. An empty
    // text on either side matches nothing, which keeps an unset host setting from accepting every
    // address.
    EXPECT_TRUE(OpenParamsUtils::hostMatches("a.b.site.test", "site.test"));
    EXPECT_FALSE(OpenParamsUtils::hostMatches("xsite.test", "site.test"));
    EXPECT_FALSE(OpenParamsUtils::hostMatches("", "site.test"));
    EXPECT_FALSE(OpenParamsUtils::hostMatches("site.test", ""));
}

// Checks the class name and field names the record has when turned into an AMF object.
TEST(OpenParamsUtils, TheRecordTravelsUnderItsAliasWithItsFieldNames) {
    OpenAppParamsVo vo;
    vo.url = "u";
    vo.requestType = 2;
    vo.requestIds = std::vector<std::string>{"AB12CD"};
    vo.reviewId = "9";
    auto v = vo.toAmf();
    const auto& o = *v.asObject();
    EXPECT_EQ(o.className, "zdv.billards.vo.OpenAppParamsVo");
    EXPECT_EQ(o.get("requestType")->asInt(), 2);
    EXPECT_EQ(o.get("requestIds")->asArray()->dense.at(0).asString(), "AB12CD");
    // An unset optional is written as a null field and not left out, so get() still finds it.
    EXPECT_TRUE(o.get("trickId")->isNull());
    EXPECT_EQ(o.get("reviewId")->asString(), "9");
}
