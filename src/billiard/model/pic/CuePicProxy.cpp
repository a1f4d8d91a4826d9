/*
 * Looks for a cue's picture in a local file of raw pixels before turning to the download of the
 * base class. A usable file is converted to RGBA, kept under the cue's id and handed to the base
 * to finish; a missing or wrongly sized one leads to loadFromRemoting. completeLoad writes the
 * file and then lets the base finish.
 */
#include "billiard/model/pic/CuePicProxy.h"

#include "common/utils/FileUtils.h"

namespace billiard {

CuePicProxy::CuePicProxy() : CuePicProxy(Env{}) {}

CuePicProxy::CuePicProxy(Env env) : AbstractCuePicProxy(std::move(env)) {
    setProxy(this);
}

CuePicProxy::~CuePicProxy() = default;

std::string CuePicProxy::cacheFile(const std::string& id) {
    return std::string("cue_pics2/") + id + ".png";
}

// Opaque red, 255,0,0,255 in RGBA, comes out as 255,255,0,0. Bytes after the last whole pixel stay
// zero.
std::vector<uint8_t> CuePicProxy::toArgb(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out[i] = rgba[i + 3];
        out[i + 1] = rgba[i];
        out[i + 2] = rgba[i + 1];
        out[i + 3] = rgba[i + 2];
    }
    return out;
}

std::optional<std::vector<uint8_t>> CuePicProxy::fromArgb(const std::vector<uint8_t>& argb) {
    // The exact size is also what keeps the four-byte steps below inside the vector.
    if (argb.size() != PIXEL_BYTES) return std::nullopt;
    std::vector<uint8_t> out(argb.size());
    for (size_t i = 0; i < argb.size(); i += 4) {
        out[i] = argb[i + 1];
        out[i + 1] = argb[i + 2];
        out[i + 2] = argb[i + 3];
        out[i + 3] = argb[i];
    }
    return out;
}

void CuePicProxy::loadCuePic(const std::string& id) {
    if (auto bytes = common::FileUtils::readBinFile(cacheFile(id))) {
        if (auto rgba = fromArgb(*bytes)) {
            auto pic = std::make_shared<const std::vector<uint8_t>>(std::move(*rgba));
            keepPicture(id, pic);
            // The file already holds these pixels: only the waiting sprites change.
            AbstractCuePicProxy::completeLoad(id, pic);
            return;
        }
        logError("CuePicProxy: the cached picture of " + id + " is not a whole picture; downloading it");
    }
    loadFromRemoting(id);
}

void CuePicProxy::completeLoad(const std::string& id, const Picture& picture) {
    // The picture must not be null here. A failed save is logged and the sprites are still served.
    if (!common::FileUtils::saveBinFile(cacheFile(id), toArgb(*picture)))
        logError("CuePicProxy: the picture of " + id + " could not be cached");
    AbstractCuePicProxy::completeLoad(id, picture);
}

}  // namespace billiard
