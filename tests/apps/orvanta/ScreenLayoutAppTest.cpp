// Every screen as laid out in the running game, in each edition and the sizes it is run at: the
// display tree is walked after layout and every enabled control must be reachable (on the screen,
// clear of the advert banner, and the topmost thing at its middle); in a match the table's
// cushions and its six pockets must also be clear of the scene's widgets and the banner, the
// touch editions' side bars clear of the table picture and, on the PC, every control. Every
// other screen of each edition (the time-mode, trick and review scenes, the multiple-mode match
// and the dialogs a player opens) is walked in both languages: no enabled control there lies
// under another control, the banner or the screen edge. A screenshot of each screen is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "AppTestEnv.h"
#include "ReviewWalks.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/model/game/DialogGameOverVo.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/ShopDialogMediator.h"
#include "billiard/view/dialog/StartGameMultipleModeMedaitor.h"
#include "billiard/view/dialog/StartGameTimeModeMediator.h"
#include "billiard/view/fui/dialog/UdMultipleStartGame.h"
#include "billiard/view/fui/dialog/UdShop.h"
#include "billiard/view/fui/dialog/UdTimeModeStartGame.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/game/NormalGameMainMediator.h"
#include "billiard/view/game/TimeModeGameMainMediator.h"
#include "billiard/view/game/TrickGameMainMediator.h"
#include "billiard/view/game/WatchReviewGameMainMediator.h"
#include "platform/display/Stage.h"
#include "platform/sdk/StageAdvertSdk.h"
#include "platform/ui/Button.h"

using namespace billiard;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

struct Size {
    Edition edition;
    int w, h;
};

// The editions at their own sizes and the other sizes they are run at.
const Size kSizes[] = {
    {Edition::Pc, 1280, 720},    {Edition::Pc, 1920, 1080},  {Edition::Pad, 1024, 768},
    {Edition::Pad, 1280, 800},   {Edition::Pad, 2048, 1536}, {Edition::Phone, 540, 960},
    {Edition::Phone, 720, 1280}, {Edition::Phone, 480, 800},
};

std::string nameOf(const Size& s) {
    return orvanta::editionInfo(s.edition).name + std::string("_") + std::to_string(s.w) + "x" +
           std::to_string(s.h);
}

bool shownOnScreen(const platform::DisplayObject* o) {
    float alpha = 1;
    for (const platform::DisplayObject* p = o; p; p = p->parent()) {
        if (!p->visible() || !p->touchable()) return false;
        alpha *= p->alpha();
    }
    return alpha > 0;
}

bool drawn(const platform::DisplayObject* o) {
    float alpha = 1;
    for (const platform::DisplayObject* p = o; p; p = p->parent()) {
        if (!p->visible()) return false;
        alpha *= p->alpha();
    }
    return alpha > 0.05f;
}

bool within(const platform::Rect2D& r, float x, float y) {
    return x >= r.x && y >= r.y && x <= r.x + r.width && y <= r.y + r.height;
}

