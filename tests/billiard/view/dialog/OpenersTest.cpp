/*
 * Drives the DialogUtils openers directly or through notes, presses the buttons of the dialogs
 * they show, and checks the resulting notes, log lines and server calls. The Openers fixture
 * supplies balances, shop names and the minimum coins through DialogUtils::sources(), and
 * SimpleDialog takes the place of real dialogs behind hooks. The Feedback fixture puts the
 * remoting client on a scripted transport, so a form can be followed from the button press through
 * the delayed send to the recorded call. The sources and the client are shared state, which is why
 * each SetUp installs them again. The JPEG encoder is tested on its own.
 */
#include "DialogEnv.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/S.h"
#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/model/data/server/BuyAtShopVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/JpegEncoder.h"
#include "billiard/view/dialog/TopTipsVo.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Minimal dialog for the hook tests. It has a bare AbstractDialogUi as its view and keeps the
// arguments of its latest opening in data.
class SimpleDialog : public AbstractDialogMediator {
  public:
    // The constructor is private, so make_shared cannot be used here, and setUp runs only once a
    // shared_ptr owns the object.
    static std::shared_ptr<SimpleDialog> make(const std::string& name) {
        std::shared_ptr<SimpleDialog> d(new SimpleDialog(name));
        d->setUp();
        return d;
    }
    std::vector<std::any> data;

  private:
    explicit SimpleDialog(const std::string& n) : AbstractDialogMediator(n, "", "") {
        _dialogSpr = std::make_shared<AbstractDialogUi>();
    }
};

// Wires a dialog class to a lazily made instance that records its data.
std::shared_ptr<SimpleDialog>& wireSimple(const std::string& cls, std::shared_ptr<SimpleDialog>& slot) {
    DialogUtils::DialogHook h;
    // The slot is captured by reference, so the caller's variable must live as long as the hook
    // can be called. The class name is copied.
    h.instance = [cls, &slot]() -> std::shared_ptr<AbstractDialogMediator> {
        if (!slot) slot = SimpleDialog::make(cls);
        return slot;
    };
    // Returns the slot as it is, null before the first opening, so asking for the existing dialog
    // never creates one.
    h.existing = [&slot]() -> std::shared_ptr<AbstractDialogMediator> { return slot; };
    h.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& a) {
        // The cast holds because instance above puts nothing but a SimpleDialog into the slot. The
        // assignment replaces earlier data, so a test sees the latest opening only.
        static_cast<SimpleDialog&>(d).data = a;
    };
    DialogUtils::wire(cls, h);
    return slot;
}

class Openers : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        // The names follow the money type numbers, which start at 1: a purchase with type 3 is
        // expected to name the third entry, "Silver coins".
        DialogUtils::sources().shopItemNames = [] {
            return std::vector<std::string>{"Diamonds", "Gold coins", "Silver coins", "Golden aim"};
        };
        // The balances are read from the fixture's fields whenever an opener asks, so a test can
        // change coins or diamonds between two openings.
        DialogUtils::sources().coinsSource = [this] { return coins; };
        DialogUtils::sources().diamondsSource = [this] { return diamonds; };
        DialogUtils::sources().minCoin = [] { return 500; };
    }
    std::shared_ptr<SystemInfoDialogMedaitor> info() { return SystemInfoDialogMedaitor::mediator(); }
    int coins = 0, diamonds = 0;
};

}  // namespace

TEST_F(Openers, UnShowSystemInfoBeforeAnyMessageSendsNothing) {
    auto p = probe({F::UNSHOW_DIALOG});
    DialogUtils::unShowSystemInfo();
    EXPECT_TRUE(p->seen.empty());
}

