/*
 * Loads libraries and pictures one request at a time and keeps released display objects as spares
 * for reuse. load() answers from the spares or the class space when it can; otherwise the request
 * queues, and startNext() turns it into the current Job. Package files are then read in slices by
 * pump() each frame, while web pictures advance through HTTP callbacks. complete() and fail() both
 * run the request's callbacks, end the job and start the next. Request callbacks may re-enter the
 * pool, so code that runs after one compares the job's generation before touching the job.
 */
#include "common/load/ObjectPool.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "common/event/DisplayEvent.h"
#include "common/load/AssetLibrary.h"
#include "common/load/AssetUrl.h"
#include "common/load/Bitmap.h"
#include "common/load/LibraryManifest.h"
#include "common/utils/GlobeUtil.h"
#include "platform/audio/SoundClip.h"
#include "platform/display/DisplayContainer.h"
#include "platform/draw/BitmapData.h"
#include "platform/gfx/PixelImage.h"
#include "platform/net/HttpClient.h"

namespace common {

namespace {

// Not owned: setInstance() stores the pointer as given, and the pool's destructor clears it if it
// still points to that pool.
ObjectPool* g_installed = nullptr;

// Outside text for an error line: printable and cut short.
std::string shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    if (s.size() > 200) out += "...";
    return out;
}

// The environment variable wins when it is set and not empty, then the folder compiled in, then
// "assets" relative to the working directory.
std::filesystem::path defaultPackageFolder() {
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env) return env;
#ifdef ORVANTA_BUILD_ASSETS_DIR
    return ORVANTA_BUILD_ASSETS_DIR;
#else
    return "assets";
#endif
}

// PNG stores its integers with the highest byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. The
// casts keep the shifts unsigned.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// State of the one load in progress, owned by _current. endJob() destroys it, so a reference to it
// is dead once complete() or fail() has run.
struct ObjectPool::Job {
    std::shared_ptr<ZDVLoadRequest> req;
    AssetUrl::Target target{AssetUrl::Kind::Library, {}};
    LoaderInfo info;
    // Unique to each job; delayed callbacks hold a copy and compare it, so an answer meant for an
    // earlier job cannot touch this one.
    uint64_t generation = 0;
    platform::TimerId timer = 0;
    // 0 means that no download is running.
    uint64_t httpId = 0;
    // A library: its manifest, then its entries one after the other.
    bool manifestRead = false;
    LibraryManifest manifest;
    size_t entry = 0;
    // Decoded classes wait here until the last entry is handled, so a library that fails or times
    // out midway defines nothing.
    std::vector<AssetClassPtr> decoded;
    std::vector<std::string> failed;
    // The file being read.
    std::ifstream file;
    bool fileOpen = false;
    uint64_t fileSize = 0;
    std::vector<uint8_t> bytes;
};

ObjectPool::ObjectPool(platform::MainLoop& loop) : ObjectPool(loop, Options{}) {}

ObjectPool::ObjectPool(platform::MainLoop& loop, Options options)
    : _loop(loop), _options(std::move(options)) {
    if (_options.packageFolder.empty()) _options.packageFolder = defaultPackageFolder();
    // With a budget of 0 the loop in pumpLibrary() would not run and a library load could not
    // advance.
    if (_options.bytesPerFrame == 0) _options.bytesPerFrame = 1;
    _hook = _loop.addHook(platform::FramePhase::Network, [this] { pump(); });
}

// Cancels the timer and the download first, since their callbacks hold a raw this. The current and
// queued requests get no failure callback. Clearing _alive silences the release listeners on
// objects that outlive the pool.
ObjectPool::~ObjectPool() {
    _loop.removeHook(_hook);
    if (_current) {
        if (_current->timer) _loop.timers().cancel(_current->timer);
        if (_current->httpId && _options.http) _options.http->cancel(_current->httpId);
    }
    *_alive = false;
    if (g_installed == this) g_installed = nullptr;
}

ObjectPool& ObjectPool::getInstance() {
    if (g_installed) return *g_installed;
    // Made once and never destroyed: it must not outlive the main loop it hooks into.
    static ObjectPool* fallback = new ObjectPool(platform::MainLoop::instance());
    return *fallback;
}

