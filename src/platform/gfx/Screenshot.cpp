/*
 * Turns a rendered tree, a rendered stage or the current frame into a PixelImage and hands it to
 * save, which cleans up the name, writes the PNG and returns its path.
 */
#include "platform/gfx/Screenshot.h"

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/GpuStage.h"

namespace platform {

std::string Screenshot::directory() {
    if (const char* env = std::getenv("ORVANTA_SCREENSHOTS"); env && *env) return env;
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return (cwd / "screenshots").string();
}

std::string Screenshot::save(const PixelImage& image, const std::string& name, PngCompression compression) {
    // Only a plain file name: a name from outside must not climb out of the folder.
    std::string file = std::filesystem::path(name).filename().string();
    // A name ending in a slash has an empty filename(), and "." and ".." pass through it
    // unchanged.
    if (file.empty() || file == "." || file == "..") return {};
    // Appends rather than replaces: "shot.v2" becomes "shot.v2.png".
    if (std::filesystem::path(file).extension() != ".png") file += ".png";
    std::string path = (std::filesystem::path(directory()) / file).string();
    return image.savePng(path, compression) ? path : std::string();
}

std::string Screenshot::captureTree(GlRenderer& r, const DisplayObject& root, int w, int h,
                                    const std::string& name, uint32_t bg) {
    // Sets the alpha byte so the background is opaque: 0x102030 becomes 0xFF102030.
    return save(r.renderToImage(root, w, h, 0xFF000000u | bg), name);
}

std::string Screenshot::captureStage(GlRenderer& r, GpuStage& stage, int w, int h, const std::string& name) {
    // Passes a step of 0 ms, so the capture itself adds no time to the stages.
    return save(r.renderOffscreen(w, h, [&] { stage.renderFrame(r, w, h, 0); }), name);
}

std::string Screenshot::captureFrame(GlRenderer& r, int w, int h, const std::string& name) {
    return save(r.readPixels(0, 0, w, h), name);
}

}  // namespace platform
