/*
 * Drives two sign-in and sharing wrappers over a recording context that stands in for the native
 * side. Calls go from the wrapper to the context, where the tests read their names and arguments,
 * and statuses played on the context come back through the wrapper to a listener. On that way the
 * wrapper may act on them: it keeps log lines to itself, and on iOS it puts the post id of a
 * return link into the next shared status. Tokens and ids from the native side are checked for
 * their form before a caller gets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "extensions/sso/QQAne.h"
#include "extensions/sso/Weibo.h"
#include "extensions/sso/WeiboEvent.h"
#include "platform/sdk/RecordingExtensionContext.h"

using namespace extensions;
using platform::RecordingExtensionContext;

namespace {

struct Status {
    std::string code, level;
    bool operator==(const Status&) const = default;
};

// One wrapper over a recording context, with the statuses it passes on and its log lines.
struct Rig {
    // The wrapper owns the context, so this pointer is good only while the wrapper lives. It stays
    // null when no context was made.
    RecordingExtensionContext* context = nullptr;
    std::vector<Status> statuses;
    std::vector<std::string> errors, traces;

    // The functions stored here capture this rig, so it must stay in place and outlive the
    // wrapper. That is why the tests declare the rig first.
    SsoAne::Options options(bool ios, bool supported = true, bool withContext = true) {
        SsoAne::Options o;
        if (withContext) {
            o.contexts = [this](const std::string& id) {
                auto c = std::make_unique<RecordingExtensionContext>(id);
                // The address is kept before the move, as the smart pointer is empty afterwards.
                context = c.get();
                return std::unique_ptr<platform::ExtensionContext>(std::move(c));
            };
        }
        o.supported = supported;
        o.ios = ios;
        o.trace = [this](const std::string& l) { traces.push_back(l); };
        o.error = [this](const std::string& l) { errors.push_back(l); };
        return o;
    }
    void listen(SsoAne& a) {
        a.setStatusListener([this](const std::string& c, const std::string& l) {
            statuses.push_back({c, l});
        });
    }
};

}  // namespace

TEST(SsoAne, PostIdOfAReturnLinkIsItsLastIdPairElseTheWholeLink) {
    struct Case {
        const char* link;
        const char* postId;
    };
    // Only a key that is exactly "id" counts, so "xid" does not. The value ends at a further "=",
    // which makes "id=7=8" give 7. An "id" with nothing after it still counts as found, so the
    // result is empty and not the whole link.
    const Case cases[] = {
        {"tencent1234://share?id=555&x=1", "555"},
        {"tencent1234://share?id=1&id=2", "2"},
        {"tencent1234://share?id=7=8", "7"},
        {"tencent1234://share?xid=3&name=a", "tencent1234://share?xid=3&name=a"},
        {"tencent1234://share", "tencent1234://share"},
        {"tencent1234://share?id=", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SsoAne::postIdOfLink(c.link), c.postId) << c.link;
}

TEST(SsoAne, OnIosTheServicesReturnLinkGivesTheNextSharedPostItsId) {
    Rig rig;
    QQAne qq(rig.options(true));
    rig.listen(qq);
    qq.init("1234");
    qq.onInvoke({"wb999://share?id=1"});  // another service's link
    EXPECT_EQ(rig.context->functions(), (std::vector<std::string>{"init"}))
        << "not handed to the native side";
    // The link is handed to the native side, and its post id is kept for the next shared status.
    qq.onInvoke({"tencent1234://share?id=555"});
    EXPECT_EQ(rig.context->functions().back(), "handleOpenURL");
    // On iOS the level text sent with a shared status is not passed on. The first status carries
    // 555 from the link, and the second is empty instead of falling back to "native level".
    rig.context->playStatus(WeiboEvent::SHARED_SUCCESS, "native level");
    rig.context->playStatus(WeiboEvent::SHARED_SUCCESS, "native level");
    EXPECT_EQ(rig.statuses, (std::vector<Status>{{"SHARED_SUCCESS", "555"}, {"SHARED_SUCCESS", ""}}))
        << "the key is used once";
}

TEST(SsoAne, OnAndroidStatusesPassUnchangedAndNativeLogLinesStayInTheLog) {
    Rig rig;
    Weibo weibo(rig.options(false));
    rig.listen(weibo);
    weibo.setLogEnabled(true);
    weibo.init("key1", "http://127.0.0.1/return", "all");
    weibo.onInvoke({"wbkey1://x?id=9"});  // links are an iOS matter
    // A logging status goes to the trace under the wrapper's name and does not reach the listener.
    rig.context->playStatus(WeiboEvent::LOGGING, "native says hello");
    rig.context->playStatus(WeiboEvent::SHARED_SUCCESS, "post-42");
    rig.context->playStatus(WeiboEvent::LOGIN_CANCLE, "");
    EXPECT_EQ(rig.statuses, (std::vector<Status>{{"SHARED_SUCCESS", "post-42"}, {"LOGIN_CANCLE", ""}}));
    EXPECT_EQ(rig.traces.front(), "[Weibo] logEnabled :true");
    EXPECT_NE(std::find(rig.traces.begin(), rig.traces.end(), "[Weibo] native says hello"), rig.traces.end());
    // Neither the return link nor the log switch led to a native call.
    EXPECT_EQ(rig.context->functions(), (std::vector<std::string>{"init"}));
}

TEST(SsoAne, WithoutTheNativeHalfNothingIsCalledAndTheGettersGiveNothing) {
    // Variant 0 is a supported device for which no context can be had, and variant 1 can supply a
    // context on a device that is not supported. Callers must see the same result in both.
    for (int variant = 0; variant < 2; ++variant) {
        Rig rig;
        QQAne qq(rig.options(false, /*supported=*/variant == 0, /*withContext=*/variant == 1));
        qq.init("1234");
        EXPECT_FALSE(qq.startAuth("")) << variant;
        EXPECT_FALSE(qq.shareTxt("hello")) << variant;
        EXPECT_EQ(qq.accessToken(), std::nullopt);
        EXPECT_EQ(qq.uid(), std::nullopt);
        // The time is a plain number without an empty state, so -1 stands for none.
        EXPECT_EQ(qq.expireTime(), -1);
        EXPECT_FALSE(qq.isLogin());
        if (rig.context) {
            EXPECT_TRUE(rig.context->calls.empty());
        }
        if (variant == 0) {
            EXPECT_FALSE(rig.errors.empty()) << "a missing context is logged";
        }
    }
}