void ObjectPool::setInstance(ObjectPool* pool) {
    g_installed = pool;
}

AssetClassPtr ObjectPool::getClassByName(const std::string& className) {
    return getInstance()._space.getClassByName(className);
}

// Looks up the exact qualified name, with no device postfixes tried, and reports a miss as an
// error rather than a trace.
AssetClassPtr ObjectPool::getOrigionClassByName(const std::string& className) {
    ObjectPool& p = getInstance();
    AssetClassPtr c = p._space.find(className);
    if (!c) p.logError("ObjectPool.getOrigionClassByName: no loaded library defines " + shown(className));
    return c;
}

void ObjectPool::logError(const std::string& line) const {
    GlobeUtil::debugTrace(line);
    if (_options.errorLog) {
        _options.errorLog(line);
    } else {
        std::cerr << "[load] " << line << "\n";
    }
}

std::shared_ptr<ZDVLoadRequest> ObjectPool::loadByUrl(const std::string& url,
                                                      ZDVLoadRequest::CompleteFunc onCompleteFunc,
                                                      ZDVLoadRequest::ProgressFunc onProgressFunc,
                                                      ZDVLoadRequest::IoErrorFunc onIoErrorFunc,
                                                      bool inLibrary) {
    // The empty class name makes load() skip the spares, so a request made here goes through the
    // queue.
    auto req = std::make_shared<ZDVLoadRequest>(url, std::string(), std::any(), inLibrary,
                                                std::move(onCompleteFunc), ZDVLoadRequest::InitFunc(),
                                                std::move(onIoErrorFunc), std::move(onProgressFunc), true);
    load(req);
    return req;
}

// A request whose class can already be served is answered before load() returns, with progress,
// init and complete called in that order. Otherwise it joins the queue, and its callbacks come
// later, or during this call if it is refused at once.
void ObjectPool::load(std::shared_ptr<ZDVLoadRequest> req) {
    if (!req) return;
    if (!req->className.empty()) {
        if (platform::DisplayObjectPtr obj = getObject(req->className)) {
            if (req->autoRelease) addReleaseListener(obj);
            AssetClassPtr cls = _space.find(poolKey(*obj));
            // An unknown or zero size becomes 1, so the progress callback sees 1 of 1 and can
            // divide by the total.
            uint64_t bytes = cls && cls->byteSize() ? cls->byteSize() : 1;
            LoaderInfo info{req->url, bytes, bytes, obj};
            // Each callback has its own try block, so a throwing progress or init callback does
            // not keep the object from the complete callback. A failed completion alone leads to
            // the failure callback.
            try {
                if (req->progressFunc()) req->progressFunc()(info, *req, bytes, bytes);
            } catch (const std::exception& e) {
                logError("ObjectPool progress callback failed: " + std::string(e.what()));
            }
            try {
                if (req->initFunc()) req->initFunc()(info, *req);
            } catch (const std::exception& e) {
                logError("ObjectPool init callback failed: " + std::string(e.what()));
            }
            try {
                if (req->completeFunc()) req->completeFunc()(obj, *req);
            } catch (const std::exception& e) {
                logError("ObjectPool complete callback failed: " + std::string(e.what()));
                callIoError(*req);
            }
            return;
        }
    }
    _queue.push_back(std::move(req));
    startNext();
}

void ObjectPool::startNext() {
    if (_starting) return;  // the loop below picks up what a callback queued
    _starting = true;
    // begin() may fail at once; fail() then ends the job and sets _idle again, and the loop takes
    // the next request without recursion. A job that stays open leaves _idle false and stops the
    // loop.
    while (_idle && !_queue.empty()) {
        _idle = false;
        _current = std::make_unique<Job>();
        _current->req = std::move(_queue.front());
        _queue.pop_front();
        _current->generation = ++_generation;
        begin(*_current);
    }
    _starting = false;
}