bool overlaps(const platform::Rect2D& a, const platform::Rect2D& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string describe(const platform::DisplayObject* o) {
    std::string path;
    for (const platform::DisplayObject* p = o; p; p = p->parent()) {
        const std::string n = p->name().empty() ? std::string("?") : p->name();
        path = path.empty() ? n : n + "/" + path;
    }
    const auto b = o->getBounds(nullptr);
    std::ostringstream s;
    s << path << " [" << b.x << "," << b.y << " " << b.width << "x" << b.height << "]";
    return s.str();
}

// A control the player acts on: an enabled button, or a touchable object that listens for touches
// and is smaller than half the screen (the table's own input layers are not controls).
bool isControl(platform::DisplayObject* o, float screenArea) {
    if (auto* b = dynamic_cast<platform::Button*>(o)) return b->isEnabled();
    if (!o->hasEventListener(platform::DisplayEvent::TOUCH)) return false;
    const auto r = o->getBounds(nullptr);
    return r.width > 0 && r.height > 0 && r.width * r.height < screenArea / 2;
}

// The table's own input (its touch layer, the sticks, the ball-in-hand marker and the fine-turn
// arrows) lies over the table and is checked with the table, not as the scene's controls.
void collect(platform::DisplayObject* o, float screenArea, std::vector<platform::DisplayObject*>& out) {
    if (!o->visible() || o->name() == "gameCont") return;
    if (isControl(o, screenArea) && shownOnScreen(o)) {
        out.push_back(o);
        return;  // a button's own skin and label are part of it
    }
    if (auto* c = dynamic_cast<platform::DisplayContainer*>(o))
        for (int i = 0; i < c->numChildren(); ++i) collect(c->getChildAt(i), screenArea, out);
}

// The banner's rectangle on the stage (its service works in window pixels); empty without one.
platform::Rect2D bannerOnStage(AppRun& run, const platform::Stage& stage) {
    auto* ads = run.app->adverts();
    if (!ads || !ads->bannerVisible()) return {};
    const auto r = ads->bannerRect();
    const float kx = stage.stageWidth() / static_cast<float>(run.app->windowWidth());
    const float ky = stage.stageHeight() / static_cast<float>(run.app->windowHeight());
    return {r.x * kx, r.y * ky, r.width * kx, r.height * ky};
}

// A control is probed at a grid of (kProbes - 1) x (kProbes - 1) points inside its bounds.
constexpr int kProbes = 8;

// Every enabled control of a subtree of the stage (the whole stage by default) is reachable; the
// failures, one a line.
std::vector<std::string> unreachableControls(platform::Stage& stage, const platform::Rect2D& banner,
                                             platform::DisplayObject* root = nullptr) {
    platform::UIControl::validateTree(stage);
    std::vector<platform::DisplayObject*> controls;
    const float W = stage.stageWidth(), H = stage.stageHeight();
    collect(root ? root : &stage, W * H, controls);
    std::vector<std::string> out;
    for (platform::DisplayObject* c : controls) {
        const auto b = c->getBounds(nullptr);
        // Reachable: its middle and most of it on the screen (a control's bounds may take in a
        // masked part, as the PC bar's power slot takes in the whole stick it clips).
        const float onW = std::min(b.x + b.width, W) - std::max(b.x, 0.f);
        const float onH = std::min(b.y + b.height, H) - std::max(b.y, 0.f);
        const bool mostlyOn = onW > 0 && onH > 0 && onW * onH >= 0.75f * b.width * b.height;
        if (!mostlyOn) out.push_back("off the screen: " + describe(c));
        if (banner.width > 0 && overlaps(b, banner)) out.push_back("under the banner: " + describe(c));
        const float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
        if (cx < 0 || cy < 0 || cx > W || cy > H) continue;
        platform::DisplayObject* hit = stage.hitTest({cx, cy});
        auto* container = dynamic_cast<platform::DisplayContainer*>(c);
        const bool own = hit && (hit == c || (container && container->contains(hit)));
        // A clear shield over a control turns it off on purpose (the PC bar's blocker while the
        // touch controls are off); whatever is seen over a control is a fault.
        if (!own && !(hit && !drawn(hit)))
            out.push_back("covered: " + describe(c) + " by " + (hit ? describe(hit) : "nothing"));
    }
    // A control under another: at some point of it that it would answer itself (a masked or
    // empty part answers nothing) the stage gives the touch to another control.
    auto controlOf = [&](platform::DisplayObject* hit) -> platform::DisplayObject* {
        for (platform::DisplayObject* c : controls) {
            auto* container = dynamic_cast<platform::DisplayContainer*>(c);
            if (hit == c || (container && container->contains(hit))) return c;
        }
        return nullptr;
    };
    for (platform::DisplayObject* c : controls) {
        const auto b = c->getBounds(nullptr);
        platform::DisplayObject* over = nullptr;
        for (int i = 1; i < kProbes && !over; ++i)
            for (int j = 1; j < kProbes && !over; ++j) {
                const platform::Point2D p{b.x + b.width * i / kProbes, b.y + b.height * j / kProbes};
                if (p.x < 0 || p.y < 0 || p.x > W || p.y > H || !c->hitTest(c->globalToLocal(p))) continue;
                platform::DisplayObject* other = controlOf(stage.hitTest(p));
                if (other && other != c) over = other;
            }
        if (over) out.push_back("under another control: " + describe(c) + " under " + describe(over));
    }
    return out;
}

// The enabled controls of a subtree that lie over the table picture, its rails and pockets
// included, one a line.
std::vector<std::string> controlsOverTheTable(platform::Stage& stage, platform::DisplayObject* root) {
    platform::UIControl::validateTree(stage);
    const auto& table = ProxyGpuStage::instance()->gpu2dGameBgRoot()->tablePicture();
    const auto picture = table->getBounds(nullptr);
    std::vector<platform::DisplayObject*> controls;
    collect(root, stage.stageWidth() * stage.stageHeight(), controls);
    std::vector<std::string> out;
    for (platform::DisplayObject* c : controls) {
        const auto b = c->getBounds(nullptr);
        const float w = std::min(b.right(), picture.right()) - std::max(b.x, picture.x);
        const float h = std::min(b.bottom(), picture.bottom()) - std::max(b.y, picture.y);
        if (w > 0.5f && h > 0.5f)
            out.push_back("over the table: " + describe(c) + " (table " + std::to_string(picture.x) + "," +
                          std::to_string(picture.y) + " " + std::to_string(picture.width) + "x" +
                          std::to_string(picture.height) + ")");
    }
    return out;
}

// The drawn leaves of a subtree whose bounds hold the point.
void drawnAt(const platform::DisplayObject* o, float x, float y,
             std::vector<const platform::DisplayObject*>& out) {
    if (!o->visible()) return;
    auto* c = dynamic_cast<const platform::DisplayContainer*>(o);
    if (c && c->numChildren() > 0) {
        for (int i = 0; i < c->numChildren(); ++i) drawnAt(c->getChildAt(i), x, y, out);
        return;
    }
    if (!c && drawn(o) && within(o->getBounds(nullptr), x, y)) out.push_back(o);
}

bool reachLobby(AppRun& run) {
    if (!run.start() || !run.app->runUntilInteractive()) return false;
    for (int t = 0; t < 8000 && MainMediator::currScene() != MainMediator::LOBBY; t += 50)
        run.app->advance(50);
    run.app->advance(1000);  // the banner loads
    F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
    run.app->advance(600);
    return MainMediator::currScene() == MainMediator::LOBBY;
}

class ScreenLayout : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenLayout, EveryControlIsReachableAndTheTableIsClear) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const Size& s = GetParam();
    const std::string name = nameOf(s);
    AppRun run("layout-" + name);
    run.options.edition = s.edition;
    run.options.width = s.w;
    run.options.height = s.h;
    ASSERT_TRUE(reachLobby(run)) << run.why;
    platform::Stage& stage = ProxyGpuStage::instance()->gpu2dMain();
    const bool mobile = s.edition != Edition::Pc;
    platform::Rect2D banner = bannerOnStage(run, stage);
    if (mobile) {
        EXPECT_GT(banner.height, 0) << "the mobile lobby shows its banner";
    }

    // The lobby, on each of its room tabs.
    auto* list = LobbyMediator::mediator()->uiLobby()->roomList();
    for (int tab : {RoomList::ROOMS_TYPE_ROBOT, RoomList::ROOMS_TYPE_ONLINE}) {
        SCOPED_TRACE("lobby tab " + std::to_string(tab));
        list->showRoomsByType(tab);
        run.app->advance(50);
        for (const std::string& line : unreachableControls(stage, banner)) ADD_FAILURE() << line;
    }
    EXPECT_FALSE(run.app->screenshot("layout_lobby_" + name).empty());

    // A match against the computer, at the player's first turn.
    ASSERT_TRUE(enterLocalRoom(run));
    auto* g = NormalGameDataProxy::proxy();
    for (int t = 0; t < 20000 && !(g && g->currPlayer() == 0 && g->canMoveBall()); t += 100) {
        run.app->advance(100);
        g = NormalGameDataProxy::proxy();
    }
    run.app->advance(1000);  // the controls fade in
    banner = bannerOnStage(run, stage);
    {
        SCOPED_TRACE("match");
        auto* scene =
            F::getInstance().retrieveMediatorAs<NormalGameMainMediator>(NormalGameMainMediator::NAME).get();
        ASSERT_TRUE(scene);
        const auto& ui = scene->uiNormalGame();
        // The chat button, shown in online matches, must find its room too.
        ASSERT_TRUE(ui.chatBt());
        ui.chatBt()->setVisible(true);
        for (const std::string& line : unreachableControls(stage, banner)) ADD_FAILURE() << line;
        const auto& table = ProxyGpuStage::instance()->gpu2dGameBgRoot()->tablePicture();
        auto onScreen = [&](const common::Vector2D& p) {
            return table->localToGlobal({static_cast<float>(p.x + Gpu2DGameBg::TABLE_SKIP_X),
                                         static_cast<float>(p.y + Gpu2DGameBg::TABLE_SKIP_Y)});
        };
        // The six pocket mouths and points along the cushions (the playing field's edge).
        std::vector<std::pair<std::string, common::Vector2D>> points;
        const auto& cfg = billiard::gameTable().tableConfig;
        ASSERT_TRUE(cfg);
        // A pocket's mouth: its centre and a ball's radius round it.
        for (size_t i = 0; i < cfg->POCKET_POS.size(); ++i) {
            const common::Vector2D c = cfg->POCKET_POS[i];
            points.push_back({"pocket " + std::to_string(i), c});
            for (int k = 0; k < 8; ++k) {
                const double a = k * std::numbers::pi / 4;
                points.push_back({"pocket " + std::to_string(i) + " mouth " + std::to_string(k),
                                  {c.x + 12 * std::cos(a), c.y + 12 * std::sin(a)}});
            }
        }
        const double* r = cfg->TABLE_RANGE;
        for (int k = 0; k <= 8; ++k) {
            const double x = r[0] + (r[1] - r[0]) * k / 8, y = r[2] + (r[3] - r[2]) * k / 8;
            points.push_back({"cushion top " + std::to_string(k), {x, r[2]}});
            points.push_back({"cushion bottom " + std::to_string(k), {x, r[3]}});
            points.push_back({"cushion left " + std::to_string(k), {r[0], y}});
            points.push_back({"cushion right " + std::to_string(k), {r[1], y}});
        }
        const float W = stage.stageWidth(), H = stage.stageHeight();
        for (const auto& [what, p] : points) {
            const auto at = onScreen(p);
            if (at.x < 0 || at.y < 0 || at.x > W || at.y > H) {
                ADD_FAILURE() << what << " off the screen at " << at.x << "," << at.y;
                continue;
            }
            if (banner.width > 0 && within(banner, at.x, at.y))
                ADD_FAILURE() << what << " under the banner at " << at.x << "," << at.y;
            std::vector<const platform::DisplayObject*> over;
            drawnAt(ui.uiCont().get(), at.x, at.y, over);
            for (const auto* o : over) ADD_FAILURE() << what << " under " << describe(o);
        }
        // On the touch editions the side bars run down the screen's edges: the whole table
        // picture, its rails too, lies between them, and the chat button keeps off it as well. On
        // the PC no control at all lies over the table's rails or pockets.
        if (mobile) {
            const auto picture = table->getBounds(nullptr);
            // The banner along the bottom leaves the whole picture, the bottom rail too, above it.
            if (banner.width > 0) {
                EXPECT_LE(picture.bottom(), banner.y + 0.5f)
                    << "the table's bottom rail under the banner (table " << picture.x << "," << picture.y
                    << " " << picture.width << "x" << picture.height << ", banner at " << banner.y << ")";
            }
            std::vector<platform::DisplayObject*> beside{&ui.cueCtr1()->barView(), &ui.cueCtr2()->barView(),
                                                         ui.chatBt().get()};
            for (auto* o : beside) {
                const auto b = o->getBounds(nullptr);
                const float w = std::min(b.right(), picture.right()) - std::max(b.x, picture.x);
                const float h = std::min(b.bottom(), picture.bottom()) - std::max(b.y, picture.y);
                EXPECT_FALSE(w > 0.5f && h > 0.5f)
                    << "the table's rails under " << describe(o) << " (table " << picture.x << ","
                    << picture.y << " " << picture.width << "x" << picture.height << ")";
            }
        } else {
            for (const std::string& line : controlsOverTheTable(stage, &stage)) ADD_FAILURE() << line;
        }
    }
    EXPECT_FALSE(run.app->screenshot("layout_match_" + name).empty());
    run.stop();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return nameOf(info.param); });

