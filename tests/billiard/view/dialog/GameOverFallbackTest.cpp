// Until the result dialog is wired in, the verdict of a game shows in the message dialog.
#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/over/DialogGameOverVo.h"
#include "billiard/model/game/MatchServices.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Runs on the plain dialog environment without wiring the match dialogs, so showGameOverDialog has
// only the message dialog to turn to.
class GameOverFallback : public DialogEnv {
  protected:
    static DialogGameOverVo record(const std::string& winner, int type, bool local) {
        DialogGameOverVo d;
        GameOverVo vo;
        vo.winPlayerId = winner;
        vo.gameOverType = type;
        vo.isLocal = local;
        d.gameOverVo = vo;
        d.enterGameVo = EnterGameVo::forRoom(local ? 101001 : 102001, local, 200);
        return d;
    }
    std::shared_ptr<SystemInfoDialogMedaitor> dlg() { return SystemInfoDialogMedaitor::mediator(); }
};

}  // namespace

TEST_F(GameOverFallback, VerdictAndReasonForTheOwnSide) {
    MatchServices svc;
    // Online the winner's id is compared with this one, so "77" wins and "12" loses. Local rows
    // name a seat instead, with "0" as the own side.
    svc.selfId = "77";
    MatchServices::install(&svc);
    struct Case {
        const char* winner;
        int type;
        bool local;
        std::string verdict, reason;
    };
    const Case cases[] = {
        {"0", 1, true, S::strIWin(), S::gameover1()},
        {"1", 4, true, S::strILost(), S::gameover4()},
        {"1", 2, true, S::strILost(), S::gameover2()},
        {"77", 3, false, S::strIWin(), S::gameover3()},
        {"12", 1, false, S::strILost(), S::gameover1()},
        {"0", 0, true, S::strIWin(), ""},  // no such type: the verdict alone
    };
    for (const Case& c : cases) {
        DialogUtils::showGameOverDialog(record(c.winner, c.type, c.local), false, false);
        ASSERT_TRUE(dlg() && dlg()->isShow()) << c.winner << " " << c.type;
        EXPECT_EQ(dlg()->view()->titleLabel()->text(), S::gameOverTitile());
        // The reason goes on a second line; for type 0 there is none, and the text must not end in
        // a line break.
        const std::string want = c.reason.empty() ? c.verdict : c.verdict + "\n" + c.reason;
        EXPECT_EQ(dlg()->view()->infoLab()->text(), want);
        send(F::UNSHOW_ALL_DIALOG);
    }
    // The installed pointer refers to a local of this test, so it is taken back before that object
    // ends.
    MatchServices::install(nullptr);
}

TEST_F(GameOverFallback, OkPlaysTheSameRoomAgainWithTheVerdict) {
    auto p = probe({F::REPLAY_GAME, F::UNSHOW_DIALOG, F::UNSHOW_ALL_DIALOG});
    // The multiple flag is set here, and the verdict still lands in the same message dialog.
    DialogUtils::showGameOverDialog(record("1", 4, true), false, true);
    EXPECT_EQ(p->seen.front(), F::UNSHOW_ALL_DIALOG) << "every dialog closes first";
    dlg()->view()->okBt()->trigger();
    ASSERT_EQ(p->countOf(F::REPLAY_GAME), 1u);
    // The probe keeps names and bodies in step, so the position of REPLAY_GAME among the names
    // finds its body. The assertion above makes sure there is one.
    const auto& body = p->bodies[static_cast<size_t>(
        std::find(p->seen.begin(), p->seen.end(), F::REPLAY_GAME) - p->seen.begin())];
    const auto* vo = std::any_cast<GameOverVo>(&body);
    ASSERT_NE(vo, nullptr);
    EXPECT_EQ(vo->gameOverType, 4);
    EXPECT_EQ(vo->winPlayerId, "1");
    EXPECT_FALSE(dlg()->isShow());
}

// A wired result dialog takes the record; a record without a verdict opens nothing.
TEST_F(GameOverFallback, AWiredDialogOrNoVerdictShowsNoMessage) {
    int opened = 0;
    DialogUtils::DialogHook hook;
    // The hook counts its calls and gives no dialog back. Being wired is enough to keep the
    // message away, even when nothing opens.
    hook.instance = [&opened]() -> std::shared_ptr<AbstractDialogMediator> {
        ++opened;
        return nullptr;
    };
    DialogUtils::wire("GameOverDialogMediator", hook);
    DialogUtils::showGameOverDialog(record("0", 1, true), false, false);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(dlg() && dlg()->isShow());
    DialogUtils::unwire("GameOverDialogMediator");
    // With the hook gone the fallback is in charge again, but a record without a game-over part
    // has no verdict to show, so the only trace is the logged line.
    DialogUtils::showGameOverDialog(DialogGameOverVo{}, false, false);
    EXPECT_FALSE(dlg() && dlg()->isShow());
    EXPECT_TRUE(logged("GameOverDialogMediator is not available"));
}