// Returns false after calling fail(), which has already destroyed job, so each such path must
// return without using it again.
bool ObjectPool::begin(Job& job) {
    std::string why;
    auto target = AssetUrl::classify(job.req->url, why);
    if (!target) {
        fail("refused (" + why + ")");
        return false;
    }
    job.target = *target;
    job.info.url = job.req->url;
    // Captured by value, because the callbacks may run after this job has gone.
    const uint64_t gen = job.generation;
    armTimeout(job);
    if (target->kind != AssetUrl::Kind::WebPicture) return true;  // read by pump() from the next frame on
    if (!_options.http) {
        fail("no HTTP client for web pictures");
        return false;
    }
    platform::HttpClient::Request r;
    r.url = target->path;
    r.maxBodyBytes = _options.maxDownloadBytes;
    job.httpId = _options.http->start(
        r,
        [this, gen](const platform::HttpClient::Response& res) {
            if (!_current || _current->generation != gen) return;
            // The download is over, so the id is cleared to keep endJob() from cancelling it.
            _current->httpId = 0;
            if (res.status < 200 || res.status >= 300) {
                fail("HTTP " + std::to_string(res.status));
                return;
            }
            _current->info.bytesTotal = _current->info.bytesLoaded = res.body.size();
            reportProgress(*_current);
            // The progress callback may have led to the end of the job, so it is checked again
            // before its use.
            if (!_current || _current->generation != gen) return;
            finishPicture(*_current, std::vector<uint8_t>(res.body.begin(), res.body.end()));
        },
        [this, gen](const std::string& message) {
            if (!_current || _current->generation != gen) return;
            _current->httpId = 0;
            fail("download failed: " + message);
        });
    if (!job.httpId) {
        fail("the download cannot start");
        return false;
    }
    return true;
}

// Replaces the running timer. Because reportProgress() calls this, the limit covers the time
// between two steps and not the whole load.
void ObjectPool::armTimeout(Job& job) {
    if (job.timer) _loop.timers().cancel(job.timer);
    const uint64_t gen = job.generation;
    job.timer = _loop.timers().setTimeout(_options.timeoutMs, [this, gen] {
        if (!_current || _current->generation != gen) return;
        // The timer has fired, so endJob() must not cancel it.
        _current->timer = 0;
        fail("no answer within " + std::to_string(_options.timeoutMs) + " ms");
    });
}

// Runs once a frame from the Network hook. Web pictures are left to their HTTP callbacks, and an
// empty address means that begin() has not accepted the job yet.
void ObjectPool::pump() {
    if (!_current || _current->target.kind == AssetUrl::Kind::WebPicture || _current->info.url.empty())
        return;
    size_t budget = _options.bytesPerFrame;
    if (_current->target.kind == AssetUrl::Kind::Library) {
        pumpLibrary(*_current, budget);
    } else {
        pumpPicture(*_current, budget);
    }
}

// Checks the file before anything is read. An expectBytes of 0 means that no size was promised, as
// for a picture asked for by address; otherwise the size must match exactly.
bool ObjectPool::openFile(Job& job, const std::string& relPath, uint64_t expectBytes, std::string& error) {
    auto path = AssetUrl::resolveInPackage(_options.packageFolder, relPath, error);
    if (!path) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        error = "no such file in the package";
        return false;
    }
    uint64_t size = std::filesystem::file_size(*path, ec);
    if (ec) {
        error = "cannot read the file size";
        return false;
    }
    if (expectBytes && size != expectBytes) {
        error =
            "file has " + std::to_string(size) + " bytes, the manifest says " + std::to_string(expectBytes);
        return false;
    }
    // Tested before the reserve below, so the buffer stays within kMaxFileBytes.
    if (size == 0 || size > LibraryManifest::kMaxFileBytes) {
        error = "file is empty or larger than " + std::to_string(LibraryManifest::kMaxFileBytes) + " bytes";
        return false;
    }
    job.file = std::ifstream(*path, std::ios::binary);
    if (!job.file) {
        error = "cannot open the file";
        return false;
    }
    job.fileOpen = true;
    job.fileSize = size;
    job.bytes.clear();
    job.bytes.reserve(static_cast<size_t>(size));
    return true;
}

