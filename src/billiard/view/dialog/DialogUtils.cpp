/*
 * Opens dialogs by class name, so callers need not know the mediator classes. Dialogs register
 * hooks through wire; open then looks the hook up, gets the instance, hands it the data and sends
 * SHOW_DIALOG with it. The system-info and feedback dialogs bypass the hooks and are created
 * directly on first use. The purchase, break and room-creation prompts are built on
 * showSystemInfo, each giving it a note for its follow-up action. The hook table and the
 * replaceable data sources are kept in the facade, so every function here works on the same ones.
 */
#include "billiard/view/dialog/DialogUtils.h"

#include <map>
#include <stdexcept>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/DialogGameOverVo.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/FeedbackDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
struct Hooks {
    std::map<std::string, DialogUtils::DialogHook> byClass;
};
// The name is the key under which the facade keeps the table; a different name would give a
// separate, empty one.
std::map<std::string, DialogUtils::DialogHook>& hooks() {
    return VarevedGameFacade::getInstance().keptPart<Hooks>("DialogUtils.hooks").byClass;
}
void sendNote(const std::string& n, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(n, std::move(body));
}
// The player's own purse: a hook when one is set, otherwise the registered player data.
int purse(const std::function<int()>& hook, bool coins) {
    // A set hook wins even if it returns 0; with neither hook nor player data the purse counts as
    // empty.
    if (hook) return hook();
    auto player = VarevedGameFacade::getInstance().retrieveProxyAs<PlayerProxy>(PlayerProxy::NAME);
    if (!player) return 0;
    return coins ? player->getCoins() : player->getDiamonds();
}
// The index is zero-based, while callers hold one-based types and pass type - 1. Type 0 therefore
// becomes -1 and, like an index past the end, gives an empty name.
std::string itemName(int index) {
    auto names = DialogUtils::shopItemNames();
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : "";
}
}  // namespace

void DialogUtils::wire(const std::string& cls, DialogHook hook) {
    // Wiring a class again replaces its earlier hook.
    hooks()[cls] = std::move(hook);
}
void DialogUtils::unwire(const std::string& cls) {
    hooks().erase(cls);
}
bool DialogUtils::isWired(const std::string& cls) {
    return hooks().count(cls) > 0;
}
DialogUtils::Sources& DialogUtils::sources() {
    return VarevedGameFacade::getInstance().keptPart<Sources>("DialogUtils.sources");
}
std::vector<std::string> DialogUtils::shopItemNames() {
    const auto& names = sources().shopItemNames;
    return names ? names() : CC::SHOP_ITEM_NAMES();
}

bool DialogUtils::isShown(const std::string& cls) {
    auto it = hooks().find(cls);
    // Asks existing and not instance, since a query has no need of a new dialog. An unwired class,
    // a missing hook and a null dialog all count as not shown.
    if (it == hooks().end() || !it->second.existing) return false;
    auto d = it->second.existing();
    return d && d->isShow();
}

// Returns true once SHOW_DIALOG has been sent; callers that track openings rely on this. With
// guarded set, an exception from making the instance is logged and gives false. With
// onlyWhenHidden set, a dialog already on show is left alone and keeps its present data.
bool DialogUtils::open(const std::string& cls, const std::vector<std::any>& data, bool guarded,
                       const std::string& opener, bool onlyWhenHidden) {
    auto it = hooks().find(cls);
    if (it == hooks().end() || !it->second.instance) {
        DebugMediator::error(opener + ": " + cls + " is not available in this build");
        return false;
    }
    std::shared_ptr<AbstractDialogMediator> d;
    if (guarded) {
        try {
            // Making the dialog may wire other classes, because map inserts leave the iterator
            // valid, but it must not unwire cls: the iterator is used again below. Exceptions are
            // caught for this call only; one from setData still reaches the caller.
            d = it->second.instance();
        } catch (const std::exception& e) {
            DebugMediator::error(opener + ": " + e.what());
            return false;
        }
    } else {
        d = it->second.instance();
    }
    if (!d) return false;
    if (onlyWhenHidden && d->isShow()) return false;
    // The data must be in place before SHOW_DIALOG, since a dialog may act on it while being
    // shown.
    if (it->second.setData) it->second.setData(*d, data);
    sendNote(F::SHOW_DIALOG, d->asBody());
    return true;
}