TEST_F(Openers, BreakDialogTextByCoinsAndItsButtons) {
    auto p = probe({F::OPEN_SHOP});
    // The minimum is 500 in this fixture, so 500 coins still count as enough and give the first
    // text, while 499 give the second.
    for (auto [c, text] :
         std::vector<std::pair<int, std::string>>{{500, S::breakTips1()}, {499, S::breakTips2()}}) {
        coins = c;
        DialogUtils::showBreakDialog();
        EXPECT_EQ(info()->shownText(), text);
        EXPECT_EQ(info()->view()->exit1Bt()->label(), S::btReturn());
        send(F::UNSHOW_ALL_DIALOG);
    }
    DialogUtils::showBreakDialog();
    info()->view()->exitBt()->trigger();  // the title-bar close only closes
    EXPECT_TRUE(p->seen.empty());
    DialogUtils::showBreakDialog();
    info()->view()->okBt()->trigger();
    ASSERT_EQ(p->seen.size(), 1u);  // the shop opener is not wired, so OPEN_SHOP is all that happens
    EXPECT_EQ(std::any_cast<std::string>(p->bodies.back()), "2,1");
    EXPECT_EQ(main->dialogCount(), 0);
}

TEST_F(Openers, ConfirmBuyChecksTheBalance) {
    auto tipsProbe = probe({F::SHOW_TOP_TIPS, F::BUY_SHOP_ITEM});
    // The last field decides what a purchase sends. The repair item has a record, and
    // BUY_SHOP_ITEM carries just that text; the coin pack has none, so a BuyAtShopVo is built from
    // its product id and the money type.
    DialogUtils::ShopItem cue{7, 1, "cue7", std::string("the cue record")};
    DialogUtils::ShopItem repair{8, 1, "fix8", std::string("the repair record")};
    DialogUtils::ShopItem coinsPack{2, 5000, "coins5000", {}};
    diamonds = 20;
    DialogUtils::showConfirmBuyDialog(coinsPack, 1, 20);  // exactly enough
    EXPECT_EQ(main->dialogCount(), 1);
    EXPECT_EQ(info()->view()->okBt()->label(), S::btBuy());
    info()->view()->okBt()->trigger();
    ASSERT_EQ(tipsProbe->seen.back(), F::BUY_SHOP_ITEM);
    auto buy = std::any_cast<BuyAtShopVo>(tipsProbe->bodies.back());
    EXPECT_EQ(buy.moneyType, 1);
    EXPECT_EQ(buy.productId, "coins5000");
    EXPECT_TRUE(buy.usedAimTools.empty());
    EXPECT_TRUE(info()->isShow());  // waits for the purchase to close it
    DialogUtils::unShowSystemInfo();

    coins = 100;
    // Money type 2 is paid from coins. A price of 100 against a balance of 100 passes, as 20
    // against 20 did for diamonds.
    DialogUtils::showConfirmBuyDialog(repair, 2, 100);
    EXPECT_NE(info()->shownText().find(S::buyTypeFix()), std::string::npos);
    info()->view()->okBt()->trigger();
    EXPECT_EQ(std::any_cast<std::string>(tipsProbe->bodies.back()), "the repair record");
    DialogUtils::unShowSystemInfo();

    // The probe already holds notes from the purchases above, so the refusal is measured as
    // exactly one more. The cast to TopTipsVo then shows that this note is the tip and not a
    // purchase.
    size_t before = tipsProbe->seen.size();
    DialogUtils::showConfirmBuyDialog(cue, 3, 1);  // silver coins are never enough
    ASSERT_EQ(tipsProbe->seen.size(), before + 1);
    auto t = std::any_cast<TopTipsVo>(tipsProbe->bodies.back());
    EXPECT_NE(t.tipsTxt.find("Silver coins"), std::string::npos);
    EXPECT_EQ(main->dialogCount(), 0);
}

TEST_F(Openers, OutOfTimesCreateRoom) {
    auto p = probe({F::CREATE_VS_FRIEND_ROOM, F::QUIT_VS_FRIEND_ROOM});
    // The answer is two numbers split by a comma. Both appear in the text, and the second one, 20,
    // becomes payDiamonds when the player agrees.
    DialogUtils::showOutOfTimesCreateRoom("3,20");
    EXPECT_NE(info()->shownText().find('3'), std::string::npos);
    EXPECT_NE(info()->shownText().find("20"), std::string::npos);
    info()->view()->okBt()->trigger();
    ASSERT_EQ(p->seen, std::vector<std::string>{F::CREATE_VS_FRIEND_ROOM});
    auto vo = std::any_cast<VsFriendStartVo>(p->bodies[0]);
    EXPECT_TRUE(vo.useDiamonds);
    EXPECT_EQ(vo.payDiamonds, 20);
    DialogUtils::showOutOfTimesCreateRoom("garbage");  // a broken answer still shows, asking nothing
    // The back key counts as declining, so the dialog opened by the broken answer leaves the room
    // and creates none.
    send(F::KEY_DOWN_ANDROID_BACK);
    EXPECT_EQ(p->seen.back(), F::QUIT_VS_FRIEND_ROOM);
}