// Reads the next slice into job.bytes and returns true once the file is complete. False with
// failed unset means that more is to come. With a budget of 65536, a file of 100000 bytes takes
// 65536 in one call and 34464 in a later one.
bool ObjectPool::readSome(Job& job, size_t& budget, bool& failed, std::string& error) {
    uint64_t left = job.fileSize - job.bytes.size();
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, budget));
    size_t at = job.bytes.size();
    job.bytes.resize(at + n);
    job.file.read(reinterpret_cast<char*>(job.bytes.data() + at), static_cast<std::streamsize>(n));
    size_t got = static_cast<size_t>(job.file.gcount());
    // Cuts the buffer back to what really arrived, since the next call works out its offset from
    // the size.
    job.bytes.resize(at + got);
    // At least 1 is charged even for an empty read, and the min() keeps the unsigned budget from
    // wrapping below zero.
    budget -= std::min(budget, std::max<size_t>(got, 1));
    job.info.bytesLoaded += got;
    // Fewer bytes than asked for means that the file ended before the size found by openFile(), or
    // that the read failed.
    if (got < n) {
        failed = true;
        error = "read error after " + std::to_string(job.bytes.size()) + " bytes";
        return false;
    }
    return job.bytes.size() == job.fileSize;
}

void ObjectPool::pumpPicture(Job& job, size_t& budget) {
    std::string why;
    if (!job.fileOpen) {
        if (!openFile(job, job.target.path, 0, why)) {
            fail(why);
            return;
        }
        job.info.bytesTotal = job.fileSize;
    }
    bool failed = false;
    bool done = readSome(job, budget, failed, why);
    if (failed) {
        fail(why);
        return;
    }
    const uint64_t gen = job.generation;
    reportProgress(job);
    // job may be gone after the callback; the generation is read from _current, not from the
    // reference.
    if (!_current || _current->generation != gen) return;
    if (done) {
        // Moved out of the job because finishPicture() ends the job and would destroy the buffer
        // while it is still passed by reference.
        std::vector<uint8_t> bytes = std::move(job.bytes);
        job.file.close();
        job.fileOpen = false;
        finishPicture(job, bytes);
    }
}