void DialogUtils::track(const std::string& action, const std::string& label) {
    sendNote(F::TRACKER_ACTION, GAActionVo{"", action, label, 0});
}

void DialogUtils::showSystemInfo(const std::string& infoStr, bool canClose, bool includeOkBt,
                                 const std::optional<std::string>& titleStr, bool showWait,
                                 const std::optional<std::string>& exitBtStr,
                                 const std::optional<std::string>& okBtStr, std::optional<NoteVo> noteVo,
                                 bool okBtClose, bool exitBtOnlyClose, int overTime) {
    // The single instance is reused, so a second message replaces the data of the first.
    auto m = SystemInfoDialogMedaitor::mediator();
    if (!m) m = SystemInfoDialogMedaitor::create();
    m->setData(infoStr, canClose, includeOkBt, titleStr, showWait, exitBtStr, okBtStr, std::move(noteVo),
               okBtClose, exitBtOnlyClose, overTime);
    sendNote(F::SHOW_DIALOG, m->asBody());
}

void DialogUtils::unShowSystemInfo() {
    // Does nothing if the dialog has never been created.
    if (auto m = SystemInfoDialogMedaitor::mediator()) sendNote(F::UNSHOW_DIALOG, m->asBody());
}

void DialogUtils::showFeedbackDialog(std::shared_ptr<platform::PixelImage> screenshot) {
    auto m = FeedbackDialogMediator::mediator();
    if (!m) m = FeedbackDialogMediator::create();
    m->setData(std::move(screenshot));
    sendNote(F::SHOW_DIALOG, m->asBody());
}

// Checks the purse first: too little money gives a top tip and no dialog. Otherwise the purchase
// waits in the note given to the message dialog.
void DialogUtils::showConfirmBuyDialog(const ShopItem& item, int moneyType, int spendMoney,
                                       std::optional<std::vector<int>> usedAimTools) {
    int diamonds = purse(sources().diamondsSource, false), coins = purse(sources().coinsSource, true);
    // Money type 1 is paid in diamonds and 2 in coins; any other type counts as not enough. A
    // price equal to the purse is accepted: 100 coins cover a price of 100.
    bool enough = (moneyType == 1 && diamonds >= spendMoney) || (moneyType == 2 && coins >= spendMoney);
    std::string money = itemName(moneyType - 1);
    if (!enough) {
        sendNote(F::SHOW_TOP_TIPS,
                 TopTipsVo(common::StringUtils::replaceAll(S::shopNotEnough(), "{val}", money)));
        return;
    }
    BuyAtShopVo buy;
    buy.moneyType = moneyType;
    buy.productId = item.productId;
    // Without a tally the field keeps its default.
    if (usedAimTools) buy.usedAimTools = *usedAimTools;
    std::string verb = item.type == 8 ? S::buyTypeFix() : S::buyTypeBuy();
    std::string msg = S::buyConfirmInfo();
    // The closing brace is part of each placeholder, so replacing "{val}" leaves "{val2}" and
    // "{val3}" untouched.
    msg = common::StringUtils::replaceAll(msg, "{val}", std::to_string(spendMoney) + " " + money);
    msg = common::StringUtils::replaceAll(msg, "{val2}",
                                          std::to_string(item.value) + " " + itemName(item.type - 1));
    msg = common::StringUtils::replaceAll(msg, "{val3}", verb);
    // Types 7 and 8 send the item's own record, so the receiver of BUY_SHOP_ITEM gets one of two
    // body types. The purchase record built above, with its aim tools, is used for the other types
    // only.
    std::any body = (item.type == 7 || item.type == 8) ? item.record : std::any(buy);
    showSystemInfo(msg, true, true, std::nullopt, false, std::nullopt, S::btBuy(),
                   NoteVo(F::BUY_SHOP_ITEM, body), false, false, -1);
}