TEST_F(Openers, WiredOpenersUnwiredOnesAndGuards) {
    std::shared_ptr<SimpleDialog> shop, start, over;
    wireSimple("ShopDialogMediator", shop);
    wireSimple("StartGameDialogMediator", start);
    wireSimple("GameOverDialogMediator", over);
    // UNSHOW_ALL_DIALOG is watched as well, so the exact comparison after opening the shop also
    // proves that this opener does not close everything first.
    auto p = probe({F::SHOW_DIALOG, F::TRACKER_ACTION, F::UNSHOW_ALL_DIALOG});
    DialogUtils::showShopDialog(2, 7);
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->isShow());
    EXPECT_EQ(std::any_cast<int>(shop->data.at(0)), 2);
    EXPECT_EQ(p->seen, (std::vector<std::string>{F::SHOW_DIALOG, F::TRACKER_ACTION}));
    send(F::OPEN_SHOP, std::string("2,1"));  // the main mediator's route, already open: refused
    EXPECT_EQ(main->dialogCount(), 1);

    // The start dialog takes new data while on screen and is not shown twice.
    DialogUtils::showStartGame(std::string("room A"));
    // Counted after the first showing. The second call must leave the count alone and still
    // replace "room A" with "room B" in the dialog's data.
    size_t shows = p->countOf(F::SHOW_DIALOG);
    DialogUtils::showStartGame(std::string("room B"));
    EXPECT_EQ(p->countOf(F::SHOW_DIALOG), shows);
    EXPECT_EQ(std::any_cast<std::string>(start->data.at(0)), "room B");
    EXPECT_TRUE(DialogUtils::isShowOnlineStartGameDialog());

    // The game-over dialog closes everything first.
    DialogUtils::showSystemInfo("msg", true, true);
    DialogUtils::showGameOverDialog(std::string("result"), false, false);
    EXPECT_FALSE(start->isShow());
    EXPECT_FALSE(SystemInfoDialogMedaitor::mediator()->isShow());
    EXPECT_TRUE(over->isShow());
    EXPECT_TRUE(DialogUtils::isShowGameOverDialog());
    EXPECT_TRUE(DialogUtils::isShowOnlineGameOverDialog());

    // Not wired yet: logged, nothing shown.
    DialogUtils::showTaskListDialog();
    EXPECT_TRUE(logged("showTaskListDialog: TaskListDialogMediator"));
    // A guarded construction failure is logged with the opener's name.
    DialogUtils::DialogHook bad;
    // The failure happens while the dialog is being made. The opener has to catch it, or the
    // exception would end the test before the log is checked.
    bad.instance = []() -> std::shared_ptr<AbstractDialogMediator> {
        throw std::runtime_error("view failed");
    };
    DialogUtils::wire("CueChoiceDialogMediator", bad);
    // Earlier openers have already sent analytics events, so the next checks compare with this
    // count and not with zero.
    size_t tracks = p->countOf(F::TRACKER_ACTION);
    DialogUtils::showCueoiceDialog(false);
    EXPECT_TRUE(logged("showCueoiceDialog: view failed"));
    EXPECT_EQ(p->countOf(F::TRACKER_ACTION), tracks + 1);  // its analytics event still goes out
    DialogUtils::showCueoiceDialog(true);                  // during the own stroke: nothing at all
    EXPECT_EQ(p->countOf(F::TRACKER_ACTION), tracks + 1);
}

