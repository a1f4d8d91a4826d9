// Every screen as laid out in the running game, in each edition and the sizes it is run at: the
// display tree is walked after layout and every enabled control must be reachable (on the screen,
// clear of the advert banner, and the topmost thing at its middle); in a match the table's
// cushions and its six pockets must also be clear of the scene's widgets and the banner.
// A screenshot of each screen is kept for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "AppTestEnv.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/game/NormalGameMainMediator.h"
#include "billiard/game/TableMediator.h"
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

// Every enabled control of the stage's tree is reachable; the failures, one a line.
std::vector<std::string> unreachableControls(platform::Stage& stage, const platform::Rect2D& banner) {
    platform::UIControl::validateTree(stage);
    std::vector<platform::DisplayObject*> controls;
    const float W = stage.stageWidth(), H = stage.stageHeight();
    collect(&stage, W * H, controls);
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
        for (const std::string& line : unreachableControls(stage, banner)) ADD_FAILURE() << line;
        auto* scene =
            F::getInstance().retrieveMediatorAs<NormalGameMainMediator>(NormalGameMainMediator::NAME).get();
        ASSERT_TRUE(scene);
        const auto& ui = scene->uiNormalGame();
        const auto& table = ProxyGpuStage::instance()->gpu2dGameBgRoot()->tablePicture();
        auto onScreen = [&](const common::Vector2D& p) {
            return table->localToGlobal({static_cast<float>(p.x + Gpu2DGameBg::TABLE_SKIP_X),
                                         static_cast<float>(p.y + Gpu2DGameBg::TABLE_SKIP_Y)});
        };
        // The six pocket mouths and points along the cushions (the playing field's edge).
        std::vector<std::pair<std::string, common::Vector2D>> points;
        const auto& cfg = PoolDatas::tableConfig;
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
    }
    EXPECT_FALSE(run.app->screenshot("layout_match_" + name).empty());
    run.stop();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
