/*
 * Drives the log-in up to its two message dialogs and checks a captured picture of each. The
 * fixture joins the dialog screen environment to a scripted remoting server and a token proxy, so
 * a log-in notification turns into a pending call that the test answers itself. Each test brings
 * up its dialog, captures the screen and then compares text, button labels and positions, for two
 * window kinds in two languages.
 */
#include <gtest/gtest.h>

#include "../../../view/fui/dialog/DialogScreensEnv.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/controller/login/MergeUserCommand.h"
#include "billiard/controller/login/MobileLoginCommand.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/data/client/ClinetLoginVo.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "common/utils/MobileUtils.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Only the first match is replaced, and a text without the pattern comes back unchanged.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// The log-in's own message dialogs over the lobby: the expired credential and the merge offer.
class LoginScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        // A skip in the base SetUp only returns from that function, so it must be tested here
        // before loop is used.
        if (IsSkipped()) return;
        RemotingClient::destroy();
        RemotingClient::create("https://lobby/amf", "https://lobby/amf", server, loop->timers());
        // The probe answers true within the call and ignores the time limit, so the log-in needs
        // no timer to get past the connection check.
        common::MobileUtils::setCheckInternet([](std::function<void(bool)> cb, int64_t) { cb(true); });
        tokens = std::make_shared<AccessTokenProxy>();
        F::getInstance().registerProxy(tokens);
        F::getInstance().registerCommand<MobileLoginCommand>(F::MOBILE_LOGIN);
    }
    void TearDown() override {
        common::MobileUtils::setCheckInternet({});
        RemotingClient::destroy();
        tokens.reset();
        DialogScreensEnv::TearDown();
    }
    // The message dialog shows its panel, its text and the named buttons.
    void expectMessage(const platform::PixelImage& img, const std::string& text, const std::string& ok,
                       const std::string& no) {
        auto d = SystemInfoDialogMedaitor::mediator();
        // A fatal assertion leaves only this helper, but that is enough to keep a null mediator
        // from being dereferenced below.
        ASSERT_TRUE(d && d->isShow());
        EXPECT_EQ(d->shownText(), text);
        expectDialogInWindow(img, box(*d->view()));
        expectText(img, d->view()->infoLab(), 60, "message");
        expectText(img, d->view()->okBt(), 20, "yes button");
        expectText(img, d->view()->exit1Bt(), 20, "no button");
        EXPECT_EQ(d->view()->okBt()->label(), ok);
        EXPECT_EQ(d->view()->exit1Bt()->label(), no);
    }

    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();
    std::shared_ptr<AccessTokenProxy> tokens;
};

TEST_P(LoginScreens, TheExpiredCredentialDialog) {
    backdrop(false);
    tokens->setFacebookAccessToken("FB-TOKEN-1");
    F::getInstance().sendNotification(F::MOBILE_LOGIN, ClinetLoginVo(ClinetLoginVo::LOGIN_TYPE_FACEBOOK_SDK));
    ASSERT_GE(server->pendingIndex(), 0);
    // An empty LoginVo as the answer to a Facebook log-in is what brings up the expired credential
    // dialog.
    server->answerPending(RegServerClass::write(LoginVo()));
    const platform::PixelImage img = capture("login_expired_credential");
    ASSERT_FALSE(img.empty());
    expectMessage(img, replaceFirst(S::acountExpire(), "{val}", S::userTypeFacebook()), S::btYes(),
                  S::btNo());
}

TEST_P(LoginScreens, TheMergeOffer) {
    backdrop(false);
    MergeUserCommand::offer(S::userTypeWeibo());
    const platform::PixelImage img = capture("login_merge_offer");
    ASSERT_FALSE(img.empty());
    expectMessage(img, replaceFirst(S::tipsMerge(), "{val}", S::userTypeWeibo()), S::btYes(), S::btNo());
}

INSTANTIATE_TEST_SUITE_P(Shots, LoginScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{false, "en"}, Shot{true, "zh-CN"},
                                           Shot{false, "zh-CN"}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                             // Test names may hold only letters, digits and underscores, so zh-CN
                             // is shortened to zh: Shot{true, "zh-CN"} becomes pc_zh.
                             return std::string(i.param.pad ? "pc" : "phone") + "_" +
                                    (std::string(i.param.lang) == "en" ? "en" : "zh");
                         });

}  // namespace
