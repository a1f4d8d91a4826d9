/*
 * Each show puts a fresh, empty holder into the container and fills it either at once from the
 * cached bytes or later from a download's callback. The holder doubles as a token: once it has
 * lost its parent, the show it belonged to is over. Downloaded bytes are cached undecoded under
 * the user id, then decoded, scaled to the panel's picture box and added. Refusals and failures
 * are logged and leave the holder empty.
 */
#include "billiard/utils/display/UserPhotoLoader.h"

#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/draw/JpegDecoder.h"
#include "platform/net/HttpClient.h"

namespace billiard {

namespace {
// The child a pending download shows its picture in. Emptying the container detaches it, which
// is how a late picture knows its show is over.
constexpr const char* HOLDER_NAME = "userPhotoHolder";

}  // namespace

UserPhotoLoader::UserPhotoLoader(Options options) : _options(std::move(options)) {}

UserPhotoLoader::~UserPhotoLoader() {
    *_alive = false;
}

// The returned function keeps a reference to the client, so the client must outlive it.
UserPhotoLoader::Fetch UserPhotoLoader::httpFetch(platform::HttpClient& http) {
    return [&http](const std::string& url, Done done, Failed failed) {
        platform::HttpClient::Request r;
        r.url = url;
        r.maxBodyBytes = MAX_BYTES;
        // Shared because a bad status, a transport failure and a failed start each need the same
        // callback; moving it into one lambda would leave the others without it.
        auto onFailed = std::make_shared<Failed>(std::move(failed));
        const auto id = http.start(
            r,
            [done, onFailed](const platform::HttpClient::Response& res) {
                if (res.status != 200) {
                    (*onFailed)("HTTP status " + std::to_string(res.status));
                    return;
                }
                done(res.body);
            },
            [onFailed](const std::string& message) { (*onFailed)(message); });
        // An id of 0 is reported from here, before the fetch call returns.
        if (id == 0) (*onFailed)("the download could not start");
    };
}

void UserPhotoLoader::error(const std::string& line) const {
    if (_options.logError) _options.logError(line);
}

bool UserPhotoLoader::isPictureAddress(const std::string& url) {
    if (url.size() > MAX_ADDRESS) return false;
    std::string rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest[0] == '/') return false;
    // Bytes from 0x7F up are refused as well, so an address with non-ASCII letters passes only in
    // percent-encoded form.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

bool UserPhotoLoader::decode(const std::string& bytes, platform::PngDecoder::Image& out, std::string& error) {
    if (bytes.empty()) {
        error = "no bytes";
        return false;
    }
    if (bytes.size() > MAX_BYTES) {
        error = "picture of " + std::to_string(bytes.size()) + " bytes is over the limit";
        return false;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The format is chosen by the content, not by the address. The JPEG decoder receives the side
    // limit itself, while a PNG is decoded into a local image and measured afterwards, so a PNG of
    // refused size never reaches out.
    if (platform::JpegDecoder::looksLikeJpeg(data, bytes.size()))
        return platform::JpegDecoder::decode(data, bytes.size(), MAX_SIDE, out, error);
    platform::PngDecoder::Image png;
    if (!platform::PngDecoder::decode(data, bytes.size(), png, error)) return false;
    if (png.width <= 0 || png.height <= 0 || png.width > int(MAX_SIDE) || png.height > int(MAX_SIDE)) {
        error = "picture of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                " is outside the accepted size";
        return false;
    }
    out = std::move(png);
    return true;
}

void UserPhotoLoader::addPicture(const std::string& bytes, platform::DisplayContainer& holder) {
    platform::PngDecoder::Image img;
    std::string why;
    if (!decode(bytes, img, why)) {
        error("showUserImg loader.loadBytes " + why);
        return;
    }
    auto source = platform::TextureSource::fromRgba(img.rgba.data(), img.width, img.height, img.width * 4);
    auto picture = std::make_shared<platform::Image>(std::make_shared<platform::Texture>(source));
    picture->setName("userPhoto");
    // Both axes are scaled on their own to fill the box: a 200 x 100 picture in a 50 x 50 box gets
    // scales 0.25 and 0.5, so its proportions are not kept.
    const platform::Rect2D box = pictureBox(holder);
    picture->setPosition(box.x, box.y);
    picture->setScaleX(box.width / static_cast<float>(img.width));
    picture->setScaleY(box.height / static_cast<float>(img.height));
    holder.addChild(picture);
}

// Goes up from the holder to the photo container and on to the panel, then looks among the panel's
// children. A missing parent at either step leads to the square.
platform::Rect2D UserPhotoLoader::pictureBox(platform::DisplayContainer& holder) const {
    platform::DisplayContainer* photo = holder.parent();
    platform::DisplayContainer* frame = photo ? photo->parent() : nullptr;
    for (int i = 0; frame && i < frame->numChildren(); ++i) {
        platform::DisplayObject* o = frame->getChildAt(i);
        if (o == photo || o->name() != "grpDefPic") continue;
        // Bounds are taken in the holder's own coordinates, since the picture is placed there. A
        // default picture smaller than one pixel a side is passed over.
        const platform::Rect2D b = o->getBounds(&holder);
        if (b.width >= 1 && b.height >= 1) return b;
    }
    const float side = _options.sidePixels ? _options.sidePixels() : 50.f;
    return {0, 0, side, side};
}

void UserPhotoLoader::showUserImg(const std::string& userId, const std::string& imgUrl,
                                  platform::DisplayContainer& container) {
    // Emptying comes first: it detaches the holder of an earlier show, so that show's pending
    // download can no longer add its picture here.
    container.removeChildren();
    auto holder = std::make_shared<platform::DisplayContainer>();
    holder->setName(HOLDER_NAME);
    holder->setTouchable(false);
    container.addChild(holder);
    if (auto it = _cache.find(userId); it != _cache.end()) {
        addPicture(it->second, *holder);
        return;
    }
    // Text that does not start with "http" counts as having no picture and is not logged; an
    // address that does but fails the next check is.
    if (!imgUrl.starts_with("http")) return;  // no picture: the default one shows
    if (!isPictureAddress(imgUrl)) {
        error("loadFacebookPhoto onSecurityError refused picture address");
        return;
    }
    if (!_options.fetch) {
        error("loadFacebookPhoto onIoError no downloader");
        return;
    }
    ++_downloads;
    std::weak_ptr<bool> alive = _alive;
    // Held weakly so that a running download does not keep the holder alive after its container
    // has let go of it.
    std::weak_ptr<platform::DisplayContainer> pending = holder;
    _options.fetch(
        imgUrl,
        [this, alive, pending, userId](const std::string& bytes) {
            // The loader has the only lasting strong reference to this flag, so the lock fails
            // once it is destroyed. This must come before any use of this, including the error
            // log.
            if (!alive.lock()) return;
            if (bytes.empty()) return;
            if (bytes.size() > MAX_BYTES) {
                error("loadFacebookPhoto onIoError picture over " + std::to_string(MAX_BYTES) + " bytes");
                return;
            }
            // Stored before the holder is checked, so a picture that comes too late for its own
            // show is ready for the user's next one.
            _cache[userId] = bytes;
            auto h = pending.lock();
            // The container was emptied for another show, or is gone: this picture is not its.
            if (!h || !h->parent()) return;
            addPicture(bytes, *h);
        },
        [this, alive](const std::string& message) {
            if (!alive.lock()) return;
            error("loadFacebookPhoto onIoError " + message);
        });
}

}  // namespace billiard
