#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/draw/PngDecoder.h"

namespace platform {
class DisplayContainer;
class HttpClient;
}  // namespace platform

namespace billiard {

// Profile pictures of players: downloaded once per user id for the run (the raw bytes are kept),
// decoded again for every show and added to the panel's photo container. A download never
// blocks the frame: it completes as a later event, and a picture that arrives after its
// container was emptied for another show (or destroyed) is dropped.
class UserPhotoLoader {
  public:
    // Downloaded pictures are refused beyond these; the panel keeps its default picture.
    static constexpr size_t MAX_BYTES = size_t(1) << 20;
    static constexpr uint32_t MAX_SIDE = 1024;
    static constexpr size_t MAX_ADDRESS = 2048;

    using Done = std::function<void(const std::string& bytes)>;
    using Failed = std::function<void(const std::string& message)>;
    // Starts one download of at most MAX_BYTES; exactly one of the callbacks runs later.
    using Fetch = std::function<void(const std::string& url, Done done, Failed failed)>;

    struct Options {
        Fetch fetch;
        std::function<void(const std::string&)> logError;
        // Side of the shown picture in pixels where the panel has no default picture to cover
        // (the panels' 50 layout units on this screen).
        std::function<float()> sidePixels;
    };

    explicit UserPhotoLoader(Options options);
    ~UserPhotoLoader();
    UserPhotoLoader(const UserPhotoLoader&) = delete;
    UserPhotoLoader& operator=(const UserPhotoLoader&) = delete;

    // Downloads over the game's HTTP client, answers other than 200 failing.
    static Fetch httpFetch(platform::HttpClient& http);

    // Empties the container, then shows the user's picture in it: from the cache, or once the
    // download of an http(s) address completes. Other addresses show nothing.
    void showUserImg(const std::string& userId, const std::string& imgUrl,
                     platform::DisplayContainer& container);
    void removePhoneFromMap(const std::string& userId) { _cache.erase(userId); }
    bool cached(const std::string& userId) const { return _cache.count(userId) > 0; }
    // Downloads started in this run.
    int downloads() const { return _downloads; }

    // An address the loader downloads: http or https, printable, no spaces, bounded.
    static bool isPictureAddress(const std::string& url);
    // PNG or JPEG within MAX_BYTES and MAX_SIDE a side; false with the reason otherwise.
    static bool decode(const std::string& bytes, platform::PngDecoder::Image& out, std::string& error);

  private:
    void error(const std::string& line) const;
    void addPicture(const std::string& bytes, platform::DisplayContainer& holder);
    // The box the picture takes in its holder: the panel's default picture ("grpDefPic", beside
    // the photo container) when it has one, else a square of sidePixels.
    platform::Rect2D pictureBox(platform::DisplayContainer& holder) const;

    Options _options;
    std::map<std::string, std::string> _cache;
    int _downloads = 0;
    // Callbacks of downloads still running hold this weakly: a destroyed loader adds nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
