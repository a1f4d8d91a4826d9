/*
 * Feeds made-up SDL events to the platform layer and checks what comes out as touches, keys, text,
 * lifecycle events and rendered frames. Tests push events into SDL's own queue, and nothing is
 * handled until the main loop runs a frame. Touches travel on to a stage twice the window's size,
 * where a listener logs them as text. The rendering tests count frames drawn and presented to see
 * when a picture is skipped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/sdl/KeyCodes.h"
#include "platform/sdl/SdlPlatform.h"

using namespace platform;

namespace {

class SdlPlatformTest : public ::testing::Test {
  protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    MainLoop loop{clock};
    std::unique_ptr<SdlPlatform> sdl;
    Stage stage{400, 300};
    std::vector<std::string> log;

    void SetUp() override {
        SdlPlatformOptions o;
        o.gl.width = 200;  // the window is half the stage: input doubles
        o.gl.height = 150;
        o.gl.visible = false;
        o.gl.multisamples = 0;
        std::string why;
        sdl = SdlPlatform::create(loop, o, &why);
        // A machine that can't open a window skips these tests and does not fail them. A skip in
        // SetUp also keeps the test body from running, so the bodies use sdl without a null check.
        if (!sdl) GTEST_SKIP() << "no window: " << why;
        sdl->setInputStage(&stage);
        // Creating the window queues events of its own; they are dropped so that a test sees just
        // what it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        stage.addEventListener(DisplayEvent::TOUCH, [this](DisplayEvent& e) {
            for (const Touch& t : static_cast<TouchEvent&>(e).touches()) {
                // A touch event can also list fingers that did not change, and logging those would
                // add lines whenever another finger moves.
                if (t.phase == TouchPhase::Stationary) continue;
                // Indexed by the phase's numeric value, so the order here must match TouchPhase.
                const char* ph[] = {"began", "moved", "stationary", "ended", "hover"};
                log.push_back(std::to_string(t.id) + ":" + ph[static_cast<int>(t.phase)] + "@" +
                              std::to_string(static_cast<int>(t.globalX)) + "," +
                              std::to_string(static_cast<int>(t.globalY)));
            }
        });
    }

    static void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            // SDL marks mouse events it makes up from touches with SDL_TOUCH_MOUSEID; 0 stands for
            // a real mouse.
            e.motion.x = x, e.motion.y = y, e.motion.which = 0;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = 0;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, not pixels. On the 400x300 stage,
    // 0.25 and 0.5 become 100 and 150.
    static void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlPlatformTest, MouseBecomesTouchZeroWithHoverWhileUp) {
    pushMouse(SDL_MOUSEMOTION, 10, 10);
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    pushMouse(SDL_MOUSEMOTION, 25, 30);
    pushMouse(SDL_MOUSEBUTTONUP, 25, 31);
    pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // only the left button touches
    loop.runFrame();
    // Window pixels double on the way to the stage, so 25,31 arrives as 50,62. The right button
    // leaves no entry.
    std::vector<std::string> want = {"0:hover@20,20", "0:began@40,60", "0:moved@50,60", "0:ended@50,62"};
    EXPECT_EQ(log, want);
}

TEST_F(SdlPlatformTest, FingersBecomeSeparateTouches) {
    pushFinger(SDL_FINGERDOWN, 100, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 200, 0.75f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 100, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 200, 0.75f, 0.5f);
    pushFinger(SDL_FINGERUP, 100, 0.5f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 999, 0.1f, 0.1f);  // unknown finger: ignored
    loop.runFrame();
    // Fingers are numbered from 1 in the order they go down, whatever SDL's own ids are, and 0
    // stays with the mouse.
    std::vector<std::string> want = {"1:began@100,150", "2:began@300,150", "1:moved@200,150",
                                     "2:ended@300,150", "1:ended@200,150"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(stage.activeTouches(), 0u);
}

TEST_F(SdlPlatformTest, KeysReachListenersWithRuntimeCodes) {
    std::vector<std::pair<bool, uint32_t>> keys;
    bool ctrl = false;
    sdl->addKeyListener([&](const KeyEvent& k) {
        keys.emplace_back(k.down, k.keyCode);
        // Kept once set, because of the three events just the first carries the Ctrl modifier.
        ctrl = ctrl || k.ctrl;
    });
    for (auto [type, sym, mod] :
         {std::tuple{SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL}, std::tuple{SDL_KEYUP, SDLK_LCTRL, KMOD_NONE},
          std::tuple{SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE}}) {
        SDL_Event e{};
        e.type = type;
        // The scancode stays zero, so the key code alone must be enough to find the runtime code.
        e.key.keysym.sym = sym;
        e.key.keysym.mod = static_cast<Uint16>(mod);
        SDL_PushEvent(&e);
    }
    loop.runFrame();
    std::vector<std::pair<bool, uint32_t>> want = {{true, 17}, {false, 17}, {true, 13}};
    EXPECT_EQ(keys, want);
    EXPECT_TRUE(ctrl);
}

// A key listener that closes another (a dialog taking the back key from the scene under it) must
// not see the closed one called for the same key: its owner may be gone.
TEST_F(SdlPlatformTest, KeyListenerRemovedByAnEarlierOneIsNotCalled) {
    std::vector<std::string> heard;
    // The first listener needs an id that exists only after the second is added, so it captures
    // this variable by reference and reads it when the key arrives.
    uint64_t second = 0;
    sdl->addKeyListener([&](const KeyEvent& k) {
        if (!k.down) return;
        heard.push_back("first");
        sdl->removeKeyListener(second);
    });
    second = sdl->addKeyListener([&](const KeyEvent& k) {
        if (k.down) heard.push_back("second");
    });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    loop.runFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

// A finger that goes down again before SDL reported its up ends its old touch first.
TEST_F(SdlPlatformTest, RepeatedFingerDownEndsTheStaleTouch) {
    pushFinger(SDL_FINGERDOWN, 100, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 100, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 100, 0.5f, 0.5f);
    loop.runFrame();
    // The old touch ends where the new press lands, at 200,150 and not at its last known place,
    // and its id 1 is free again for the new touch.
    std::vector<std::string> want = {"1:began@100,150", "1:ended@200,150", "1:began@200,150",
                                     "1:ended@200,150"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(stage.activeTouches(), 0u);
}

TEST_F(SdlPlatformTest, LifecycleEventsAndQuit) {
    std::vector<LifecycleEvent> seen;
    sdl->lifecycle().addListener([&](LifecycleEvent e) { seen.push_back(e); });
    // The touch is begun on the stage directly, so it is still down when the app goes to the
    // background.
    stage.touchBegan(1, 5, 5);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    loop.runFrame();
    EXPECT_EQ(stage.activeTouches(), 0u) << "touches end when the app leaves the foreground";
    // SDL_PushEvent copies the event, so the same variable can be changed and pushed again.
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    loop.runFrame();
    EXPECT_TRUE(loop.quitting());
    std::vector<LifecycleEvent> want = {LifecycleEvent::Deactivate, LifecycleEvent::Activate,
                                        LifecycleEvent::Exiting};
    EXPECT_EQ(seen, want);
}

TEST_F(SdlPlatformTest, FramesRenderInTheirPhaseAndReadBackBeforePresent) {
    auto q = std::make_shared<Quad>(50, 50, 0x0000FF);
    int renders = 0;
    uint32_t seen = 0;
    loop.addHook(FramePhase::Tweens, [&] { q->setX(10); });
    sdl->setRenderCallback([&](GlRenderer& r, int w, int h) {
        ++renders;
        r.begin(w, h, 200, 150);
        r.drawDisplayList(*q);
        // The pixel is read inside the callback, before the frame is presented, because a swap may
        // leave the back buffer's contents undefined. At x 10 the quad spans 10 to 60, so 15,5
        // lies within it.
        seen = r.readPixels(15, 5, 1, 1).pixel(0, 0);
    });
    loop.runFrame();
    loop.advance(48, 16);
    // One frame from runFrame and three from advance, 48 / 16.
    EXPECT_EQ(renders, 4);
    EXPECT_EQ(sdl->framesPresented(), 4u);
    // The mask drops the top byte, so just the colour is compared.
    EXPECT_EQ(seen & 0xFFFFFF, 0x0000FFu) << "the Tweens phase ran before Render";
}

TEST_F(SdlPlatformTest, AFrameThatWouldShowTheSamePictureIsNeitherDrawnNorSwapped) {
    int renders = 0, asked = 0;
    bool same = false;
    sdl->setRenderCallback([&](GlRenderer&, int, int) { ++renders; });
    sdl->setSkipFrameCallback([&](int w, int h) {
        ++asked;
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        return same;
    });
    loop.runFrame();  // the first frame always draws
    // With no earlier picture on the window there is nothing to repeat, so the first frame does
    // not ask.
    EXPECT_EQ(asked, 0);
    same = true;
    loop.advance(48, 16);
    // All three frames ask and are told the picture is the same, so neither count below moves from
    // 1.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(sdl->framesPresented(), 1u);
    same = false;
    loop.advance(16, 16);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(sdl->framesPresented(), 2u);
    // A window event may have spoilt the picture: the next frame draws whatever the callback says.
    same = true;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    loop.advance(32, 16);
    // Two frames run here: the exposed event forces the first to draw, and the second is skipped
    // again, so the count rises by one.
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(sdl->framesPresented(), 3u);
}

}  // namespace

namespace {

TEST_F(SdlPlatformTest, TypedTextReachesTextListeners) {
    std::string typed;
    auto id = sdl->addTextListener([&](const std::string& t) { typed += t; });
    // The second text is one of several bytes, which must arrive whole and unchanged.
    for (const char* t : {"A", "\xE5\x8F\xB0"}) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and one byte is held back, so the text keeps its terminating
        // zero whatever its length.
        std::strncpy(e.text.text, t, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    loop.runFrame();
    EXPECT_EQ(typed, "A\xE5\x8F\xB0");
    sdl->removeTextListener(id);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, "x", sizeof e.text.text - 1);
    SDL_PushEvent(&e);
    // With the listener removed, the "x" must leave the collected text as it was.
    loop.runFrame();
    EXPECT_EQ(typed, "A\xE5\x8F\xB0");
}

}  // namespace