TEST(SsoAne, TokensAndIdsOfTheWrongFormReadAsNoneAndAreNeverLogged) {
    struct Case {
        nlohmann::json token, uid;
        bool tokenOk, uidOk;
    };
    // 513 letters are too long for a token and 33 digits too long for an id. "has space" and "12a"
    // each hold a character that is not allowed, and a JSON null or number is not text at all.
    const Case cases[] = {
        {"abc.DEF_1-2~", "123456", true, true},
        {std::string(513, 'a'), "123", false, true},
        {"has space", "12a", false, false},
        {"tok", std::string(33, '1'), true, false},
        {nullptr, 5, false, false},
    };
    for (const auto& c : cases) {
        Rig rig;
        Weibo weibo(rig.options(false));
        // The context is already there once the wrapper is constructed, so results can be planted
        // before the first getter asks for them.
        rig.context->results["getAccessToken"] = c.token;
        rig.context->results["getUid"] = c.uid;
        EXPECT_EQ(weibo.accessToken().has_value(), c.tokenOk) << c.token.dump();
        EXPECT_EQ(weibo.uid().has_value(), c.uidOk) << c.uid.dump();
        // A log line may say that a value was refused but must not repeat the token. In the row
        // with "tok" even the word "token" in a line would fail this check.
        for (const auto& e : rig.errors) {
            if (c.token.is_string()) {
                EXPECT_EQ(e.find(c.token.get<std::string>()), std::string::npos) << e;
            }
        }
    }
}

TEST(SsoAne, CallsCarryTheirArgumentsInOrder) {
    Rig rig;
    QQAne qq(rig.options(false));
    rig.context->results["getExpireTime"] = 7200.5;
    rig.context->results["isLogin"] = true;
    qq.init("1234");
    EXPECT_TRUE(qq.startAuth(""));
    EXPECT_TRUE(qq.shareTxt("a b c"));
    EXPECT_EQ(qq.expireTime(), 7200.5);
    EXPECT_TRUE(qq.isLogin());
    // init, startAuth, shareTxt and the two getters make one native call each, recorded in the
    // order they were made.
    ASSERT_EQ(rig.context->calls.size(), 5u);
    EXPECT_EQ(rig.context->calls[0].args, nlohmann::json::array({"1234"}));
    EXPECT_EQ(rig.context->calls[1].function, "startAuth");
    EXPECT_EQ(rig.context->calls[1].args, nlohmann::json::array({""}));
    EXPECT_EQ(rig.context->calls[2].args, nlohmann::json::array({"a b c"}));
    // Earlier tests made and destroyed wrappers of their own, so this has to be the one alive now
    // and not a stale pointer.
    EXPECT_EQ(QQAne::getInstance(), &qq);
}

TEST(SsoAne, SupportedDevicesAreNamedByTheirManufacturerText) {
    // "Linux" alone is not enough, since the last text has it too and is refused.
    EXPECT_TRUE(SsoAne::isSupportedManufacturer("Android Linux"));
    EXPECT_TRUE(SsoAne::isSupportedManufacturer("iOS 17"));
    EXPECT_FALSE(SsoAne::isSupportedManufacturer("Linux x86_64"));
}