namespace {
void confirmShown(const DialogUtils::ShopItem& shown, int moneyType, int spendMoney) {
    std::optional<std::vector<int>> used;
    auto* config = ConfigProxy::proxy();
    auto* game = AbstractGameDataProxy::proxy();
    // The aim tools used so far are added only while a game is running; in other cases the
    // purchase carries no tally.
    if (config && game && !config->isGameOver()) {
        auto tally = game->localGameAimTools();
        used = std::vector<int>(tally.begin(), tally.end());
    }
    DialogUtils::showConfirmBuyDialog(shown, moneyType, spendMoney, used);
}
// Copies the fields that plain items and cues share. The record stays empty here, so the cue
// overload fills it in afterwards.
DialogUtils::ShopItem shownOf(const ShopItemVo& item) {
    DialogUtils::ShopItem shown;
    shown.type = item.type;
    shown.value = item.value;
    shown.productId = item.productId;
    return shown;
}
}  // namespace

void DialogUtils::showConfirmBuyItem(const std::shared_ptr<ShopItemVo>& item, int moneyType, int spendMoney) {
    if (item) confirmShown(shownOf(*item), moneyType, spendMoney);
}

void DialogUtils::showConfirmBuyItem(const std::shared_ptr<CueShopItemVo>& cue, int moneyType,
                                     int spendMoney) {
    if (!cue) return;
    ShopItem shown = shownOf(*cue);
    // Stored as shared_ptr<CueShopItemVo>; std::any matches exact types, so a reader has to cast
    // to that same pointer type.
    shown.record = cue;
    confirmShown(shown, moneyType, spendMoney);
}

void DialogUtils::showBreakDialog() {
    int coins = purse(sources().coinsSource, true);
    int min = sources().minCoin ? sources().minCoin() : CC::MIN_COIN();
    // Having exactly the minimum still gives the first text.
    std::string msg = coins >= min ? S::breakTips1() : S::breakTips2();
    showSystemInfo(msg, true, true, std::nullopt, false, S::btReturn(), S::btTipsShop(),
                   NoteVo(F::OPEN_SHOP, std::string("2,1")), true, true, -1);
}

// Expects two values parted by a comma. For "3,20" the text gets 3 and 20, and the follow-up note
// asks 20 diamonds.
void DialogUtils::showOutOfTimesCreateRoom(const std::string& infos) {
    auto comma = infos.find(',');
    // With no comma, find gives npos: the first part is then the whole string and the second is
    // empty.
    std::string first = infos.substr(0, comma),
                second = comma == std::string::npos ? "" : infos.substr(comma + 1);
    std::string msg = common::StringUtils::replaceAll(
        common::StringUtils::replaceAll(S::vfCreateTimesOutTips(), "{val1}", first), "{val2}", second);
    VsFriendStartVo vo;
    vo.useDiamonds = true;
    try {
        // The stoi call throws on text without a leading number, including the empty string, and
        // on a number too large for int.
        vo.payDiamonds = std::stoi(second);
    } catch (const std::exception&) {
        vo.payDiamonds = 0;  // a malformed answer shows the text and asks no diamonds
    }
    showSystemInfo(msg, true, true, std::nullopt, false, S::btClose(), S::vfBtCreate(),
                   NoteVo(F::CREATE_VS_FRIEND_ROOM, vo, F::QUIT_VS_FRIEND_ROOM), true, true, -1);
}

// Handled apart from open because new data must reach the dialog even when it is already on show;
// only the SHOW_DIALOG note is held back then.
void DialogUtils::showStartGame(std::any vo, bool reSync, bool multipleRoom) {
    // A re-sync uses the ordinary start dialog even for a multiple room.
    std::string cls = !reSync && multipleRoom ? "StartGameMultipleModeMedaitor" : "StartGameDialogMediator";
    auto it = hooks().find(cls);
    if (it == hooks().end() || !it->second.instance) {
        DebugMediator::error("showStartGame: " + cls + " is not available in this build");
        return;
    }
    auto d = it->second.instance();
    if (!d) return;
    if (it->second.setData) it->second.setData(*d, {vo});
    if (!d->isShow()) sendNote(F::SHOW_DIALOG, d->asBody());
}

