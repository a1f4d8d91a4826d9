// The lobby's view: building it with its 20 tiles (done once a run, at application ready) and one
// entry into the lobby with a tab change, as the lobby's mediator drives the view on every visit.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/LangCfgLoader.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "common/utils/StringUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/QuadList.h"
#include "platform/text/TtfTextEngine.h"
#include "platform/ui/LayoutGroup.h"

using namespace billiard;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The screen, texts, atlases, layouts, theme and fonts the lobby is built in: the PC edition's
// 960 x 720 area (Arg 0) or a 540 x 960 phone (Arg 1).
struct World {
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    platform::MainLoop loop{clock};
    std::unique_ptr<common::A> store;
    std::unique_ptr<BaseThemes> theme;
    platform::TtfTextEngine text;
    bool ok = false;

    explicit World(bool phone) {
        platform::MainLoop::setInstance(&loop);
        if (phone) {
            common::ScreenUtils::initScreen(540, 960, 320, common::ScreenUtils::CLIENT_OS_ANDROID);
        } else {
            common::ScreenUtils::initScreen(960, 720, 96, common::ScreenUtils::CLIENT_OS_PC);
        }
        CC::setIsPcVer(!phone);
        CC::setLANG("en");
        ok =
            LangCfgLoader::initLangCfg(readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_en.xml"));
        store = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                     std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
        store->startLoad();
        ok = ok && common::A::getTexture("bgRoomItem0000") && common::A::getObject("onlineRoomItemPad");
        theme = std::make_unique<BaseThemes>();
        platform::TextEngine::setCurrent(&text);
    }
    ~World() {
        platform::TextEngine::setCurrent(nullptr);
        common::TimerUtils::releaseAll();
        platform::MainLoop::setInstance(nullptr);
        platform::Theme::setCurrent(nullptr);
    }
};

// Six local, six trick and eight online rooms with the shipped kinds and values.
RoomList::Rooms rooms() {
    RoomList::Rooms r;
    auto room = [](const char* type, int bet, int guide, bool multiple, int exp, bool local,
                   const char* title) {
        auto v = std::make_shared<RoomVo>(type, bet, bet, local);
        v->guideLength = guide;
        v->isMultipleMode = multiple;
        v->minExp = exp;
        v->title = title;
        return v;
    };
    r.robot = {room("100101", 25, 5, false, 0, true, "Beginner"),
               room("100501", 100, 4, false, 30, true, "Amateur"),
               room("100601", 500, 3, false, 135, true, "Professional"),
               room("100801", 50, 4, true, 75, true, "Multiple"),
               room("109901", 0, 3, false, 0, true, "Two Players"),
               room("119806", 0, 3, false, 0, true, "Time Mode")};
    for (const char* t : {"200101", "200201", "200301", "209701", "209801", "209901"})
        r.trick.push_back(room(t, 0, 3, false, 0, true, "Tricks"));
    r.online = {
        room("100203", 50, 5, false, 0, false, ""),    room("100303", 200, 4, false, 30, false, ""),
        room("100403", 1000, 3, false, 75, false, ""), room("108003", 25, 3, false, 0, false, ""),
        room("100903", 50, 4, true, 135, false, ""),   room("101003", 200, 3, true, 235, false, ""),
        room("101103", 1000, 3, true, 387, false, ""), room("100503", 5000, 3, false, 600, false, "")};
    return r;
}

std::shared_ptr<LobbyServices> services() {
    auto s = std::make_shared<LobbyServices>();
    s->levelByExp = [](int32_t exp) { return 1 + exp / 50; };
    s->expAddFinishTrick = [] { return 5; };
    s->localRoomRecord = [](const std::string&) { return LobbyServices::Record{12, 7}; };
    s->timeModeHighScore = [] { return 1860; };
    s->nowMs = [] { return int64_t{500000}; };
    return s;
}

// The layout pass every frame runs: groups whose children were shown, hidden, added or removed
// lay themselves out again (controls whose own properties change do so at once).
void frameLayout(UiLobby& lobby) {
    platform::LayoutGroup::refreshTree(lobby);
}

void BM_UiLobbyBuild(benchmark::State& state) {
    World world(state.range(0) == 1);
    if (!world.ok) {
        state.SkipWithError("no built atlases or layouts: build the orvanta_art target first");
        return;
    }
    auto r = rooms();
    auto s = services();
    for (auto _ : state) {
        auto lobby = std::make_shared<UiLobby>(r, s);
        frameLayout(*lobby);
        benchmark::DoNotOptimize(lobby.get());
    }
    state.SetLabel(state.range(0) == 1 ? "phone 540x960" : "pc 960x720");
}
BENCHMARK(BM_UiLobbyBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One entry: the player's box and currency bar filled, the aim count, the two buttons, the award
// box from the record, then the tab changes (local <-> online, every computer room's record read)
// and the layout pass; the flattening into quads stands for the first frame's draw preparation.
void BM_LobbyEntryWithTabChange(benchmark::State& state) {
    World world(state.range(0) == 1);
    if (!world.ok) {
        state.SkipWithError("no built atlases or layouts: build the orvanta_art target first");
        return;
    }
    auto lobby = std::make_shared<UiLobby>(rooms(), services());
    frameLayout(*lobby);
    auto self = std::make_shared<UserInfoVo>();
    self->userId = "7";
    self->username = "Alex Morgan";
    self->exp = 120;
    self->coin = 12480;
    auto award = std::make_shared<DailyAwardVo>();
    award->betweenTime = 3600;
    award->getThisTime = 400000;
    int tab = 2;
    platform::QuadList quads;
    for (auto _ : state) {
        UserInfoHelper::showUserinfoWithPhoto(self, *lobby->userInfo());
        UserInfoHelper::showUserinfoWithPhoto(self, *lobby->coinVal());
        lobby->coinVal()->coinLab()->setText(common::StringUtils::formatInt(self->coin));
        lobby->userInfo()->aims()->updateAimCount();
        lobby->showAddDiamondsBt(true);
        lobby->showEarnBt(false);
        lobby->setDailyAwardVo(award);
        tab = tab == 2 ? 0 : 2;
        lobby->showRoomsByType(tab);
        frameLayout(*lobby);
        quads.clear();
        lobby->render(quads, {});
        benchmark::DoNotOptimize(quads);
        lobby->stopAwardCountdown();
    }
    state.SetLabel(state.range(0) == 1 ? "phone 540x960" : "pc 960x720");
}
BENCHMARK(BM_LobbyEntryWithTabChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two halves of an entry apart: a tab change alone, and the boxes' refresh alone.
void BM_LobbyTabChange(benchmark::State& state) {
    World world(false);
    if (!world.ok) {
        state.SkipWithError("no built atlases or layouts: build the orvanta_art target first");
        return;
    }
    auto lobby = std::make_shared<UiLobby>(rooms(), services());
    frameLayout(*lobby);
    int tab = 2;
    for (auto _ : state) {
        tab = tab == 2 ? 0 : 2;
        lobby->showRoomsByType(tab);
        frameLayout(*lobby);
    }
}
BENCHMARK(BM_LobbyTabChange)->Unit(benchmark::kMicrosecond);

void BM_LobbyBoxesRefresh(benchmark::State& state) {
    World world(false);
    if (!world.ok) {
        state.SkipWithError("no built atlases or layouts: build the orvanta_art target first");
        return;
    }
    auto lobby = std::make_shared<UiLobby>(rooms(), services());
    frameLayout(*lobby);
    auto self = std::make_shared<UserInfoVo>();
    self->username = "Alex Morgan";
    self->exp = 120;
    auto award = std::make_shared<DailyAwardVo>();
    award->betweenTime = 3600;
    for (auto _ : state) {
        state.PauseTiming();
        auto which = state.range(0);
        state.ResumeTiming();
        if (which == 0) UserInfoHelper::showUserinfoWithPhoto(self, *lobby->userInfo());
        if (which == 1) lobby->setDailyAwardVo(award);
        if (which == 2) lobby->userInfo()->aims()->updateAimCount();
        if (which == 3) {
            platform::QuadList quads;
            lobby->render(quads, {});
            benchmark::DoNotOptimize(quads);
        }
        frameLayout(*lobby);
    }
}
BENCHMARK(BM_LobbyBoxesRefresh)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
