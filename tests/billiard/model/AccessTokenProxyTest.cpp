/*
 * Checks where AccessTokenProxy keeps social login credentials, in the common store or in memory
 * only, and that tokens and keys appear neither in the store's files nor in a log line. The second
 * constructor argument selects PC (true) or mobile (false) behaviour, and a proxy built without a
 * store holds everything in memory. A second run is played by closing one SOProxy with its
 * AccessTokenProxy and opening a new pair on the same directory, so the inner blocks mark where a
 * run ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ModelTestSupport.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/SOProxy.h"

using namespace billiard;
using namespace billiard::testing_support;
using platform::AmfValue;

namespace {

// Gives each credential a text of its own, so that a value returned under the wrong key or found
// in a file can be told from the others.
void storeAll(AccessTokenProxy& tokens) {
    tokens.setFacebookAccessToken("fb-token-secret");
    tokens.setWeibokAccessToken("wb-token-secret", "2001");
    tokens.setWeiboCode("wb-code");
    tokens.setQqMobileKey("qq-open-id", "qq-key-secret", 1234.0);
}

// Joins the bytes of every regular file below dir, so a search needs no knowledge of the store's
// file names. The order of the files is not fixed, so only the presence of a text means anything.
std::string fileText(const std::filesystem::path& dir) {
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

}  // namespace

TEST(AccessTokenProxy, MobileKeepsCredentialsInTheCommonStoreAcrossRuns) {
    TempData data;
    {
        // Declared before tokens, which is given its address: at the end of the block tokens is
        // destroyed first and the store after it.
        SOProxy so(data.options());
        AccessTokenProxy tokens(&so, false);
        EXPECT_EQ(AccessTokenProxy::proxy(), &tokens);
        EXPECT_FALSE(tokens.hasSocialCredential());
        storeAll(tokens);
        // Reads the store directly, since the proxy's own getter could answer from memory.
        EXPECT_EQ(so.getConfigFromSO(SOProxy::WEIBO_UID), AmfValue("2001"));
        EXPECT_EQ(so.getConfigFromSO(SOProxy::QQ_OPEN_ID), AmfValue("qq-open-id"));
    }
    // New objects on the same directory: whatever the getters return from here on was read back
    // from the store.
    SOProxy so(data.options());
    AccessTokenProxy tokens(&so, false);
    EXPECT_EQ(tokens.facebookAccessToken(), "fb-token-secret");
    EXPECT_EQ(tokens.weibokAccessToken(), "wb-token-secret");
    EXPECT_EQ(tokens.weibokUid(), "2001");
    EXPECT_EQ(tokens.weiboCode(), "");  // the code is memory only
    EXPECT_EQ(tokens.qqOpenId(), "qq-open-id");
    EXPECT_EQ(tokens.qqOpenKey(), "qq-key-secret");
    EXPECT_EQ(tokens.qqExpireTime(), 1234.0);
    EXPECT_TRUE(tokens.hasSocialCredential());
}

TEST(AccessTokenProxy, NoTokenOrKeyInTheClearInTheStoreFile) {
    TempData data;
    {
        SOProxy so(data.options());
        AccessTokenProxy tokens(&so, false);
        storeAll(tokens);
    }
    // Read after the block has closed the store, so that its final contents are in the files.
    const std::string raw = fileText(data.dir);
    // With an empty text each search below would pass without proving anything.
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.find("fb-token-secret"), std::string::npos);
    EXPECT_EQ(raw.find("wb-token-secret"), std::string::npos);
    EXPECT_EQ(raw.find("qq-key-secret"), std::string::npos);
    // Absent for another reason than the three above: the code is never handed to the store.
    EXPECT_EQ(raw.find("wb-code"), std::string::npos);
}

TEST(AccessTokenProxy, PcKeepsFacebookAndQqInMemoryOnly) {
    TempData data;
    {
        SOProxy so(data.options());
        AccessTokenProxy tokens(&so, true);
        storeAll(tokens);
        EXPECT_EQ(tokens.facebookAccessToken(), "fb-token-secret");
        EXPECT_EQ(tokens.qqOpenKey(), "qq-key-secret");
        EXPECT_EQ(tokens.qqExpireTime(), 1234.0);
        // The getters have just returned these values, so finding none in the store shows that
        // they live in memory alone.
        EXPECT_TRUE(so.getConfigFromSO(SOProxy::FACEBOOK_ACCESS_TOKEN).isNone());
        EXPECT_TRUE(so.getConfigFromSO(SOProxy::QQ_OPEN_ID).isNone());
        EXPECT_TRUE(so.getConfigFromSO(SOProxy::QQ_OPEN_KEY).isNone());
        EXPECT_TRUE(so.getConfigFromSO(SOProxy::QQ_EXPIRE_TIME).isNone());
    }
    SOProxy so(data.options());
    AccessTokenProxy tokens(&so, true);
    EXPECT_EQ(tokens.facebookAccessToken(), "");
    EXPECT_EQ(tokens.qqOpenId(), "");
    EXPECT_EQ(tokens.weibokAccessToken(), "wb-token-secret");  // not one of the memory-only keys
}

// Each clear takes its own network's keys and leaves the others.
TEST(AccessTokenProxy, EachClearTakesOnlyItsOwnKeys) {
    struct Case {
        const char* name;
        void (AccessTokenProxy::*clear)();
        // What must still be there after the clear. wb covers the token and its uid, which go
        // together, while the code has a clear of its own; qq covers the open id, the key and the
        // expiry time.
        bool fb, wb, code, qq;
    };
    const Case cases[] = {
        {"facebook", &AccessTokenProxy::clearFacebookAccessToken, false, true, true, true},
        {"weibo", &AccessTokenProxy::clearWeibokAccessToken, true, false, true, true},
        {"weibo code", &AccessTokenProxy::clearWeiboCode, true, true, false, true},
        {"qq", &AccessTokenProxy::clearQQAccessToken, true, true, true, false},
    };
    for (bool pc : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pc ? " pc" : " mobile"));
            // Each case and platform has a directory of its own, so nothing stored by an earlier
            // case can pass for a survivor.
            TempData data(std::string(c.name) + (pc ? "pc" : "m"));
            SOProxy so(data.options());
            AccessTokenProxy tokens(&so, pc);
            storeAll(tokens);
            (tokens.*c.clear)();
            EXPECT_EQ(!tokens.facebookAccessToken().empty(), c.fb);
            EXPECT_EQ(!tokens.weibokAccessToken().empty(), c.wb);
            EXPECT_EQ(!tokens.weibokUid().empty(), c.wb);
            EXPECT_EQ(!tokens.weiboCode().empty(), c.code);
            EXPECT_EQ(!tokens.qqOpenId().empty(), c.qq);
            EXPECT_EQ(!tokens.qqOpenKey().empty(), c.qq);
            EXPECT_EQ(tokens.qqExpireTime() != 0, c.qq);
            // On mobile the stored copy must be gone as well, or the next run would read it back.
            // On PC it was never stored.
            if (!pc && !c.qq) {
                EXPECT_TRUE(so.getConfigFromSO(SOProxy::QQ_EXPIRE_TIME).isNone());
            }
        }
    }
}

TEST(AccessTokenProxy, AMistypedStoredValueReadsAsNone) {
    TempData data;
    SOProxy so(data.options());
    AccessTokenProxy tokens(&so, false);
    // A number where a text belongs: the getter must give the empty string and not "12", and the
    // value must not count as a credential.
    ASSERT_TRUE(so.setConfigToSO(SOProxy::QQ_OPEN_ID, AmfValue(12)));
    EXPECT_EQ(tokens.qqOpenId(), "");
    EXPECT_FALSE(tokens.hasSocialCredential());
}

TEST(AccessTokenProxy, WithoutAStoreEverythingIsMemory) {
    AccessTokenProxy tokens;
    storeAll(tokens);
    EXPECT_EQ(tokens.facebookAccessToken(), "fb-token-secret");
    EXPECT_EQ(tokens.weibokUid(), "2001");
    // Setting an empty token works as a clear.
    tokens.setFacebookAccessToken("");
    EXPECT_EQ(tokens.facebookAccessToken(), "");
}

TEST(AccessTokenProxy, ACredentialSetHereNeverReachesALogLine) {
    std::vector<std::string> lines;
    ModelLog::setSink([&](ModelLog::Level, const std::string& s) { lines.push_back(s); });
    AccessTokenProxy tokens;
    tokens.setFacebookAccessToken("fb-logged-secret");
    tokens.setWeiboCode("wb-logged-code");
    // Logged directly and not through the proxy, so the log itself must already know from the
    // setters which texts to hide.
    ModelLog::error("answer fb-logged-secret with wb-logged-code");
    // The sink refers to the local lines, so it is removed before they go out of scope.
    ModelLog::setSink({});
    // The message still arrives: its credentials are taken out, but the line is not dropped.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("fb-logged-secret"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("wb-logged-code"), std::string::npos) << lines[0];
}