// Builds the win or loss line and adds a reason line for types 1 to 4. Type 2, for example, adds
// S::gameover2() after a line break; type 0 or 5 leaves the first line alone.
std::string DialogUtils::verdictText(const GameOverVo& vo, bool isLocalGame) {
    // In a local game the player's own id is "0"; otherwise it comes from the match services.
    const std::string self = isLocalGame ? std::string("0") : MatchServices::current().selfUserId();
    std::string text = vo.winPlayerId == self ? S::strIWin() : S::strILost();
    // Slot 0 is a filler so that the type can serve as the index; the range check below keeps it
    // from being dereferenced.
    const std::string* reasons[] = {nullptr, &S::gameover1(), &S::gameover2(), &S::gameover3(),
                                    &S::gameover4()};
    if (vo.gameOverType >= 1 && vo.gameOverType <= 4) text += "\n" + *reasons[vo.gameOverType];
    return text;
}

void DialogUtils::showGameOverDialog(std::any vo, bool isTimeMode, bool isMultiple) {
    // Must come first: sent later, it would also close the result dialog opened below.
    sendNote(F::UNSHOW_ALL_DIALOG);
    if (isTimeMode) {
        open("GameOverTimeModeMediator", {vo}, true, "showTimeModeGameOverDialog");
        return;
    }
    const std::string cls = isMultiple ? "GameOverMultipleModeMediator" : "GameOverDialogMediator";
    // The pointer form of any_cast gives null for another type instead of throwing, and such a
    // body goes on to the ordinary open.
    const auto* record = std::any_cast<DialogGameOverVo>(&vo);
    if (!isWired(cls) && record && record->gameOverVo) {
        // Where the result dialog is not registered (headless runs), the message dialog gives the
        // verdict and plays again.
        const bool local = record->enterGameVo ? record->enterGameVo->isLocalGame : true;
        showSystemInfo(verdictText(*record->gameOverVo, local), true, true, S::gameOverTitile(), false,
                       std::nullopt, std::nullopt, NoteVo(F::REPLAY_GAME, *record->gameOverVo), true);
        return;
    }
    open(cls, {vo}, false, "showGameOverDialog");
}