namespace {
// Fixture for the feedback form. The remoting client talks to the scripted server and runs on the
// loop's timers, so advance() controls when the delayed call goes out.
class Feedback : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        // Any client left from elsewhere is dropped first, so that the one created next is bound
        // to this test's server and timers.
        RemotingClient::destroy();
        rc = &RemotingClient::create("http://h/amf", "https://h/amf", server, loop->timers());
    }
    void TearDown() override {
        // Destroyed before the base fixture is torn down, because the client was built on the
        // timers of its loop.
        RemotingClient::destroy();
        DialogEnv::TearDown();
    }
    // Makes a uniform picture with four bytes per pixel. The cast makes the whole product a
    // size_t: 64 by 36 gives 9216 bytes.
    std::shared_ptr<platform::PixelImage> picture(int w, int h) {
        auto p = std::make_shared<platform::PixelImage>();
        p->width = w;
        p->height = h;
        p->rgba.assign(static_cast<size_t>(w) * h * 4, 200);
        return p;
    }
    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();
    RemotingClient* rc = nullptr;
};
}  // namespace

TEST_F(Feedback, OneCallWithTheJpegAndTheForm) {
    CC::setClientVerStr("1.24.1.7:en.1");
    DialogUtils::showFeedbackDialog(picture(64, 36));
    auto fb = FeedbackDialogMediator::mediator();
    ASSERT_TRUE(fb->isShow());
    EXPECT_TRUE(fb->view()->check()->isSelected());  // checked on the PC edition
    // An index of -1 means that no feedback type is chosen, which is why the first press of the
    // send button below ends in a tip.
    EXPECT_EQ(fb->view()->group().selectedIndex(), -1);
    auto tips = probe({F::SHOW_TOP_TIPS});
    fb->view()->sendBt()->trigger();
    EXPECT_EQ(std::any_cast<TopTipsVo>(tips->bodies.back()).tipsTxt, S::feedbackNotTypeTips());
    // The form is checked in a fixed order, type before text. With the type now chosen, the next
    // press complains about the missing text instead.
    fb->view()->radio(2)->trigger();
    fb->view()->sendBt()->trigger();
    EXPECT_EQ(std::any_cast<TopTipsVo>(tips->bodies.back()).tipsTxt, S::feedbackNotTxtTips());
    // The input keeps at most 160 characters, so 200 inserted ones are cut and not refused.
    fb->view()->input()->insertText(std::string(200, 'x'));
    EXPECT_EQ(fb->view()->input()->text().size(), 160u);
    fb->view()->sendBt()->trigger();
    fb->view()->sendBt()->trigger();  // twice within the 100 ms wait
    // 150 ms outlasts the wait, and the single recorded call shows that the second press did not
    // queue another one.
    advance(150);
    ASSERT_EQ(server->count(), 1u);
    const auto& call = server->last();
    EXPECT_EQ(call.destination, "otherRomting");
    EXPECT_EQ(call.method, "postFeedback");
    ASSERT_EQ(call.params.size(), 5u);
    // The first parameter is the index of the chosen radio button, the third the client version
    // set at the top, and the fifth the picture.
    EXPECT_EQ(call.params[0].asInt(), 2);
    EXPECT_EQ(call.params[2].asString(), "1.24.1.7:en.1");
    const auto& jpeg = call.params[4].asByteArray()->bytes;
    ASSERT_GT(jpeg.size(), 4u);
    // A JPEG stream begins with the start-of-image marker FF D8, so these two bytes show that the
    // picture was encoded and not sent as raw pixels.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_FALSE(fb->isShow());
}

TEST_F(Feedback, UncheckedSendsNoPictureAndLargePicturesAreNotPreviewed) {
    DialogUtils::showFeedbackDialog(picture(2100, 100));
    auto fb = FeedbackDialogMediator::mediator();
    // The 2100 pixel wide picture gets no preview, yet the dialog opens and the form can still be
    // sent.
    EXPECT_EQ(fb->view()->previewImage(), nullptr);
    fb->view()->check()->setSelected(false);
    EXPECT_FLOAT_EQ(fb->view()->previewBox()->alpha(), 0.2f);
    fb->view()->radio(0)->trigger();
    fb->view()->input()->insertText("broken");
    fb->view()->sendBt()->trigger();
    advance(150);
    ASSERT_EQ(server->count(), 1u);
    // With the box unchecked the picture's place in the parameter list stays and holds null, so
    // the other positions do not shift.
    EXPECT_TRUE(server->last().params[4].isNull());
    // The widths come from a height of 142 and the ratio in the name: 142 * 16 / 10 = 227.2. The
    // phone picture stands upright, so its ratio is turned round: 142 * 9 / 16 = 79.875.
    EXPECT_DOUBLE_EQ(UdFeedback::previewWidth("phone_16_9"), 79.875);
    EXPECT_DOUBLE_EQ(UdFeedback::previewWidth("pad_4_3"), 142.0 * 4 / 3);
    EXPECT_DOUBLE_EQ(UdFeedback::previewWidth("pad_16_10"), 227.2);
}

