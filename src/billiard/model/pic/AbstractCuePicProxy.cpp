/*
 * Hands out cue sprites by id, at once with a picture at hand and later with the downloaded one.
 * getCueSprite uses the atlas or _pictures; for an id in neither it shows the default cue, notes
 * the sprite in _waiting and queues a download. startNext fetches one file at a time,
 * decodeServerPicture checks it, and onRemoteingLoadComplete keeps the pixels and swaps the image
 * in the waiting sprites. After a failed download the default picture stays, and this object does
 * not ask for that id again.
 */
#include "billiard/model/pic/AbstractCuePicProxy.h"

#include <algorithm>

#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/ModelLog.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Image.h"
#include "platform/draw/PngDecoder.h"

namespace billiard {

namespace {
AbstractCuePicProxy* g_proxy = nullptr;

// Builds a new texture per call from the shared pixels, so sprites of the same cue do not share
// one.
platform::TexturePtr textureOf(const AbstractCuePicProxy::Picture& p) {
    auto src =
        platform::TextureSource::fromRgba(p->data(), AbstractCuePicProxy::WIDTH, AbstractCuePicProxy::HEIGHT);
    return std::make_shared<platform::Texture>(src);
}

std::shared_ptr<platform::Image> placed(platform::TexturePtr tex) {
    auto img = std::make_shared<platform::Image>(std::move(tex));
    // Puts the sprite's origin on the middle of the 64-pixel width, 32 pixels below the top edge.
    img->setPosition(-32, -32);
    return img;
}
}  // namespace

AbstractCuePicProxy::AbstractCuePicProxy() : AbstractCuePicProxy(Env{}) {}

AbstractCuePicProxy::AbstractCuePicProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {}

// Callbacks of a running download hold _alive weakly; once it expires with the object they return
// without touching this.
AbstractCuePicProxy::~AbstractCuePicProxy() {
    *_alive = false;
    if (g_proxy == this) g_proxy = nullptr;
}

AbstractCuePicProxy* AbstractCuePicProxy::proxy() {
    return g_proxy;
}

void AbstractCuePicProxy::setProxy(AbstractCuePicProxy* p) {
    g_proxy = p;
}

void AbstractCuePicProxy::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        ModelLog::error(line);
}

platform::TexturePtr AbstractCuePicProxy::atlasTexture(const std::string& id) const {
    // Id 12 gives the name img120000.
    const std::string name = "img" + id + "0000";
    return _env.atlasTexture ? _env.atlasTexture(name) : common::A::getTexture(name);
}

// Includes sprites that have since been destroyed, as entries stay until the picture arrives.
size_t AbstractCuePicProxy::waitingCount(const std::string& id) const {
    auto it = _waiting.find(id);
    return it == _waiting.end() ? 0 : it->second.size();
}

void AbstractCuePicProxy::fill(platform::Sprite& sprite, const std::string& id) {
    if (auto tex = atlasTexture(id)) {
        sprite.addChild(placed(tex));
        return;
    }
    auto it = _pictures.find(id);
    if (it != _pictures.end()) {
        sprite.addChild(placed(textureOf(it->second)));
        return;
    }
    if (id == DEFAULT_CUE_ID) {
        logError("CuePicProxy: no picture of the default cue");
        return;
    }
    // Recurses once at most, because the default id returns above.
    fill(sprite, DEFAULT_CUE_ID);
}

std::shared_ptr<platform::Sprite> AbstractCuePicProxy::getCueSprite(const std::string& pId) {
    // Only a plain id may name a file or an address.
    const std::string id = CueDatasProxy::isPlainCueId(pId) ? pId : std::string(DEFAULT_CUE_ID);
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->setName(id);
    // The default cue is never queued for download; if it has no picture, fill just logs that.
    if (atlasTexture(id) || _pictures.count(id) || id == DEFAULT_CUE_ID) {
        fill(*sprite, id);
        return sprite;
    }
    fill(*sprite, DEFAULT_CUE_ID);
    // Registered before loadCuePic, so a fetch that answers at once finds the sprite; filled
    // before that, because completeLoad replaces an existing image.
    _waiting[id].push_back(sprite);
    loadCuePic(id);
    return sprite;
}