void DialogUtils::showTaskInfoAtGameOver(std::any n, std::any d) {
    open("TaskInfoAtGameOverDialogMediator", {n, d}, false, "showTaskInfoAtGameOver");
}
void DialogUtils::showCueAngleDialog() {
    // The opening is tracked only if open succeeded.
    if (open("CueAngleDialogMediator", {}, false, "showCueAngleDialog"))
        track("GA_ACT_OPEN_DIALOG", "CueAngleDialogMediator");
}
void DialogUtils::showTaskListDialog() {
    open("TaskListDialogMediator", {}, false, "showTaskListDialog");
}
void DialogUtils::showRateDialog() {
    open("RateDialogMedaitor", {}, false, "showRateDialog");
}
void DialogUtils::showShopPriceListDialog(std::any item) {
    open("ShopItemPriceListDialogMediator", {item}, false, "showShopPriceListDialog");
}
void DialogUtils::showShopDialog(int type, int position) {
    // The position is not passed to the dialog; it serves as the tracking label only.
    if (open("ShopDialogMediator", {type}, false, "showShopDialog"))
        track("GA_ACT_OPEN_SHOP", std::to_string(position));
}
void DialogUtils::showChoiceLoginDialog(std::any room, int position, bool showChk) {
    // The order of these entries is a contract with the setData hook, which receives them as a
    // plain list; change both together.
    open("ChoiceLoginDialogMedaitor", {room, position, showChk}, false, "showChoiceLoginDialog");
}
void DialogUtils::showTimeModeStartGameDialog() {
    open("StartGameTimeModeMediator", {}, true, "showTimeModeStartGameDialog");
}
void DialogUtils::showVsFriendChoiceDialog(std::any vo) {
    open("ChoiceVsFriendModeDialogMediator", {vo}, true, "showVsFriendChoiceDialog");
}
void DialogUtils::showVsFriendStartGameDialog(std::any vo) {
    // The last argument keeps a dialog already on show from being given new data or shown again.
    open("StartGameVsFriendCreateMedaitor", {vo}, true, "showVsFriendStartGameDialog", true);
}
void DialogUtils::showMyTrichshotDialog() {
    open("TrickMyListMedaitor", {}, true, "showMyTrichshotDialog");
}
void DialogUtils::showStartEditTrickshotDialog() {
    open("TrickStartEditDialogMediator", {}, false, "showStartEditTrickshotDialog");
}
void DialogUtils::showTrickEditAddBallsDialog() {
    open("TrickEditAddBallsMediator", {}, true, "showTrickEditAddBallsDialog");
}
void DialogUtils::showQuitEditTrick() {
    open("TrickQuitEditDialogMediator", {}, true, "showQuitEditTrick");
}
void DialogUtils::showPublishTrickshot() {
    open("TrickPublishDialogMediator", {}, true, "showPublishTrickshot");
}
void DialogUtils::showPlayTrick(std::any vo, int id) {
    open("TrickPlayDialogMediator", {vo, id}, true, "showPlayTrick");
}
void DialogUtils::showTrickGameOver(int t, int id, bool fromData) {
    open("TrickGameOverDialogMediator", {t, id, fromData}, true, "showTrickGameOver");
}
void DialogUtils::showTrickList(const std::string& roomType, int startIdx) {
    open("TrickListMediator", {roomType, startIdx}, true, "showTrickList");
}
void DialogUtils::showAwardDialog() {
    open("AwardDialogMediator", {}, true, "showAwardDialog");
}
void DialogUtils::showRankPositionDialog() {
    open("RankAllDialogMediator", {}, true, "showRankPositionDialog");
}
void DialogUtils::showRankOneDialog(int rankType, int rankCatalog, int startIdx) {
    open("RankOneListDialogMediator", {rankType, rankCatalog, startIdx}, true, "showRankOneDialog");
}
void DialogUtils::showUserDetail(std::any user, bool own, bool showLoginBt) {
    std::string cls = own ? "UserDetailMyDialogMediator" : "UserDetailOtherDialogMediator";
    std::vector<std::any> data{user};
    // Only the player's own dialog gets a second entry; the other one receives the user alone.
    if (own) data.push_back(showLoginBt);
    open(cls, data, true, "showUserDetail " + cls);
}
void DialogUtils::showTrickOption(const std::string& optionStr, int trickType) {
    open("TrickOptionDialogMediator", {optionStr, trickType}, true, "showTrickOption");
}
void DialogUtils::showChatDialog() {
    open("ChatDialogMedaitor", {}, true, "showChatDialog");
}
void DialogUtils::showCueoiceDialog(bool ownStrokeRunning) {
    // Returns before anything is opened or tracked while the player's own stroke is running.
    if (ownStrokeRunning) return;
    open("CueChoiceDialogMediator", {}, true, "showCueoiceDialog");
    track("GA_ACT_OPEN_DIALOG", "CueChoiceDialogMediator");
}
void DialogUtils::showTrickPublishSuccessDialog(std::any vo) {
    open("TrickPublishFinishDialogMediator", {vo}, true, "showTrickPublishSuccessDialog");
}
void DialogUtils::showMyReviewListDialog() {
    open("MyReviewListMediator", {}, true, "showMyReviewListDialog", true);
}
void DialogUtils::showReviewClipsDialog(uint32_t reviewId, int type) {
    // The id is packed as uint32_t and the type as int; std::any does not convert between them, so
    // the hook must cast to exactly these types.
    open("ReviewsClipsMediator", {reviewId, type}, true, "showReviewClipsDialog");
}
void DialogUtils::showReviewOver() {
    open("ReviewOverDialogMediator", {}, true, "showReviewOver");
}

// Covers the result dialogs of every mode named here, together with the task information and
// review-over dialogs.
bool DialogUtils::isShowGameOverDialog() {
    return isShown("GameOverDialogMediator") || isShown("GameOverMultipleModeMediator") ||
           isShown("GameOverTimeModeMediator") || isShown("TaskInfoAtGameOverDialogMediator") ||
           isShown("ReviewOverDialogMediator");
}
// Narrower than isShowGameOverDialog: the time-mode and review-over dialogs do not count.
bool DialogUtils::isShowOnlineGameOverDialog() {
    return isShown("GameOverDialogMediator") || isShown("GameOverMultipleModeMediator") ||
           isShown("TaskInfoAtGameOverDialogMediator");
}
bool DialogUtils::isShowOnlineStartGameDialog() {
    return isShown("StartGameDialogMediator") || isShown("StartGameVsFriendCreateMedaitor") ||
           isShown("StartGameMultipleModeMedaitor");
}

}  // namespace billiard
