// Orvanta: the game window with the table and the rack.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "RackLayout.h"
#include "TableScene.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/gfx/Screenshot.h"
#include "platform/sdl/KeyCodes.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/text/TtfTextEngine.h"
#include "platform/tween/Juggler.h"

namespace fs = std::filesystem;

namespace {

// The built art lies beside the program's folder (build/assets next to build/bin).
std::string findAssets() {
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env) return env;
    if (char* base = SDL_GetBasePath()) {
        fs::path p = fs::path(base) / ".." / "assets";
        SDL_free(base);
        if (fs::exists(p / "textures")) return p.lexically_normal().string();
    }
    return (fs::current_path() / "assets").string();
}

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::strtol(argv[++i], nullptr, 10);
    }
    const int W = 1280, H = 720;
    platform::MainLoop& loop = platform::MainLoop::instance();
    platform::SdlPlatformOptions opts;
    opts.gl.title = "Orvanta";
    opts.gl.width = W;
    opts.gl.height = H;
    std::string why;
    auto sdl = platform::SdlPlatform::create(loop, opts, &why);
    if (!sdl) {
        std::fprintf(stderr,
                     "Orvanta cannot open its window: %s\n"
                     "There is no usable display here. Run it on a desktop, under Xvfb, or with "
                     "SDL_VIDEODRIVER=offscreen to render without a screen.\n",
                     why.c_str());
        return 1;
    }
    const bool offscreen = sdl->context().videoDriver() == "offscreen";
    // Pictures go beside the build's other output (build/screenshots), not into the working folder.
    if (!std::getenv("ORVANTA_SCREENSHOTS")) {
        if (char* base = SDL_GetBasePath()) {
            std::string dir = (fs::path(base) / ".." / "screenshots").lexically_normal().string();
            SDL_free(base);
            setenv("ORVANTA_SCREENSHOTS", dir.c_str(), 0);
        }
    }
    std::printf("Orvanta %dx%d on %s (%s, %d samples)\n", W, H, sdl->context().renderer().c_str(),
                sdl->context().videoDriver().c_str(), sdl->context().samples());

    platform::TtfTextEngine text;
    if (text.ok()) platform::TextEngine::setCurrent(&text);
    platform::Juggler::main();

    // The desktop edition classifies its screen once, before anything lays itself out: its game
    // area (the window's largest 4:3 part) as a 4:3 pad, the same layout the table scene draws.
    const TableScene::GameArea area = TableScene::gameArea(W, H);
    common::ScreenUtils::initScreen(area.width, area.height, 96, common::ScreenUtils::CLIENT_OS_PC);

    TableScene scene;
    std::string assets = findAssets(), problems;
    if (!scene.build(assets, W, H, &problems))
        std::fprintf(stderr, "Orvanta: art incomplete (%s): %s\n", assets.c_str(), problems.c_str());
    scene.setBalls(rackLayout(static_cast<unsigned>(SDL_GetTicks()) | 1u));

    sdl->setInputStage(&scene.main());
    int64_t frameDt = 0;
    loop.frames().add([&](int64_t dt) { frameDt = dt; });
    sdl->setRenderCallback([&](platform::GlRenderer& r, int w, int h) { scene.render(r, w, h, frameDt); });
    sdl->addKeyListener([&](const platform::KeyEvent& k) {
        if (k.down && k.keyCode == platform::KeyCodes::ESCAPE) loop.quit();
        if (k.down && k.keyCode == 'R')
            scene.setBalls(rackLayout(static_cast<unsigned>(SDL_GetTicks()) | 1u));
    });

    if (offscreen && frames < 0) frames = 3;  // nobody sees an offscreen window: draw, keep a picture, stop
    if (frames >= 0) {
        for (long i = 0; i < frames && !loop.quitting(); ++i) loop.runFrame();
        if (offscreen) {
            // The frame just presented is gone; draw one more and read it back.
            scene.render(sdl->renderer(), sdl->context().drawableWidth(), sdl->context().drawableHeight());
            std::string path = platform::Screenshot::captureFrame(
                sdl->renderer(), sdl->context().drawableWidth(), sdl->context().drawableHeight(), "orvanta");
            std::printf("Orvanta: rendered offscreen; the frame is in %s\n", path.c_str());
        }
    } else {
        loop.run();
    }
    platform::TextEngine::setCurrent(nullptr);
    return 0;
}
