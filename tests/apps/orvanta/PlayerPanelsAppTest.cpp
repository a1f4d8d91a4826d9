// In the running game the lobby's player box opens the player's own detail dialog: with the
// log-in buttons on the phone edition, without them on the PC; the player's panel is filled.
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/UserDetailMyDialogMediator.h"
#include "billiard/view/fui/comp/lobby/Userinfo.h"
#include "billiard/view/fui/scene/UiLobby.h"

using namespace billiard;
using orvanta::Edition;

namespace {

TEST(PlayerPanelsApp, TheLobbysPlayerBoxOpensTheOwnDetail) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    for (Edition edition : {Edition::Pc, Edition::Phone}) {
        const std::string name = orvanta::editionInfo(edition).name;
        SCOPED_TRACE(name);
        AppRun run("player-panels-" + name);
        run.options.edition = edition;
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        for (int t = 0; t < 5000 && MainMediator::currScene() != MainMediator::LOBBY; t += 16)
            run.app->advance(16);
        ASSERT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
        run.app->advance(500);
        // A start-of-run prompt may stand over the lobby; the box is tapped with it gone.
        VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::UNSHOW_ALL_DIALOG);
        auto* box = LobbyMediator::mediator()->uiLobby()->userInfo();
        ASSERT_TRUE(box);
        ASSERT_TRUE(tapOn(box->comps()->getDispObj("grpPhoto")));
        run.app->advance(100);
        auto d = UserDetailMyDialogMediator::mediator();
        ASSERT_TRUE(d && d->isShow()) << "the player box opens the own detail";
        EXPECT_EQ(d->showLoginButtons(), edition != Edition::Pc);
        auto* player = PlayerProxy::proxy();
        ASSERT_TRUE(player && player->self());
        EXPECT_EQ(d->myView()->selfInfo()->usernameLab()->text(), player->self()->username);
        EXPECT_TRUE(d->myView()->selfInfo()->expBar()->visible());
        EXPECT_FALSE(run.app->screenshot("app_own_detail_" + name).empty());
        d->myView()->exitBt()->trigger();
        EXPECT_FALSE(d->isShow());
        run.stop();
    }
}

}  // namespace