// ------------------------------------------------------------------ every screen of an edition

struct Walk {
    Edition edition;
    int w, h;
    const char* lang;
    const char* tag;
};

const Walk kWalks[] = {
    {Edition::Pc, 1280, 720, "en-GB", "en"},   {Edition::Pc, 1280, 720, "zh_CN.UTF-8", "zh"},
    {Edition::Phone, 540, 960, "en-GB", "en"}, {Edition::Phone, 540, 960, "zh_CN.UTF-8", "zh"},
    {Edition::Pad, 1024, 768, "en-GB", "en"},  {Edition::Pad, 1024, 768, "zh_CN.UTF-8", "zh"},
};

std::string nameOf(const Walk& w) {
    return nameOf(Size{w.edition, w.w, w.h}) + "_" + w.tag;
}

void putDouble(std::vector<uint8_t>& out, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A trick of the cue ball and two numbered balls in the byte form the lobby server answers with.
std::shared_ptr<TrickServerInfoVo> smallTrick() {
    struct Ball {
        int number, renderType;
        double x, y;
    };
    const Ball balls[] = {{0, 1, 200, 190}, {1, 1, 400, 190}, {2, 1, 520, 110}};
    std::vector<uint8_t> b{static_cast<uint8_t>(std::size(balls))};
    for (const auto& ball : balls) b.push_back(static_cast<uint8_t>(ball.number));
    for (const auto& ball : balls) b.push_back(static_cast<uint8_t>(ball.renderType));
    for (const auto& ball : balls) {
        putDouble(b, ball.x);
        putDouble(b, ball.y);
    }
    auto record = std::make_shared<TrickServerInfoVo>();
    record->id = 57;
    record->trickType = 3;
    record->shotLimit = 2;
    record->trickShotTitle = "2,1";
    record->trickTitle = GameDataUtils::genTrickshotTitle(3, 2, record->trickShotTitle).value_or("");
    record->options = R"({"gb":1,"st":2})";
    record->userId = "author";
    record->ballStr = GameDataUtils::trickTransferBallBinToStr(b);
    return record;
}

// A finished game of a room for the result dialogs.
DialogGameOverVo finishedGame(uint32_t roomType, bool multiple, bool timeMode) {
    DialogGameOverVo vo;
    GameOverVo over;
    over.isLocal = true;
    over.winPlayerId = "0";
    over.winCoin = 100;
    over.gameOverType = 1;
    over.hitBallCount = 17;
    over.winExp = 3;
    over.lostExp = 1;
    vo.gameOverVo = over;
    vo.enterGameVo = EnterGameVo::forRoom(roomType, true, 100);
    vo.isMultiple = multiple;
    vo.isTimeMode = timeMode;
    return vo;
}

class ScreenWalk : public ::testing::TestWithParam<Walk> {
  protected:
    void SetUp() override {
        if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
        const Walk& w = GetParam();
        run = std::make_unique<AppRun>("layout-walk-" + nameOf(w));
        run->options.edition = w.edition;
        run->options.width = w.w;
        run->options.height = w.h;
        run->options.systemLanguage = w.lang;
        ASSERT_TRUE(reachLobby(*run)) << run->why;
        // Enough for every room of the walk, the multiple mode's too.
        auto* player = PlayerProxy::proxy();
        ASSERT_TRUE(player && player->self());
        player->self()->coin = 100000;
    }
    void TearDown() override {
        if (run) run->stop();
    }
    bool until(const std::function<bool()>& done, int64_t maxMs = 20000, int64_t frameMs = 50) {
        for (int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            run->app->advance(frameMs, frameMs);
        }
        return done();
    }
    static platform::Stage& stage() { return ProxyGpuStage::instance()->gpu2dMain(); }

    // The screen as it is now: with a dialog open, the topmost dialog's controls; else the scene's.
    void check(const std::string& what) {
        SCOPED_TRACE(what);
        run->app->advance(800);  // opening tweens end, the banner follows the screen
        platform::DisplayObject* root = nullptr;
        if (auto* main = MainMediator::mediator(); main && main->popUps().count() > 0) {
            auto* layer = main->popUps().root();
            if (layer && layer->numChildren() > 0) root = layer->getChildAt(layer->numChildren() - 1);
        }
        for (const std::string& line : unreachableControls(stage(), bannerOnStage(*run, stage()), root))
            ADD_FAILURE() << line;
        EXPECT_FALSE(run->app->screenshot("layout_" + what + "_" + nameOf(GetParam())).empty());
        ++checked;
    }
    // A dialog opened by `open`, checked, then closed.
    void checkDialog(const std::string& what, const std::string& className,
                     const std::function<void()>& open) {
        open();
        auto shown = [&] {
            auto* main = MainMediator::mediator();
            return DialogUtils::isShown(className) || (main && main->isDialogOpen(className));
        };
        if (!until(shown, 3000)) {
            ADD_FAILURE() << what << ": " << className << " did not open";
            return;
        }
        check(what);
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        run->app->advance(500);
    }
    bool backToLobby() {
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        F::getInstance().sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        const bool back = until([] { return MainMediator::currScene() == MainMediator::LOBBY; }, 10000);
        run->app->advance(800);
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        run->app->advance(300);
        return back;
    }
    // From the lobby's tile of a room into its scene, with its start dialog up when it has one.
    bool tapTile(const std::string& roomType, const std::string& scene) {
        RoomItem* tile = lobbyTile(roomType);
        if (!tile) return false;
        run->app->advance(32);
        platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
        if (!tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile))
            return false;
        if (until([&] { return MainMediator::currScene() == scene; }, 5000)) return true;
        run->app->screenshot("layout_tile_" + roomType + "_" + nameOf(GetParam()));
        ADD_FAILURE() << "the tile " << describe(tile)
                      << " did not play; dialogs: " << MainMediator::mediator()->openDialogNames();
        return false;
    }

    // No control of the scene's view lies over the table picture, rails and pockets included.
    template <class M>
    void checkOffTheTable(const std::string& what, const std::function<platform::DisplayObject&(M&)>& view) {
        auto scene = F::getInstance().retrieveMediatorAs<M>(M::NAME);
        ASSERT_TRUE(scene) << what;
        for (const std::string& line : controlsOverTheTable(stage(), &view(*scene)))
            ADD_FAILURE() << what << ": " << line;
    }

    std::unique_ptr<AppRun> run;
    int checked = 0;
};