// The first call reads and checks the whole manifest; entries then follow within the frame's byte
// budget, several small files in one frame or one large file over many. An unusable entry is left
// out and the load goes on, while a bad manifest fails the request.
void ObjectPool::pumpLibrary(Job& job, size_t& budget) {
    bool changed = false;
    if (!job.manifestRead) {
        std::string why;
        auto path = AssetUrl::resolveInPackage(_options.packageFolder, job.target.path, why);
        if (!path) {
            fail("library path refused (" + why + ")");
            return;
        }
        std::ifstream in(*path, std::ios::binary);
        if (!in) {
            fail("no such library in the package");
            return;
        }
        // One byte more than the limit, so that parse() can tell an oversized manifest from one of
        // exactly the allowed size.
        std::string text(LibraryManifest::kMaxManifestBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        if (!LibraryManifest::parse(text, job.manifest, why)) {
            fail("malformed library manifest: " + why);
            return;
        }
        job.manifestRead = true;
        // The manifest's own bytes count too, so loaded and total meet when the last entry is
        // done.
        job.info.bytesTotal = text.size() + job.manifest.totalBytes();
        job.info.bytesLoaded = text.size();
        // A manifest as large as the budget leaves 0, and the entries then start in the next
        // frame.
        budget -= std::min(budget, text.size());
        changed = true;
    }
    const auto& entries = job.manifest.entries();
    auto leaveOut = [&](const LibraryManifest::Entry& e, const std::string& why) {
        logError("asset library " + shown(job.info.url) + ": " + e.name + " (" + e.file +
                 ") left out: " + why);
        job.failed.push_back(e.name);
    };
    while (budget > 0 && job.entry < entries.size()) {
        const LibraryManifest::Entry& e = entries[job.entry];
        std::string why;
        changed = true;
        if (!job.fileOpen && !openFile(job, e.file, e.bytes, why)) {
            leaveOut(e, why);
            // An entry that is not read still counts as loaded, or progress would stop short of
            // the total.
            job.info.bytesLoaded += e.bytes;
            ++job.entry;
            continue;
        }
        bool failed = false;
        bool done = readSome(job, budget, failed, why);
        // The open file and the partial buffer stay in the job, and fileOpen makes the next call
        // continue there.
        if (!failed && !done) break;  // the rest next frame
        job.file.close();
        job.fileOpen = false;
        ++job.entry;
        if (failed) {
            // readSome() has already counted the bytes that arrived, so just the rest is added:
            // 300 read of 1000 listed adds 700.
            job.info.bytesLoaded += e.bytes - job.bytes.size();
            leaveOut(e, why);
            continue;
        }
        if (e.kind == AssetClass::Kind::Picture) {
            if (auto bmp = decodePicture(job.bytes, why)) {
                job.decoded.push_back(AssetClass::picture(e.name, std::move(bmp), e.bytes));
            } else {
                leaveOut(e, why);
            }
        } else if (auto clip = platform::SoundClip::fromWavBytes(job.bytes.data(), job.bytes.size(), &why)) {
            job.decoded.push_back(AssetClass::sound(e.name, std::move(clip), e.bytes));
        } else {
            leaveOut(e, why);
        }
        job.bytes.clear();
    }
    const uint64_t gen = job.generation;
    // Progress goes out once a frame, after the loop, however many entries were handled.
    if (changed) reportProgress(job);
    if (!_current || _current->generation != gen) return;
    // Also true right after the manifest when it lists no classes, so an empty library completes
    // in its first frame.
    if (job.entry >= entries.size()) finishLibrary(job);
}

// Defines the classes together and before complete(), whose callbacks can therefore look up what
// this library brought. A name that is already taken moves to the failed list and the older class
// stays.
void ObjectPool::finishLibrary(Job& job) {
    std::vector<std::string> names;
    for (auto& cls : job.decoded) {
        if (_space.define(cls)) {
            names.push_back(cls->name());
        } else {
            logError("asset library " + shown(job.info.url) + ": " + cls->name() +
                     " left out: an earlier library defines it");
            job.failed.push_back(cls->name());
        }
    }
    job.decoded.clear();
    complete(std::make_shared<AssetLibrary>(job.info.url, std::move(names), job.failed));
}

void ObjectPool::finishPicture(Job&, const std::vector<uint8_t>& bytes) {
    std::string why;
    auto bmp = decodePicture(bytes, why);
    if (!bmp) {
        fail(why);
        return;
    }
    complete(std::make_shared<Bitmap>(std::move(bmp)));
}

// The size is read from the PNG header before decoding, so a small file that declares huge
// dimensions is refused before memory is spent on its pixels.
std::shared_ptr<const platform::BitmapData> ObjectPool::decodePicture(const std::vector<uint8_t>& bytes,
                                                                      std::string& error) const {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature (8) and the first chunk: length (4), type (4), data (13) and
    // checksum (4). This puts the type at 12, the width at 16 and the height at 20.
    if (bytes.size() < 33 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
        error = "not a PNG picture";
        return nullptr;
    }
    uint32_t w = bigEndian32(bytes.data() + 16), h = bigEndian32(bytes.data() + 20);
    // A limit of zero or below becomes 1; cast directly, a negative value would turn into a huge
    // one.
    const uint32_t side = static_cast<uint32_t>(std::max(1, _options.maxPictureSide));
    if (w == 0 || h == 0 || w > side || h > side) {
        error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
                std::to_string(side) + " a side)";
        return nullptr;
    }
    platform::PixelImage img = platform::PixelImage::decodePng(bytes.data(), bytes.size());
    // The decoded size must agree with the header that was checked above.
    if (img.empty() || uint32_t(img.width) != w || uint32_t(img.height) != h) {
        error = "the PNG picture does not decode";
        return nullptr;
    }
    return std::make_shared<platform::BitmapData>(
        platform::BitmapData::fromRgba(img.rgba.data(), img.width, img.height, img.width * 4));
}

// Runs the init callback, then the complete callback, then ends the job and starts the next. An
// exception from init is logged and no more, while one from the completion step also leads to the
// failure callback. Loads requested inside these callbacks wait in the queue, because _idle is
// still false.
void ObjectPool::complete(const platform::DisplayObjectPtr& content) {
    // This copy keeps the request alive after endJob() has destroyed the job.
    std::shared_ptr<ZDVLoadRequest> req = _current->req;
    _current->info.content = content;
    const LoaderInfo info = _current->info;
    try {
        if (req->initFunc()) req->initFunc()(info, *req);
    } catch (const std::exception& e) {
        logError("ObjectPool init callback for " + shown(req->url) + " failed: " + e.what());
    }
    bool failed = false;
    if (req->completeFunc()) {
        try {
            platform::DisplayObjectPtr handed = content;
            // The file was just the means here: the caller gets a new instance of the named class
            // instead of the loaded content.
            if (req->inLibrary) {
                AssetClassPtr cls = _space.getClassByName(req->className);
                if (!cls) throw std::runtime_error("no display class for \"" + shown(req->className) + "\"");
                handed = cls->newInstance();
            }
            // Reached with null when the class is a sound, since newInstance() makes objects for
            // pictures only.
            if (!handed) throw std::runtime_error("the content is not a display object");
            if (req->autoRelease) addReleaseListener(handed);
            req->completeFunc()(handed, *req);
        } catch (const std::exception& e) {
            logError("ObjectPool completion of " + shown(req->url) + " failed: " + e.what());
            failed = true;
        } catch (...) {
            logError("ObjectPool completion of " + shown(req->url) + " failed");
            failed = true;
        }
    }
    if (failed) callIoError(*req);
    endJob();
    startNext();
}

// Logs, tells the request and moves on to the next one. It needs a current job and destroys it, so
// callers return straight after.
void ObjectPool::fail(const std::string& reason) {
    std::shared_ptr<ZDVLoadRequest> req = _current->req;
    logError("ObjectPool cannot load " + shown(req->url) + ": " + reason);
    callIoError(*req);
    endJob();
    startNext();
}

// Cancels what is still pending before the job goes. _idle must be set here, or startNext() would
// not take another request.
void ObjectPool::endJob() {
    if (_current) {
        if (_current->timer) _loop.timers().cancel(_current->timer);
        if (_current->httpId && _options.http) _options.http->cancel(_current->httpId);
        _current.reset();
    }
    _idle = true;
}

void ObjectPool::reportProgress(Job& job) {
    armTimeout(job);  // a load that moves is not stalled, however long it takes
    // The request and the info are copied so that both stay valid even if the callback ends the
    // job.
    std::shared_ptr<ZDVLoadRequest> req = job.req;
    if (!req->progressFunc()) return;
    const LoaderInfo info = job.info;
    try {
        req->progressFunc()(info, *req, info.bytesTotal, info.bytesLoaded);
    } catch (const std::exception& e) {
        logError("ObjectPool progress callback for " + shown(req->url) + " failed: " + e.what());
    }
}

// Exceptions stop here; otherwise the endJob() and startNext() calls that follow in the callers
// would be skipped and the queue would stall.
void ObjectPool::callIoError(const ZDVLoadRequest& req) {
    if (!req.ioErrorFunc()) return;
    try {
        req.ioErrorFunc()(req);
    } catch (const std::exception& e) {
        logError("ObjectPool failure callback for " + shown(req.url) + " failed: " + e.what());
    }
}

// Names the spare list of an object. A Bitmap uses its library class name; other objects use their
// C++ type with "::" turned into ".", so common::AssetLibrary becomes "common.AssetLibrary".
std::string ObjectPool::poolKey(const platform::DisplayObject& obj) {
    if (auto* b = dynamic_cast<const Bitmap*>(&obj)) return b->className();
    const char* raw = typeid(obj).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // If demangling fails, the raw type name serves as the key. free() accepts the null pointer of
    // that case.
    const std::string full = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    std::string name;
    name.reserve(full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += full[i];
        }
    }
    return name;
}