TEST_F(Feedback, LoginOutcomesWhileOpen) {
    DialogUtils::showFeedbackDialog(nullptr);
    auto fb = FeedbackDialogMediator::mediator();
    send(F::LOGIN_SUCCESS);  // incomplete form: a tip, then closed
    EXPECT_FALSE(fb->isShow());
    DialogUtils::showFeedbackDialog(nullptr);
    fb->view()->radio(1)->trigger();
    fb->view()->input()->insertText("idea");
    // With a complete form a successful log-in sends the feedback without a button press. The
    // count of 1 below also shows that the incomplete form above sent nothing.
    send(F::LOGIN_SUCCESS);
    advance(150);
    EXPECT_EQ(server->count(), 1u);
    DialogUtils::showFeedbackDialog(nullptr);
    send(F::LOGIN_CANCEL);
    EXPECT_FALSE(fb->isShow());
}

TEST(Jpeg, EncodesAndRefusesEmptyPictures) {
    // A default picture has no pixels, and the encoder answers with an empty result instead of a
    // header without an image.
    platform::PixelImage empty;
    EXPECT_TRUE(JpegEncoder::encode(empty).empty());
    platform::PixelImage p;
    p.width = 8;
    p.height = 8;
    p.rgba.assign(8 * 8 * 4, 128);
    auto bytes = JpegEncoder::encode(p, 90);
    ASSERT_GT(bytes.size(), 2u);
    // The stream must end with the end-of-image marker FF D9. The size check above keeps the index
    // size() - 2 in range.
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes.back(), 0xD9);
}

// Without hooks the balance comes from the registered player data; without player data it is 0.
TEST_F(Openers, BalanceComesFromThePlayerDataWhenNoHookIsSet) {
    // Assigning {} removes the two balance hooks that SetUp installed. The minCoin hook stays, so
    // 500 remains the limit in this test.
    DialogUtils::sources().coinsSource = {};
    DialogUtils::sources().diamondsSource = {};
    auto p = probe({F::SHOW_TOP_TIPS, F::BUY_SHOP_ITEM});
    DialogUtils::ShopItem pack{2, 5000, "coins5000", {}};
    DialogUtils::showBreakDialog();  // nobody registered: no coins
    EXPECT_EQ(info()->shownText(), S::breakTips2());
    send(F::UNSHOW_ALL_DIALOG);

    auto player = std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>());
    // Registered only after the first check, so the same opener is seen without player data and
    // then with it. The player's 500 coins meet the minimum exactly and switch the text.
    facade().registerProxy(player);
    auto me = std::make_shared<UserInfoVo>();
    me->userId = "7";
    me->coin = 500;
    me->diamond = 20;
    player->setSelf(me);
    DialogUtils::showBreakDialog();
    EXPECT_EQ(info()->shownText(), S::breakTips1());
    send(F::UNSHOW_ALL_DIALOG);
    DialogUtils::showConfirmBuyDialog(pack, 1, 20);  // exactly the diamonds the player has
    EXPECT_EQ(main->dialogCount(), 1);
    DialogUtils::unShowSystemInfo();
    DialogUtils::showConfirmBuyDialog(pack, 2, 501);  // one coin short
    ASSERT_FALSE(p->seen.empty());
    EXPECT_EQ(p->seen.back(), F::SHOW_TOP_TIPS);
    EXPECT_EQ(main->dialogCount(), 0);

    DialogUtils::sources().coinsSource = [] { return 0; };  // a hook still wins
    DialogUtils::showBreakDialog();
    EXPECT_EQ(info()->shownText(), S::breakTips2());
}