TEST_P(ScreenWalk, NoControlOfAnyScreenIsUnderAnotherTheBannerOrTheEdge) {
    const bool phone = GetParam().edition == Edition::Phone;

    // The lobby's dialogs.
    checkDialog("shop_coins", "ShopDialogMediator", [] { DialogUtils::showShopDialog(2, 12); });
    if (auto shop = ShopDialogMediator::mediator()) {
        DialogUtils::showShopDialog(2, 12);
        ASSERT_TRUE(until([] { return DialogUtils::isShown("ShopDialogMediator"); }, 3000));
        const int tabs = shop->view() && shop->view()->tabBar() ? shop->view()->tabBar()->numTabs() : 0;
        for (int i = 1; i < tabs; ++i) {
            shop->selectTab(i);
            check("shop_tab" + std::to_string(i));
        }
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        run->app->advance(500);
    }
    checkDialog("tasks", "TaskListDialogMediator", [] { DialogUtils::showTaskListDialog(); });
    checkDialog("awards", "AwardDialogMediator", [] { DialogUtils::showAwardDialog(); });
    checkDialog("leaderboards", "RankAllDialogMediator", [] { DialogUtils::showRankPositionDialog(); });
    checkDialog("leaderboard", "RankOneListDialogMediator", [] { DialogUtils::showRankOneDialog(1); });
    checkDialog("player", "UserDetailMyDialogMediator", [] {
        auto* box = LobbyMediator::mediator()->uiLobby()->userInfo();
        tapOn(box->comps()->getDispObj("grpPhoto"));
    });
    checkDialog("feedback", "FeedbackDialogMediator",
                [] { tapOn(LobbyMediator::mediator()->uiLobby()->optionsButtons()->feedbackBt()); });

    // A match against the computer: its start dialog, the match, its result.
    ASSERT_TRUE(tapTile("100101", MainMediator::GAMEMAIN_NORMAL));
    if (until([] { return DialogUtils::isShown("StartGameDialogMediator"); }, 1000)) check("start_normal");
    // It closes half a second after the game starts; on a loaded machine that takes a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (DialogUtils::isShown("StartGameDialogMediator") && std::chrono::steady_clock::now() < deadline) {
        run->app->advance(16);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    // Seen in the zh-CN phone run: the dialog is gone from the screen yet still counts as shown.
    // The walk closes it and goes on; the lobby-flow tests own the start dialog's closing.
    if (DialogUtils::isShown("StartGameDialogMediator")) {
        run->app->screenshot("layout_start_normal_open_" + nameOf(GetParam()));
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        run->app->advance(500);
    }
    check("match_normal");
    checkDialog("over_normal", "GameOverDialogMediator",
                [] { DialogUtils::showGameOverDialog(finishedGame(100101, false, false), false, false); });
    ASSERT_TRUE(backToLobby());

    // The multiple mode: its start dialog waits for its button.
    ASSERT_TRUE(tapTile("100801", MainMediator::GAMEMAIN_NORMAL));
    ASSERT_TRUE(until([] {
        auto start = StartGameMultipleModeMedaitor::medaitor();
        return start && start->isShow();
    }));
    check("start_multiple");
    ASSERT_TRUE(tapOn(StartGameMultipleModeMedaitor::medaitor()->multipleView()->startBt()));
    ASSERT_TRUE(until([] { return !DialogUtils::isShown("StartGameMultipleModeMedaitor"); }));
    run->app->advance(1500);
    check("match_multiple");
    checkDialog("over_multiple", "GameOverMultipleModeMediator",
                [] { DialogUtils::showGameOverDialog(finishedGame(100801, true, false), false, true); });
    ASSERT_TRUE(backToLobby());

    // The time mode: its start dialog, the scene, its result.
    ASSERT_TRUE(TimeModeConfigProxy::proxy());
    ASSERT_TRUE(tapTile(TimeModeConfigProxy::proxy()->roomType(), MainMediator::GAMEMAIN_TIME));
    ASSERT_TRUE(until([] {
        auto start = StartGameTimeModeMediator::mediator();
        return start && start->isShow();
    }));
    check("start_time");
    ASSERT_TRUE(tapOn(StartGameTimeModeMediator::mediator()->view()->startGameBt()));
    ASSERT_TRUE(until([] { return !StartGameTimeModeMediator::mediator()->isShow(); }));
    run->app->advance(1500);
    check("match_time");
    checkOffTheTable<TimeModeGameMainMediator>(
        "match_time", [](auto& m) -> platform::DisplayObject& { return m.uiTimeModeGame(); });
    checkDialog("over_time", "GameOverTimeModeMediator",
                [] { DialogUtils::showGameOverDialog(finishedGame(0, false, true), true, false); });
    ASSERT_TRUE(backToLobby());

    // A trick played, and its result.
    F::getInstance().sendNotification(F::TRICK_START_PLAY, smallTrick());
    ASSERT_TRUE(until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_PLAY; }));
    run->app->advance(2500);  // the first rest, the cue sticks arrive
    check("trick_play");
    checkOffTheTable<TrickGameMainMediator>(
        "trick_play", [](auto& m) -> platform::DisplayObject& { return m.uiTrickGame(); });
    checkDialog("over_trick", "TrickGameOverDialogMediator",
                [] { DialogUtils::showTrickGameOver(1, 57, false); });
    ASSERT_TRUE(backToLobby());

    // The trick editor and the dialogs its panel opens.
    F::getInstance().sendNotification(F::START_EDIT_TRICK,
                                      std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(3)));
    ASSERT_TRUE(until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_EDIT; }));
    run->app->advance(500);
    check("trick_editor");
    checkDialog("trick_add_balls", "TrickEditAddBallsMediator",
                [] { DialogUtils::showTrickEditAddBallsDialog(); });
    checkDialog("trick_options", "TrickOptionDialogMediator",
                [] { DialogUtils::showTrickOption(R"({"gb":1,"st":2})", 3); });
    checkDialog("trick_quit", "TrickQuitEditDialogMediator", [] { DialogUtils::showQuitEditTrick(); });
    ASSERT_TRUE(backToLobby());

    // A recorded game replayed, and the review's end.
    ASSERT_TRUE(apptest::cacheOwnReview(57));
    F::getInstance().sendNotification(F::REVIEW_START_WATCH_GAME_REVIEW, std::string("57"));
    ASSERT_TRUE(until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_WATCH_REVIEW; }));
    run->app->advance(1500);
    check("review");
    // The viewer's controls lie off the table, on the pads too, where the banner meets its rail.
    checkOffTheTable<WatchReviewGameMainMediator>(
        "review", [](auto& m) -> platform::DisplayObject& { return m.uiWatchReview(); });
    checkDialog("review_over", "ReviewOverDialogMediator", [] { DialogUtils::showReviewOver(); });
    ASSERT_TRUE(backToLobby());

    // A phone's lobby tile has no play button: a tap anywhere on it plays.
    if (phone) {
        RoomItem* tile = lobbyTile("100101");
        ASSERT_TRUE(tile);
        run->app->advance(32);
        platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
        EXPECT_TRUE(play == nullptr || !play->visible());
        const auto b = tile->getBounds(&stage());
        const int64_t now = platform::MainLoop::instance().nowMs();
        stage().touchBegan(1, b.x + b.width * 0.2f, b.y + b.height * 0.8f, now);
        stage().touchEnded(1, b.x + b.width * 0.2f, b.y + b.height * 0.8f, now);
        EXPECT_TRUE(until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_NORMAL; }, 5000))
            << "a tap near a phone tile's corner plays";
    }
    EXPECT_GE(checked, 25);
}

INSTANTIATE_TEST_SUITE_P(Editions, ScreenWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