void AbstractCuePicProxy::releaseCueSprite(const std::shared_ptr<platform::Sprite>& sprite) {
    if (!sprite) return;
    sprite->removeFromParent();
    // Disposal needs the children still attached, so they are removed afterwards. The emptied
    // sprite then fails the child test in completeLoad, and a late picture is not put into it.
    common::FUIUtils::disposeDisplayObjectContainer(sprite.get());
    sprite->removeChildren();
}

void AbstractCuePicProxy::loadCuePic(const std::string& id) {
    loadFromRemoting(id);
}

void AbstractCuePicProxy::loadFromRemoting(const std::string& id) {
    if (_underWay.count(id)) return;  // never cleared: one request per cue and run
    const std::string url = (_env.folderUrl ? _env.folderUrl() : std::string()) + id + ".png";
    _underWay[id] = url;
    _queue.push_back(id);
    startNext();
}

void AbstractCuePicProxy::startNext() {
    // _loading keeps it to one download at a time; both callbacks clear it and call startNext, so
    // a failed file does not hold up the queue.
    if (_loading || _queue.empty()) return;
    const std::string id = _queue.front();
    _queue.pop_front();
    const std::string url = _underWay[id];
    _requested.push_back(id);
    if (!_env.fetch) {
        logError("CuePicProxy: no downloads; cue " + id + " keeps the default picture");
        // Goes on through the queue so that the other ids are logged as well.
        startNext();
        return;
    }
    // Set before fetch: a callback that runs at once clears it, and setting it afterwards would
    // block the queue for good.
    _loading = true;
    std::weak_ptr<bool> alive = _alive;
    _env.fetch(
        url,
        [this, alive, id](const std::string& bytes) {
            if (alive.expired()) return;
            _loading = false;
            std::string why;
            if (auto pic = decodeServerPicture(bytes, why))
                onRemoteingLoadComplete(id, pic);
            else
                logError("CuePicProxy: the picture of " + id + " is refused: " + why);
            startNext();
        },
        [this, alive, id](const std::string& message) {
            if (alive.expired()) return;
            _loading = false;
            logError("CuePicProxy: the picture of " + id + " did not load: " + message);
            startNext();
        });
}

AbstractCuePicProxy::Picture AbstractCuePicProxy::decodeServerPicture(const std::string& bytes,
                                                                      std::string& why) {
    // The size is tested first, so an oversized file never reaches the decoder.
    if (bytes.size() > MAX_DOWNLOAD_BYTES) {
        why = "larger than 1 MiB";
        return nullptr;
    }
    platform::PngDecoder::Image img;
    if (!platform::PngDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, why))
        return nullptr;
    // textureOf passes a bare pointer with the fixed WIDTH and HEIGHT, so the buffer must hold
    // exactly that many pixels.
    if (img.width != WIDTH || img.height != HEIGHT || img.rgba.size() != PIXEL_BYTES) {
        why = "not 64 x 512 but " + std::to_string(img.width) + " x " + std::to_string(img.height);
        return nullptr;
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(img.rgba));
}

void AbstractCuePicProxy::onRemoteingLoadComplete(const std::string& id, const Picture& picture) {
    // Stored for later getCueSprite calls, which then need no download.
    _pictures[id] = picture;
    completeLoad(id, picture);
}

void AbstractCuePicProxy::completeLoad(const std::string& id, const Picture& picture) {
    auto it = _waiting.find(id);
    if (it == _waiting.end()) return;
    // Taken out of the map before the loop, so these sprites are updated once and the id no longer
    // counts as waiting.
    auto waiting = std::move(it->second);
    _waiting.erase(it);
    for (const auto& w : waiting) {
        auto sprite = w.lock();
        // Skips sprites that are gone or whose content is no longer the single image that fill put
        // there.
        if (!sprite || sprite->numChildren() != 1) continue;
        auto* only = dynamic_cast<platform::Image*>(sprite->getChildAt(0));
        if (!only) continue;
        sprite->removeChildren();
        sprite->addChild(placed(textureOf(picture)));
    }
}

}  // namespace billiard
