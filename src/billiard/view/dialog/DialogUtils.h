#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/NoteVo.h"
#include "platform/gfx/PixelImage.h"

namespace billiard {

struct GameOverVo;

// The one entry point through which every subsystem opens a dialog: find or create the
// dialog's single instance, hand it the data, send "SHOW_DIALOG". Dialogs of other subsystems
// are wired in by class name (wire) as they land; an opener of a dialog not wired yet logs an
// error and shows nothing. The wiring is kept with the game's facade: a cleared facade has none.
class DialogUtils {
  public:
    // How to reach a dialog class: its instance (constructed on first use), its data setter and
    // its on-screen state.
    struct DialogHook {
        std::function<std::shared_ptr<AbstractDialogMediator>()> instance;  // finds or constructs
        std::function<std::shared_ptr<AbstractDialogMediator>()> existing;  // null before the first use
        std::function<void(AbstractDialogMediator&, const std::vector<std::any>&)> setData;
    };
    static void wire(const std::string& className, DialogHook hook);
    // The hook of a dialog kept once made: M::mediator() finds it, `make` makes it on the first
    // opening.
    template <class M>
    static DialogHook hookOf(std::function<std::shared_ptr<M>()> make) {
        DialogHook hook;
        hook.instance = [make = std::move(make)]() -> std::shared_ptr<AbstractDialogMediator> {
            auto m = M::mediator();
            return m ? m : make();
        };
        hook.existing = []() -> std::shared_ptr<AbstractDialogMediator> { return M::mediator(); };
        return hook;
    }
    static void unwire(const std::string& className);
    static bool isWired(const std::string& className);

    // What the openers read in place of the player data and the configuration; kept with the
    // game's facade, so a cleared facade has none set.
    struct Sources {
        // The player's balances as the openers read them (the player proxy wires these).
        std::function<int()> coinsSource;
        std::function<int()> diamondsSource;
        // Shop item names by type - 1 and the coin minimum; the configuration's when not set.
        std::function<std::vector<std::string>()> shopItemNames;
        std::function<int()> minCoin;
    };
    static Sources& sources();
    // The shop item names: the source's when set, else the configuration's.
    static std::vector<std::string> shopItemNames();

    // The generic message dialog.
    static void showSystemInfo(const std::string& infoStr, bool canClose, bool includeOkBt,
                               const std::optional<std::string>& titleStr = std::nullopt,
                               bool showWait = false,
                               const std::optional<std::string>& exitBtStr = std::nullopt,
                               const std::optional<std::string>& okBtStr = std::nullopt,
                               std::optional<NoteVo> noteVo = std::nullopt, bool okBtClose = false,
                               bool exitBtOnlyClose = false, int overTime = -1);
    static void unShowSystemInfo();
    static void showFeedbackDialog(std::shared_ptr<platform::PixelImage> screenshot);
    static void showHelpDialog(std::any room = {}) { (void)room; }

    // Ready-made message dialogs.
    struct ShopItem {
        int type = 0;
        int value = 0;
        std::string productId;
        std::any record;  // the shop item itself, the body for cues and repairs
    };
    static void showConfirmBuyDialog(const ShopItem& item, int moneyType, int spendMoney,
                                     std::optional<std::vector<int>> usedAimTools = std::nullopt);
    // The confirmation for a shop or cue item at that price; a running game's used aim tools go
    // along with the purchase.
    static void showConfirmBuyItem(const std::shared_ptr<ShopItemVo>& item, int moneyType, int spendMoney);
    // A cue or its repair: the cue record itself is the purchase.
    static void showConfirmBuyItem(const std::shared_ptr<CueShopItemVo>& cue, int moneyType, int spendMoney);
    static void showBreakDialog();
    static void showOutOfTimesCreateRoom(const std::string& infos);

    // Openers of the other subsystems' dialogs; data passes through as it comes.
    static void showStartGame(std::any vo, bool reSync = false, bool multipleRoom = false);
    // The result dialog of a DialogGameOverVo; while that dialog is not wired in, the message
    // dialog with the verdict (title S.gameOverTitile), whose OK sends "REPLAY_GAME".
    static void showGameOverDialog(std::any vo, bool isTimeMode, bool isMultiple);
    // S.strIWin or S.strILost for the own side, and the reason of a game-over type 1 to 4.
    static std::string verdictText(const GameOverVo& vo, bool isLocalGame);
    static void showTaskInfoAtGameOver(std::any normalTask, std::any dailyTask);
    static void showCueAngleDialog();
    static void showTaskListDialog();
    static void showRateDialog();
    static void showShopPriceListDialog(std::any item);
    static void showShopDialog(int type, int position);
    static void showChoiceLoginDialog(std::any room, int position, bool showChk);
    static void showTimeModeStartGameDialog();
    static void showVsFriendChoiceDialog(std::any vo);
    static void showVsFriendStartGameDialog(std::any enterGameVo);
    static void showMyTrichshotDialog();
    static void showStartEditTrickshotDialog();
    static void showTrickEditAddBallsDialog();
    static void showQuitEditTrick();
    static void showPublishTrickshot();
    static void showPlayTrick(std::any vo, int trickId);
    static void showTrickGameOver(int gameoverType, int trickId, bool isFromData);
    static void showTrickList(const std::string& roomType, int startIdx);
    static void showAwardDialog();
    static void showRankPositionDialog();
    static void showRankOneDialog(int rankType, int rankCatalog = -1, int startIdx = 0);
    static void showUserDetail(std::any user, bool own, bool showLoginBt = false);
    static void showTrickOption(const std::string& optionStr, int trickType);
    static void showChatDialog();
    static void showCueoiceDialog(bool ownStrokeRunning);
    static void showTrickPublishSuccessDialog(std::any vo);
    static void showMyReviewListDialog();
    static void showReviewClipsDialog(uint32_t reviewId, int type);
    static void showReviewOver();

    static bool isShowGameOverDialog();
    static bool isShowOnlineGameOverDialog();
    static bool isShowOnlineStartGameDialog();
    static bool isShown(const std::string& className);

  private:
    // Steps 1 to 3 of every opener; false when nothing was shown.
    static bool open(const std::string& className, const std::vector<std::any>& data, bool guarded,
                     const std::string& openerName, bool onlyWhenHidden = false);
    static void track(const std::string& action, const std::string& label);
};

}  // namespace billiard
