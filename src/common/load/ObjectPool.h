#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/load/AssetClassSpace.h"
#include "common/load/ZDVLoadRequest.h"
#include "platform/core/MainLoop.h"
#include "platform/display/DisplayObject.h"

namespace platform {
class HttpClient;
}

namespace common {

// The one loader of asset libraries and pictures, the class space their classes go into, and a
// pool of spare display objects.
//
// Loads run one at a time in request order. A package file is read in chunks, 64 KiB a frame by
// default, so progress moves and no frame waits long; a web picture comes through the HTTP
// client, which the main loop polls. A load that has neither completed, failed nor moved for 30 s
// fails, so one silent transfer cannot hold the queue.
//
// What a library may bring is data only: the pictures and sounds its manifest lists, read from
// the package folder. Addresses and manifest entries that point outside the package (absolute,
// "..", a scheme, a link leading out) are refused with their reason; a listed file that is
// missing or does not decode leaves that class absent, with an error line.
class ObjectPool {
  public:
    struct Options {
        // Where package paths are read from; empty: $ORVANTA_ASSETS, else the build's assets.
        std::filesystem::path packageFolder;
        // Fetches web pictures; without one they fail.
        platform::HttpClient* http = nullptr;
        size_t bytesPerFrame = 64 * 1024;  // the main library takes a couple of frames
        int64_t timeoutMs = 30000;         // without progress
        size_t maxDownloadBytes = 4u << 20;
        int maxPictureSide = 4096;
        // Error lines (refused addresses and manifests, files that fail to decode, time-outs,
        // callbacks that throw); stderr when not set.
        std::function<void(const std::string&)> errorLog;
    };

    explicit ObjectPool(platform::MainLoop& loop);
    ObjectPool(platform::MainLoop& loop, Options options);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The pool installed with setInstance, else one made on first use over MainLoop::instance().
    static ObjectPool& getInstance();
    static void setInstance(ObjectPool* pool);

    // The display class of a short name for this device class, or null (GlobeConfigUtils
    // postfixes, tried in order).
    static AssetClassPtr getClassByName(const std::string& className);
    // The class of exactly this qualified name ("view.BallMask3D"); null, with an error line,
    // when no loaded library defines it.
    static AssetClassPtr getOrigionClassByName(const std::string& className);

    // A request for `url` with these callbacks (no class name, autoRelease on), handed to load.
    std::shared_ptr<ZDVLoadRequest> loadByUrl(const std::string& url,
                                              ZDVLoadRequest::CompleteFunc onCompleteFunc = {},
                                              ZDVLoadRequest::ProgressFunc onProgressFunc = {},
                                              ZDVLoadRequest::IoErrorFunc onIoErrorFunc = {},
                                              bool inLibrary = false);
    // Serves the request at once from the pool when it names a class that yields an object;
    // otherwise queues it.
    void load(std::shared_ptr<ZDVLoadRequest> req);

    // A spare object of the class found for the short name, else a new one; reset to position
    // 0, 0, scale 1, rotation 0, alpha 1. Null when no class is found.
    platform::DisplayObjectPtr getObject(const std::string& className, bool autoRelease = false);
    // A spare object of obj's class from the pool, else a new object of that class.
    platform::DisplayObjectPtr getObjectClone(const platform::DisplayObjectPtr& obj, bool autoRelease = true);
    void releaseObj(const platform::DisplayObjectPtr& obj, bool removeFromParent = false);
    void releaseObjs(const std::vector<platform::DisplayObjectPtr>& objs, bool removeFromParent = false);

    // The key an object is pooled under: its qualified class name with "." between the parts.
    static std::string poolKey(const platform::DisplayObject& obj);

    AssetClassSpace& classSpace() { return _space; }
    const AssetClassSpace& classSpace() const { return _space; }
    const std::filesystem::path& packageFolder() const { return _options.packageFolder; }
    bool idle() const { return _idle; }
    size_t queued() const { return _queue.size(); }
    size_t spareCount(const std::string& key) const;

  private:
    struct Job;

    void startNext();
    bool begin(Job& job);
    void armTimeout(Job& job);
    void pump();
    void pumpLibrary(Job& job, size_t& budget);
    void pumpPicture(Job& job, size_t& budget);
    bool openFile(Job& job, const std::string& relPath, uint64_t expectBytes, std::string& error);
    bool readSome(Job& job, size_t& budget, bool& failed, std::string& error);
    void finishLibrary(Job& job);
    void finishPicture(Job& job, const std::vector<uint8_t>& bytes);
    void complete(const platform::DisplayObjectPtr& content);
    void fail(const std::string& reason);
    void endJob();
    void reportProgress(Job& job);
    void callIoError(const ZDVLoadRequest& req);
    std::shared_ptr<const platform::BitmapData> decodePicture(const std::vector<uint8_t>& bytes,
                                                              std::string& error) const;
    void addReleaseListener(const platform::DisplayObjectPtr& obj);
    platform::DisplayObjectPtr takeSpare(const std::string& key);
    static void resetObject(platform::DisplayObject& obj);
    void logError(const std::string& line) const;

    platform::MainLoop& _loop;
    Options _options;
    AssetClassSpace _space;
    std::deque<std::shared_ptr<ZDVLoadRequest>> _queue;
    std::unique_ptr<Job> _current;
    bool _idle = true;
    bool _starting = false;
    uint64_t _generation = 0;
    platform::MainLoop::HookId _hook = 0;
    std::map<std::string, std::vector<platform::DisplayObjectPtr>> _pool;
    std::map<const platform::DisplayObject*, std::weak_ptr<platform::DisplayObject>> _autoReleased;
    size_t _autoReleasedPurgeAt = 64;
    // Release listeners outlive the pool on objects kept elsewhere; they check this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace common