// Hands out the object released last and drops the pool's own reference to it.
platform::DisplayObjectPtr ObjectPool::takeSpare(const std::string& key) {
    auto it = _pool.find(key);
    if (it == _pool.end() || it->second.empty()) return nullptr;
    platform::DisplayObjectPtr obj = std::move(it->second.back());
    it->second.pop_back();
    return obj;
}

size_t ObjectPool::spareCount(const std::string& key) const {
    auto it = _pool.find(key);
    return it == _pool.end() ? 0 : it->second.size();
}

// Resets position, scale, rotation and alpha. Other state, such as visibility or listeners, stays
// as the last user left it.
void ObjectPool::resetObject(platform::DisplayObject& obj) {
    obj.setPosition(0, 0);
    obj.setScale(1);
    obj.setRotation(0);
    obj.setAlpha(1);
}

// Tries the spares under the name as given, which succeeds for a qualified name, then resolves a
// short name and tries again under the class's own name. A new instance is made when both lists
// are empty.
platform::DisplayObjectPtr ObjectPool::getObject(const std::string& className, bool autoRelease) {
    platform::DisplayObjectPtr obj = takeSpare(className);
    if (!obj) {
        AssetClassPtr cls = _space.getClassByName(className);
        if (!cls) {
            GlobeUtil::debugTrace("ObjectPool.getObject no class", className);
            return nullptr;
        }
        // Released objects are pooled under their qualified name; look there before making one.
        obj = takeSpare(cls->name());
        if (!obj) obj = cls->newInstance();
        if (!obj) {
            GlobeUtil::debugTrace("ObjectPool.getObject not a display class", cls->name());
            return nullptr;
        }
    }
    if (autoRelease) addReleaseListener(obj);
    resetObject(*obj);
    return obj;
}

