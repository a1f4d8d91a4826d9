#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Texture.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// Sprites that show a cue by id. Cues with a picture in the atlases show it at once; others show
// the default cue's picture until their own arrives from the lobby server's cue-picture folder,
// each id asked for at most once a run, one download at a time.
class AbstractCuePicProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "CuePicProxy";
    static constexpr const char* DEFAULT_CUE_ID = "cue0";
    static constexpr int WIDTH = 64, HEIGHT = 512;
    static constexpr size_t PIXEL_BYTES = size_t(WIDTH) * HEIGHT * 4;
    // A server picture larger than this is refused.
    static constexpr size_t MAX_DOWNLOAD_BYTES = size_t(1) << 20;

    // A 64 x 512 picture: straight-alpha RGBA, rows top first.
    using Picture = std::shared_ptr<const std::vector<uint8_t>>;
    using Done = std::function<void(const std::string& bytes)>;
    using Failed = std::function<void(const std::string& message)>;

    struct Env {
        // The cue-picture folder's address ("http://host/cues2/").
        std::function<std::string()> folderUrl;
        // Starts one download; exactly one of the callbacks runs later. Unset: downloads fail.
        std::function<void(const std::string& url, Done done, Failed failed)> fetch;
        // An atlas texture by name; the game's atlases when unset.
        std::function<platform::TexturePtr(const std::string& name)> atlasTexture;
        std::function<void(const std::string&)> logError;
    };

    AbstractCuePicProxy();
    explicit AbstractCuePicProxy(Env env);
    ~AbstractCuePicProxy() override;

    // The installed provider, or null.
    static AbstractCuePicProxy* proxy();
    static void setProxy(AbstractCuePicProxy* p);

    // A new sprite showing the cue (named with its id); the caller gives it back with
    // releaseCueSprite. An id that is not plain shows the default cue.
    std::shared_ptr<platform::Sprite> getCueSprite(const std::string& id);
    void releaseCueSprite(const std::shared_ptr<platform::Sprite>& sprite);

    bool hasPicture(const std::string& id) const { return _pictures.count(id) > 0; }
    // Server requests made this run, in order.
    const std::vector<std::string>& requested() const { return _requested; }
    size_t waitingCount(const std::string& id) const;

    // The picture in a server answer: a 64 x 512 PNG of at most MAX_DOWNLOAD_BYTES; null otherwise
    // (with the reason).
    static Picture decodeServerPicture(const std::string& bytes, std::string& why);

  protected:
    virtual void loadCuePic(const std::string& id);
    virtual void completeLoad(const std::string& id, const Picture& picture);
    void loadFromRemoting(const std::string& id);
    void onRemoteingLoadComplete(const std::string& id, const Picture& picture);
    void logError(const std::string& line) const;
    void keepPicture(const std::string& id, const Picture& picture) { _pictures[id] = picture; }

  private:
    platform::TexturePtr atlasTexture(const std::string& id) const;
    void fill(platform::Sprite& sprite, const std::string& id);
    void startNext();

    Env _env;
    std::map<std::string, Picture> _pictures;
    std::map<std::string, std::vector<std::weak_ptr<platform::Sprite>>> _waiting;
    std::map<std::string, std::string> _underWay;
    std::deque<std::string> _queue;
    bool _loading = false;
    std::vector<std::string> _requested;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