// Gives another object with the same pool key as obj and copies none of its state. Null comes back
// when there is no spare and no loaded picture class of that name.
platform::DisplayObjectPtr ObjectPool::getObjectClone(const platform::DisplayObjectPtr& obj,
                                                      bool autoRelease) {
    if (!obj) return nullptr;
    const std::string key = poolKey(*obj);
    platform::DisplayObjectPtr copy = takeSpare(key);
    if (!copy) {
        AssetClassPtr cls = _space.find(key);
        if (cls) copy = cls->newInstance();
    }
    if (!copy) return nullptr;
    if (autoRelease) addReleaseListener(copy);
    resetObject(*copy);
    return copy;
}

void ObjectPool::releaseObj(const platform::DisplayObjectPtr& obj, bool removeFromParent) {
    if (!obj) return;
    try {
        auto& spares = _pool[poolKey(*obj)];
        // The search keeps an object from being listed twice, which would hand it to two users at
        // once.
        if (std::find(spares.begin(), spares.end(), obj) == spares.end()) spares.push_back(obj);
        // Pooling comes before removal: if the removal fires the release listener, the nested call
        // finds the object already listed and adds nothing. The event goes out while the parent is
        // still set.
        if (removeFromParent && obj->parent()) {
            obj->dispatchEventWith(DisplayEvent::REMOVE_DISPLAY_BASE);
            obj->removeFromParent();
        }
    } catch (const std::exception& e) {
        GlobeUtil::debugTrace("ObjectPool.releaseObj", e.what());
    }
}

void ObjectPool::releaseObjs(const std::vector<platform::DisplayObjectPtr>& objs, bool removeFromParent) {
    for (const auto& o : objs) releaseObj(o, removeFromParent);
}

// Makes the object return to the pool when it leaves the stage.
void ObjectPool::addReleaseListener(const platform::DisplayObjectPtr& obj) {
    auto it = _autoReleased.find(obj.get());
    // The map is keyed by address, and a new object can get the address of a destroyed one.
    // Comparing the locked pointer tells the two apart.
    if (it != _autoReleased.end() && it->second.lock() == obj) return;  // one listener an object
    // Expired entries are dropped when the map reaches the threshold, which then becomes twice the
    // number left but at least 64: 100 survivors give 200, 10 give 64. This spreads the cost of
    // the sweep over many calls.
    if (_autoReleased.size() >= _autoReleasedPurgeAt) {
        std::erase_if(_autoReleased, [](const auto& kv) { return kv.second.expired(); });
        _autoReleasedPurgeAt = std::max<size_t>(64, _autoReleased.size() * 2);
    }
    _autoReleased[obj.get()] = obj;
    // Weak, because the listener is stored on the object itself and a strong pointer would keep it
    // alive forever.
    std::weak_ptr<platform::DisplayObject> weak = obj;
    // The listener holds a raw this; the flag tells it whether the pool still exists before it
    // calls back.
    std::weak_ptr<bool> alive = _alive;
    obj->addEventListener(platform::DisplayEvent::REMOVED_FROM_STAGE,
                          [this, weak, alive](platform::DisplayEvent&) {
                              auto stillAlive = alive.lock();
                              if (!stillAlive || !*stillAlive) return;
                              if (auto o = weak.lock()) releaseObj(o);
                          });
}

}  // namespace common
