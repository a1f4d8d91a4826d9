/*
 * Drives ObjectPool through whole loads on a virtual clock. A fixture writes a small package of
 * manifests, pictures and sounds, the pool reads it as the main loop is stepped, and callbacks
 * record what happened. Time moves only when a test advances the loop, so a test starts a request,
 * runs frames until a condition holds, then checks the recorded events, the error lines and the
 * class space. Later tests define classes directly and follow objects as they are handed out,
 * released and reused. The pool under test is also installed as the global instance, which the
 * static lookups need.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackageFixture.h"
#include "common/event/DisplayEvent.h"
#include "common/load/AssetLibrary.h"
#include "common/load/Bitmap.h"
#include "common/load/ObjectPool.h"
#include "common/utils/GlobeConfigUtils.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"
#include "platform/draw/BitmapData.h"

using common::AssetClass;
using common::AssetLibrary;
using common::Bitmap;
using common::LoaderInfo;
using common::ObjectPool;
using common::ZDVLoadRequest;

namespace {

// Holds one package, one loop and one pool for a single test. Tests add files through the helpers
// and read results from errors, which the pool's log fills, and events, which their own callbacks
// fill.
class ObjectPoolTest : public ::testing::Test {
  protected:
    common::GlobeConfig device;  // this test's device class
    void SetUp() override {
        // The "view" and "sound" arguments are the prefixes used in the class names below: a
        // lookup of "Tip" finds "view.Tip_Phone".
        common::GlobeConfigUtils::init(false, "", "view", "sound");
        // The three postfixes are tried from the most specific to the general one: Phone600W,
        // Phone640, Phone.
        common::GlobeConfigUtils::initMobileSet(false, 1, 14, 1.16666, "Phone600W", "Phone640", "Phone", 0, 0,
                                                1.875);
        clock = std::make_shared<platform::VirtualClock>(1000);
        loop = std::make_unique<platform::MainLoop>(clock);
        opts.packageFolder = pkg.root;
        // Kept small so that a load spreads over many frames. The default sound of 2000 samples is
        // about 4000 bytes, which takes some 16 frames.
        opts.bytesPerFrame = 256;
        opts.errorLog = [this](const std::string& line) { errors.push_back(line); };
    }
    // The instance is held as a raw pointer, and _pool is destroyed with the fixture after this,
    // so the pointer is cleared first.
    void TearDown() override { ObjectPool::setInstance(nullptr); }

    ObjectPool& pool() {
        // Built on first use, so a test can still change opts beforehand. Changing opts after the
        // first call to pool() is too late to count on.
        if (!_pool) {
            _pool = std::make_unique<ObjectPool>(*loop, opts);
            ObjectPool::setInstance(_pool.get());
        }
        return *_pool;
    }
    // Runs 16 ms frames until `done` holds or `max` frames have run; gives the frames run.
    template <class F>
    int runUntil(F done, int max = 500) {
        // The condition is checked before each frame, so one that already holds runs none.
        // Reaching max is not reported as a failure; the caller has to check its own result
        // afterwards.
        int n = 0;
        while (!done() && n < max) {
            loop->advance(16, 16);
            ++n;
        }
        return n;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) loop->advance(16, 16);
    }
    bool logged(const std::string& part) const {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& e) { return e.find(part) != std::string::npos; });
    }

    // Writes a picture file and gives its manifest line.
    std::string picture(const std::string& name, int w = 8, int h = 8, uint32_t argb = 0xFF336699) {
        // The declared size is taken from the encoded bytes so that manifest and file agree. Tests
        // that need a mismatch write their manifest line by hand.
        auto bytes = pngBytes(w, h, argb);
        pkg.write("library/" + name + ".png", bytes);
        return manifestClass(name, "picture", "library/" + name + ".png", bytes.size());
    }
    std::string sound(const std::string& name, size_t samples = 2000) {
        auto bytes = wavBytes(samples);
        pkg.write("sounds/" + name + ".wav", bytes);
        return manifestClass(name, "sound", "sounds/" + name + ".wav", bytes.size());
    }
    void library(const std::string& path, const std::vector<std::string>& classes) {
        pkg.write(path, manifest(classes));
    }

    TempPackage pkg;
    std::shared_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::MainLoop> loop;
    ObjectPool::Options opts;
    std::vector<std::string> errors;
    std::vector<std::string> events;

  private:
    // Declared last in the fixture and so destroyed first, while the loop, the error list its log
    // writes to and the package still exist.
    std::unique_ptr<ObjectPool> _pool;
};

TEST_F(ObjectPoolTest, ALibraryIsReadAcrossFramesWithProgressAndItsClassesArriveAtCompletion) {
    library("libs/main.lib", {picture("view.Pic_Phone"), sound("sound.Beep")});
    // The expected total counts the manifest file itself as well as the two assets it lists.
    const uint64_t expectTotal = std::filesystem::file_size(pkg.root / "libs/main.lib") +
                                 std::filesystem::file_size(pkg.root / "library/view.Pic_Phone.png") +
                                 std::filesystem::file_size(pkg.root / "sounds/sound.Beep.wav");
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    platform::DisplayObjectPtr content;
    bool classesEarly = false;
    // The part from the question mark on does not belong to the file name: the library was written
    // as plain libs/main.lib.
    pool().loadByUrl(
        "libs/main.lib?1.24.1_160423_1_24-01-05",
        [&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest&) { content = c; },
        [&](const LoaderInfo&, const ZDVLoadRequest&, uint64_t total, uint64_t loaded) {
            progress.emplace_back(total, loaded);
            // Sampled during each progress report and kept once true, so a class that shows up
            // early in a single report is enough to fail the test.
            classesEarly = classesEarly || pool().classSpace().has("sound.Beep");
        });
    EXPECT_TRUE(progress.empty()) << "nothing is read inside load()";
    EXPECT_FALSE(pool().idle());

    int frames = runUntil([&] { return content != nullptr; });
    ASSERT_TRUE(content) << (errors.empty() ? "" : errors.front());
    EXPECT_GT(frames, 5) << "read in chunks, not in one frame";
    ASSERT_GE(progress.size(), 5u);
    for (size_t i = 0; i < progress.size(); ++i) {
        // Even the first report must carry the full total. The asset sizes are known only from the
        // manifest, so reports can start only once it has been read.
        EXPECT_EQ(progress[i].first, expectTotal);
        if (i) {
            // Strictly greater: a report that repeats the previous byte count would fail here.
            EXPECT_GT(progress[i].second, progress[i - 1].second);
        }
    }
    EXPECT_EQ(progress.back().second, expectTotal);
    EXPECT_FALSE(classesEarly) << "classes are defined only once the library has loaded";

    auto lib = std::dynamic_pointer_cast<AssetLibrary>(content);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->classNames(), (std::vector<std::string>{"view.Pic_Phone", "sound.Beep"}));
    EXPECT_TRUE(lib->failedNames().empty());
    EXPECT_TRUE(pool().idle());
    auto beep = pool().classSpace().find("sound.Beep");
    ASSERT_TRUE(beep && beep->sound());
    EXPECT_EQ(beep->kind(), AssetClass::Kind::Sound);
    // 2000 samples at 22050 a second last about 90.7 ms; the tolerance of 1 ms allows for
    // rounding.
    EXPECT_NEAR(beep->sound()->durationMs(), 2000 * 1000.0 / 22050, 1.0);
    // The short name resolves through the postfixes: with no _Phone600W or _Phone640 variant
    // defined, "view.Pic_Phone" is the match.
    auto pic = ObjectPool::getClassByName("Pic");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->bitmapData()->width(), 8);
    EXPECT_EQ(pic->bitmapData()->getPixel32(3, 3), 0xFF336699u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ObjectPoolTest, InitComesBeforeCompletionWithTheLoadedContent) {
    library("libs/a.lib", {picture("view.A_Phone")});
    // Wrapped in std::string on purpose. A bare literal would be stored in the std::any as const
    // char*, and the any_cast<std::string> below would throw.
    auto req = std::make_shared<ZDVLoadRequest>("libs/a.lib", "", std::string("mine"), false);
    LoaderInfo seen;
    req->setInitFunc([&](const LoaderInfo& s, const ZDVLoadRequest& r) {
        seen = s;
        events.push_back("init " + std::any_cast<std::string>(r.params));
    });
    req->setCompleteFunc([&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest& r) {
        // Two identities are checked: the content is the very object init saw, and the request
        // handed back is the caller's own, not a copy. The lambda captures req by reference;
        // holding the shared_ptr by value would make the request own itself and never be freed.
        events.push_back(std::string("complete ") + (c == seen.content ? "same" : "other") + " " +
                         (&r == req.get() ? "req" : "copy"));
    });
    pool().load(req);
    runUntil([&] { return events.size() == 2; });
    EXPECT_EQ(events, (std::vector<std::string>{"init mine", "complete same req"}));
    EXPECT_EQ(seen.url, "libs/a.lib");
    EXPECT_EQ(seen.bytesLoaded, seen.bytesTotal);
    EXPECT_TRUE(std::dynamic_pointer_cast<AssetLibrary>(seen.content));
}

TEST_F(ObjectPoolTest, RequestsLoadOneAtATimeInOrderAndAQueuedOneWaitsForTheCallbackToReturn) {
    library("libs/a.lib", {picture("view.A_Phone"), sound("sound.A")});
    library("libs/b.lib", {sound("sound.B")});
    library("libs/c.lib", {});
    auto onProgress = [&](const std::string& n) {
        // n is captured by copy because the returned callback outlives the string it was made
        // from.
        return [&, n](const LoaderInfo&, const ZDVLoadRequest&, uint64_t, uint64_t) {
            // Repeated reports for one library collapse into a single entry, so the expected list
            // does not depend on how many frames the load takes.
            if (events.empty() || events.back() != "progress " + n) events.push_back("progress " + n);
        };
    };
    pool().loadByUrl(
        "libs/a.lib",
        [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) {
            events.push_back("complete a");
            // Asked for from inside a's completion, while b is already waiting. The new request
            // joins the end of the queue, which is why c completes after b.
            pool().loadByUrl("libs/c.lib", [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) {
                events.push_back("complete c");
            });
            events.push_back("complete a returns");
        },
        onProgress("a"));
    pool().loadByUrl(
        "libs/b.lib",
        [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { events.push_back("complete b"); },
        onProgress("b"));
    // The request being loaded is not counted, so with a under way only b is waiting.
    EXPECT_EQ(pool().queued(), 1u);
    runUntil([&] { return pool().idle() && pool().queued() == 0; });
    // "complete a returns" before "progress b" is the point: the next load may not start while a
    // completion callback is still on the stack. c leaves no progress entry because it was given
    // no progress callback.
    EXPECT_EQ(events, (std::vector<std::string>{"progress a", "complete a", "complete a returns",
                                                "progress b", "complete b", "complete c"}));
}

TEST_F(ObjectPoolTest, ACompletionThatThrowsRunsTheSameRequestsFailureThenTheQueueGoesOn) {
    library("libs/a.lib", {picture("view.A_Phone")});
    library("libs/b.lib", {});
    pool().loadByUrl(
        "libs/a.lib",
        [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) {
            events.push_back("complete a");
            // The exception must end inside the pool. It is logged and the failure callback of
            // this same request runs, so one request can see both its completion and its failure
            // callback.
            throw std::runtime_error("caller broke");
        },
        {}, [&](const ZDVLoadRequest& r) { events.push_back("error " + r.url); });
    pool().loadByUrl("libs/b.lib", [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) {
        events.push_back("complete b");
    });
    runUntil([&] { return events.size() == 3; });
    EXPECT_EQ(events, (std::vector<std::string>{"complete a", "error libs/a.lib", "complete b"}));
    EXPECT_TRUE(logged("caller broke"));
    // the library itself did load
    EXPECT_TRUE(pool().classSpace().has("view.A_Phone"));
}

TEST_F(ObjectPoolTest, CallbacksThatThrowElsewhereDoNotStopTheQueue) {
    library("libs/a.lib", {sound("sound.A")});
    library("libs/b.lib", {});
    auto a = std::make_shared<ZDVLoadRequest>("libs/a.lib", "", std::any(), false);
    // Unlike a throwing completion, a throw from progress or init does not fail the request: it is
    // logged and "complete a" still follows.
    a->setProgressFunc(
        [](const LoaderInfo&, const ZDVLoadRequest&, uint64_t, uint64_t) { throw std::runtime_error("p"); });
    a->setInitFunc([](const LoaderInfo&, const ZDVLoadRequest&) { throw std::runtime_error("i"); });
    a->setCompleteFunc(
        [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { events.push_back("complete a"); });
    // An absolute address is refused without reading anything, but here a is still loading, so the
    // refusal waits its turn and arrives between a and b.
    auto refused = std::make_shared<ZDVLoadRequest>("/abs.lib");
    refused->setIoErrorFunc([&](const ZDVLoadRequest&) {
        events.push_back("error abs");
        // Thrown after the event is recorded, so the list shows the callback ran and b shows that
        // the queue went on regardless.
        throw std::runtime_error("e");
    });
    pool().load(a);
    pool().load(refused);
    pool().loadByUrl("libs/b.lib", [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) {
        events.push_back("complete b");
    });
    runUntil([&] { return events.size() == 3; });
    EXPECT_EQ(events, (std::vector<std::string>{"complete a", "error abs", "complete b"}));
    EXPECT_TRUE(logged("progress callback")) << errors.size();
    EXPECT_TRUE(logged("init callback"));
    EXPECT_TRUE(logged("failure callback"));
}

struct RefusedCase {
    const char* url;
    const char* reason;
};

TEST_F(ObjectPoolTest, AddressesOutsideThePackageFailAtOnceWithTheReasonAndTheNextLoadGoesOn) {
    library("libs/ok.lib", {});
    const RefusedCase cases[] = {
        {"/work/libs/main.lib", "absolute"},
        {"../outside/main.lib", ".."},
        {"libs/../../main.lib", ".."},
        {"file:///etc/main.lib", "scheme"},
        {"https://cdn.example/libs/main.lib", "package only"},
        {"libs/main.swf", "not an asset library"},
    };
    // The pool is idle at the start of each pass and no frame is run, so whatever the callbacks
    // record happened inside loadByUrl itself.
    for (const auto& c : cases) {
        errors.clear();
        events.clear();
        pool().loadByUrl(
            c.url,
            [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { events.push_back("complete"); },
            {}, [&](const ZDVLoadRequest&) { events.push_back("error"); });
        EXPECT_EQ(events, std::vector<std::string>{"error"}) << c.url << ": refused inside load()";
        // Exactly one line for one refusal; errors was cleared above, so the line belongs to this
        // address.
        ASSERT_EQ(errors.size(), 1u) << c.url;
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_TRUE(pool().idle());
    }
    // a failing request without a failure callback reports nothing and holds nothing up
    pool().loadByUrl("../nope.lib");
    bool done = false;
    pool().loadByUrl("libs/ok.lib",
                     [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { done = true; });
    runUntil([&] { return done; });
    EXPECT_TRUE(done);
    // ok.lib is empty, so a class found here could only have come from one of the refused
    // addresses.
    EXPECT_EQ(pool().classSpace().size(), 0u);
}

struct BadLibrary {
    const char* name;
    std::string text;  // the manifest; empty: no file at all
    const char* reason;
};

TEST_F(ObjectPoolTest, AMalformedOrUnsafeManifestIsRefusedWithItsReasonAndDefinesNothing) {
    const std::string good = picture("view.Good_Phone");
    // The last three list a valid class before the bad one. The manifest is refused as a whole, so
    // even view.Good_Phone, whose picture does exist, must stay undefined.
    const BadLibrary cases[] = {
        {"missing", "", "no such library"},
        {"notjson", "<xml/>", "malformed library manifest: manifest is not a JSON object"},
        {"code", manifest({good, manifestClass("view.Run", "code", "libs/run.png", 10)}),
         "pictures and sounds only"},
        {"climbs", manifest({good, manifestClass("view.Up", "picture", "../up.png", 10)}),
         "outside the package"},
        {"scheme", manifest({good, manifestClass("view.Web", "picture", "https://x/y.png", 10)}),
         "outside the package"},
    };
    for (const auto& c : cases) {
        errors.clear();
        std::string path = std::string("libs/") + c.name + ".lib";
        // An empty text writes no file, which turns that row into the case of a library that is
        // not there.
        if (!c.text.empty()) pkg.write(path, c.text);
        bool failed = false, completed = false;
        pool().loadByUrl(
            path, [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { completed = true; }, {},
            [&](const ZDVLoadRequest&) { failed = true; });
        // Waits for either callback, so a library wrongly accepted ends the wait at once and fails
        // the checks below instead of using up the frames.
        runUntil([&] { return failed || completed; });
        EXPECT_TRUE(failed) << c.name;
        EXPECT_FALSE(completed) << c.name;
        EXPECT_TRUE(logged(c.reason)) << c.name << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(pool().classSpace().size(), 0u) << c.name;
    }
}

TEST_F(ObjectPoolTest, APictureOrSoundThatCannotBeUsedLeavesItsClassAbsentWithAnErrorLine) {
    // A header with nothing behind it. The expected refusal names the limit on the sides, so it
    // has to come from the header, before pixels are decoded.
    std::vector<uint8_t> hugeHeader = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                       13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xa0, 0, 1,
                                       0x86, 0xa0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    pkg.write("library/huge.png", hugeHeader);
    pkg.write("library/junk.png", "this is not a picture at all");
    auto whole = pngBytes(32, 32, 0xFF00FF00);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 40);  // the header, no pixels
    pkg.write("library/cut.png", cut);
    pkg.write("sounds/junk.wav", "RIFF....WAVEjunk");
    auto wrongRate = wavBytes(100, 1000, 1);  // 1 Hz would convert into an endless buffer
    pkg.write("sounds/slow.wav", wrongRate);
    TempPackage outside;
    outside.write("x.png", pngBytes(4, 4, 0xFFFFFFFF));
    // The path library/link.png looks harmless as text, so the manifest itself is accepted.
    // Following the link is what shows that the file lies outside the package.
    std::filesystem::create_symlink(outside.root / "x.png", pkg.root / "library" / "link.png");
    const std::string good = picture("view.Good_Phone");
    // 28 and 16 are the true lengths of the two junk texts, so those assets fail on their content
    // and not on their size. view.Size is the reverse: a good picture declared as 3 bytes. Unlike
    // a bad manifest, a bad asset costs only its own class and the library still completes.
    library("libs/main.lib",
            {good, manifestClass("view.Junk", "picture", "library/junk.png", 28),
             manifestClass("view.Huge", "picture", "library/huge.png", hugeHeader.size()),
             manifestClass("view.Cut", "picture", "library/cut.png", cut.size()),
             manifestClass("view.Gone", "picture", "library/gone.png", 100),
             manifestClass("view.Size", "picture", "library/view.Good_Phone.png", 3),
             manifestClass("view.Link", "picture", "library/link.png", 1),
             manifestClass("sound.Junk", "sound", "sounds/junk.wav", 16),
             manifestClass("sound.Slow", "sound", "sounds/slow.wav", wrongRate.size()), sound("sound.Fine")});
    platform::DisplayObjectPtr content;
    uint64_t lastTotal = 0, lastLoaded = 0;
    pool().loadByUrl(
        "libs/main.lib", [&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest&) { content = c; },
        [&](const LoaderInfo&, const ZDVLoadRequest&, uint64_t t, uint64_t l) {
            lastTotal = t;
            lastLoaded = l;
        });
    runUntil([&] { return content != nullptr; });
    auto lib = std::dynamic_pointer_cast<AssetLibrary>(content);
    ASSERT_TRUE(lib);
    // Eight of the ten assets fail, one of them with no file at all, yet their declared sizes must
    // still be accounted for, or a progress bar would stop short of the end.
    EXPECT_EQ(lastLoaded, lastTotal) << "progress still reaches the total";
    // Both lists follow the order of the manifest, not the order in which assets were found good
    // or bad.
    EXPECT_EQ(lib->classNames(), (std::vector<std::string>{"view.Good_Phone", "sound.Fine"}));
    EXPECT_EQ(lib->failedNames(),
              (std::vector<std::string>{"view.Junk", "view.Huge", "view.Cut", "view.Gone", "view.Size",
                                        "view.Link", "sound.Junk", "sound.Slow"}));
    struct Line {
        const char* name;
        const char* reason;
    };
    for (const Line& l : {Line{"view.Junk", "not a PNG"}, Line{"view.Huge", "at most 4096 a side"},
                          Line{"view.Cut", "does not decode"}, Line{"view.Gone", "no such file"},
                          Line{"view.Size", "the manifest says 3"}, Line{"view.Link", "outside the package"},
                          Line{"sound.Junk", "WAV"}, Line{"sound.Slow", "sample rate"}}) {
        // Name and reason must appear in the same line. Looking for them separately would pass if
        // the reason had been logged for another class.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(l.name) != std::string::npos && e.find(l.reason) != std::string::npos;
        })) << l.name;
        EXPECT_FALSE(pool().classSpace().has(l.name));
    }
    EXPECT_FALSE(pool().getObject("Junk"));
    EXPECT_TRUE(pool().getObject("Good"));
}

TEST_F(ObjectPoolTest, ALongLoadThatKeepsMovingIsNotCutByTheTimeOut) {
    // 60000 samples of two bytes need about 469 frames at 256 bytes each, which at 100 ms a frame
    // gives the 47 seconds.
    library("libs/big.lib", {sound("sound.Long", 60000)});  // 120 KB at 256 bytes a frame
    bool done = false, failed = false;
    pool().loadByUrl(
        "libs/big.lib", [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { done = true; }, {},
        [&](const ZDVLoadRequest&) { failed = true; });
    int64_t ms = 0;
    // The limit of 120000 ms ends the loop if neither callback ever comes.
    while (!done && !failed && ms < 120000) {
        loop->advance(100, 100);  // slow frames: the whole load takes about 47 s
        ms += 100;
    }
    EXPECT_TRUE(done);
    EXPECT_FALSE(failed);
    // Guards the test itself: if the load were short, passing would say nothing about the
    // time-out.
    EXPECT_GT(ms, 30000);
    // The streamed errors.front() is evaluated only when the expectation fails, which means the
    // list is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ObjectPoolTest, ALaterLibraryCannotReplaceAClassAlreadyDefined) {
    // The first picture is 8 pixels wide and the second 4, so the width read at the end tells
    // which definition survived.
    library("libs/a.lib", {picture("view.Same_Phone", 8, 8, 0xFF0000FF)});
    pkg.write("library2/x.png", pngBytes(4, 4, 0xFFFF0000));
    library("libs/b.lib", {manifestClass("view.Same_Phone", "picture", "library2/x.png",
                                         std::filesystem::file_size(pkg.root / "library2/x.png"))});
    int done = 0;
    auto count = [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { ++done; };
    pool().loadByUrl("libs/a.lib", count);
    pool().loadByUrl("libs/b.lib", count);
    // The second library completes as well, although its one class is turned down: a name clash is
    // logged but does not fail the load.
    runUntil([&] { return done == 2; });
    EXPECT_EQ(pool().classSpace().find("view.Same_Phone")->bitmapData()->width(), 8);
    EXPECT_TRUE(logged("an earlier library defines it"));
}

TEST_F(ObjectPoolTest, PostfixesAreTriedInOrder) {
    auto bmp = std::make_shared<platform::BitmapData>(2, 2, 0xFFFFFFFF);
    struct Case {
        std::vector<std::string> defined;
        const char* expect;  // null: nothing found
    };
    // Each row drops the best match of the row before. The last one defines near misses, a bare
    // name and postfixes of other devices, none of which may be accepted.
    const Case cases[] = {
        {{"view.LoginSpr_Phone600W", "view.LoginSpr_Phone640", "view.LoginSpr_Phone"},
         "view.LoginSpr_Phone600W"},
        {{"view.LoginSpr_Phone640", "view.LoginSpr_Phone"}, "view.LoginSpr_Phone640"},
        {{"view.LoginSpr_Phone"}, "view.LoginSpr_Phone"},
        {{"view.LoginSpr", "view.LoginSpr_Pad", "view.LoginSpr_Phone720"}, nullptr},
    };
    for (const auto& c : cases) {
        // Needed between rows because an earlier definition wins: a leftover "_Phone600W" class
        // would answer the lookups that follow.
        pool().classSpace().clear();
        for (const auto& n : c.defined) pool().classSpace().define(AssetClass::picture(n, bmp, 16));
        auto found = ObjectPool::getClassByName("LoginSpr");
        if (c.expect) {
            ASSERT_TRUE(found) << c.expect;
            EXPECT_EQ(found->name(), c.expect);
        } else {
            EXPECT_FALSE(found);
        }
    }
    // a device class without a second postfix goes straight to "Pad"
    common::GlobeConfigUtils::initMobileSet(true, 1, 15, 1.25, "Pad1024", std::nullopt, "Pad", 0, 0, 1);
    pool().classSpace().clear();
    // The names tried are now "view.LoginSpr_Pad1024", which is not defined, and then this one.
    pool().classSpace().define(AssetClass::picture("view.LoginSpr_Pad", bmp, 16));
    ASSERT_TRUE(ObjectPool::getClassByName("LoginSpr"));
    EXPECT_EQ(ObjectPool::getClassByName("LoginSpr")->name(), "view.LoginSpr_Pad");
}

TEST_F(ObjectPoolTest, GetObjectWithNoClassGivesNullAndPoolsNothing) {
    EXPECT_EQ(pool().getObject("LoginSpr", true), nullptr);
    // Both the short and the qualified name are checked, so a failed lookup cannot have left an
    // empty spare under either key.
    EXPECT_EQ(pool().spareCount("LoginSpr"), 0u);
    EXPECT_EQ(pool().spareCount("view.LoginSpr_Phone"), 0u);
}

TEST_F(ObjectPoolTest, OrigionClassesAreFoundByTheirExactNameAndAMissingOneIsAnErrorLine) {
    auto bmp = std::make_shared<platform::BitmapData>(4, 2, 0xFF00FF00);
    // Called for its side effect: the static lookup below takes no pool, so one has to be built
    // and installed first.
    pool();
    EXPECT_EQ(ObjectPool::getOrigionClassByName("view.BallMask3D"), nullptr);
    EXPECT_TRUE(logged("view.BallMask3D"));
    pool().classSpace().define(AssetClass::picture("view.BallMask3D", bmp, 16));
    ASSERT_TRUE(ObjectPool::getOrigionClassByName("view.BallMask3D"));
    EXPECT_EQ(ObjectPool::getOrigionClassByName("view.BallMask3D")->bitmapData()->width(), 4);
    // This lookup adds neither prefix nor postfix, so the bare name fails although
    // "view.BallMask3D" is defined.
    EXPECT_EQ(ObjectPool::getOrigionClassByName("BallMask3D"), nullptr);
}

// Adds one ready class, "view.Tip_Phone", and a layer on a stage, so that object reuse can be
// tested without loading a library or running frames.
class ObjectPoolObjects : public ObjectPoolTest {
  protected:
    void SetUp() override {
        ObjectPoolTest::SetUp();
        // 96 is the byte size stored with the class; a request served from the pool reports it as
        // its progress, 96 of 96.
        pool().classSpace().define(AssetClass::picture(
            "view.Tip_Phone", std::make_shared<platform::BitmapData>(6, 4, 0xFF112233), 96));
        // The layer has to be on a stage: taking an object off it then counts as leaving the
        // display, which is what triggers the automatic release.
        stage->addChild(layer);
    }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(100, 100);
    platform::DisplayContainerPtr layer = std::make_shared<platform::Sprite>();
};

TEST_F(ObjectPoolObjects, ObjectsAreBitmapsOfTheirClassAndReleasingTwiceKeepsOneCopy) {
    auto o = pool().getObject("Tip");
    auto b = std::dynamic_pointer_cast<Bitmap>(o);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->className(), "view.Tip_Phone");
    EXPECT_EQ(b->width(), 6);
    EXPECT_EQ(b->bitmapData()->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(ObjectPool::poolKey(*o), "view.Tip_Phone");
    pool().releaseObj(o);
    // The second release of an object already in the pool must be ignored. Two entries for it
    // would later hand one object to two owners.
    pool().releaseObj(o);
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 1u);
    // The single spare is o itself, so getObject returns it and the list holds the same object
    // twice. The count goes from 1 to 0 while the list is built and back to 1.
    pool().releaseObjs({o, pool().getObject("Tip")});
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 1u) << "the spare taken and given back again";
}

TEST_F(ObjectPoolObjects, AnAutoReleasedObjectGoesBackWhenItLeavesTheDisplayDirectlyOrWithAnAncestor) {
    // The second argument asks for the object to return to the pool by itself once it leaves the
    // display; no releaseObj call follows.
    auto a = pool().getObject("Tip", true);
    layer->addChild(a);
    // Position, scale, rotation and alpha are moved off their defaults so that the checks after
    // reuse can show each one was reset.
    a->setPosition(5, 6);
    a->setScale(2);
    a->setRotation(1);
    a->setAlpha(0.5f);
    a->removeFromParent();
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 1u);

    // the short name finds the spare released under the qualified name, reset
    auto again = pool().getObject("Tip", true);
    // The same object comes back, not merely an equal one, which proves the spare was used.
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->x(), 0);
    EXPECT_EQ(again->y(), 0);
    EXPECT_EQ(again->scaleX(), 1);
    EXPECT_EQ(again->scaleY(), 1);
    EXPECT_EQ(again->rotation(), 0);
    EXPECT_EQ(again->alpha(), 1);
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 0u);

    auto group = std::make_shared<platform::Sprite>();
    group->addChild(again);
    layer->addChild(group);
    // The object stays a child of group and is never removed itself; its ancestor leaving the
    // stage is enough to release it.
    group->removeFromParent();
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 1u) << "released with its ancestor";

    // one listener an object, however often it is handed out
    layer->addChild(pool().getObject("Tip", true));
    layer->removeChildren();
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 1u);
}

TEST_F(ObjectPoolObjects, ReleasingWithRemovalTellsTheObjectWhileStillOnItsParent) {
    auto o = pool().getObject("Tip");
    layer->addChild(o);
    bool hadParent = false;
    // The parent is read inside the listener because it is gone once releaseObj returns. Listeners
    // can therefore still see where the object was.
    o->addEventListener(common::DisplayEvent::REMOVE_DISPLAY_BASE,
                        [&](platform::DisplayEvent& e) { hadParent = e.target()->parent() != nullptr; });
    pool().releaseObj(o, true);
    EXPECT_TRUE(hadParent);
    EXPECT_EQ(o->parent(), nullptr);
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 1u);
}

TEST_F(ObjectPoolObjects, AClassRequestIsServedFromThePoolWithoutLoading) {
    // No such library exists in the package, so an attempt to read it would fail the request.
    // Success shows that the class name was looked up first.
    auto req = std::make_shared<ZDVLoadRequest>("libs/not-there.lib", "Tip");
    req->setProgressFunc([&](const LoaderInfo& s, const ZDVLoadRequest&, uint64_t t, uint64_t l) {
        events.push_back("progress " + std::to_string(t) + "/" + std::to_string(l) +
                         (std::dynamic_pointer_cast<Bitmap>(s.content) ? " bitmap" : ""));
    });
    req->setInitFunc([&](const LoaderInfo&, const ZDVLoadRequest&) { events.push_back("init"); });
    req->setCompleteFunc([&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest&) {
        // Placed on the layer so that removing it below can show the automatic release.
        layer->addChild(c);
        events.push_back("complete");
    });
    pool().load(req);
    // No frame has been run: all three callbacks fire inside load(), in the same order as for a
    // real load.
    EXPECT_EQ(events, (std::vector<std::string>{"progress 96/96 bitmap", "init", "complete"}));
    EXPECT_TRUE(pool().idle());
    EXPECT_EQ(pool().queued(), 0u);
    layer->removeChildren();
    EXPECT_EQ(pool().spareCount("view.Tip_Phone"), 1u) << "autoRelease is on by default";
    EXPECT_TRUE(errors.empty());
}

TEST_F(ObjectPoolObjects, CloneGivesASpareOfTheSameClassOrANewOne) {
    auto a = pool().getObject("Tip");
    auto b = pool().getObjectClone(a);
    // a is still in use and nothing is spare, so the clone must be a new object.
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(ObjectPool::poolKey(*b), "view.Tip_Phone");
    pool().releaseObj(a);
    // With a released, cloning b hands out the spare a. The result shares the class of the object
    // passed in, not its identity.
    EXPECT_EQ(pool().getObjectClone(b), a);
    // A plain Sprite has no class in the class space to build another from, so the result is null.
    EXPECT_EQ(pool().getObjectClone(std::make_shared<platform::Sprite>()), nullptr);
}

TEST_F(ObjectPoolObjects, PoolKeysAreQualifiedClassNames) {
    // The key comes from the object and not from a lookup, so things the pool did not make have
    // one too.
    EXPECT_EQ(ObjectPool::poolKey(platform::Sprite()), "platform.DisplayContainer");
    EXPECT_EQ(ObjectPool::poolKey(Bitmap(std::make_shared<platform::BitmapData>(1, 1))),
              Bitmap::ANONYMOUS_CLASS);
    auto s = std::make_shared<platform::Sprite>();
    // Such an object can be released as well, and is counted under its own key.
    pool().releaseObj(s);
    EXPECT_EQ(pool().spareCount("platform.DisplayContainer"), 1u);
}

TEST_F(ObjectPoolTest, AnInLibraryRequestHandsOverANewObjectOfItsClass) {
    library("libs/a.lib", {picture("view.Tip_Phone", 5, 3)});
    platform::DisplayObjectPtr got;
    // Nothing named Tip is defined yet, so this time the library is really loaded, and the object
    // is made from the class it brings.
    auto req = std::make_shared<ZDVLoadRequest>("libs/a.lib", "Tip");
    req->setCompleteFunc([&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest&) { got = c; });
    pool().load(req);
    runUntil([&] { return got != nullptr; });
    auto b = std::dynamic_pointer_cast<Bitmap>(got);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->className(), "view.Tip_Phone");
    EXPECT_EQ(b->width(), 5);

    // a class the library lacks fails the same request
    library("libs/b.lib", {});
    bool failed = false;
    auto missing = std::make_shared<ZDVLoadRequest>("libs/b.lib", "Nope");
    // Clearing got is the trap: if completion were called by mistake, the check on got below would
    // fail.
    missing->setCompleteFunc(
        [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { got = nullptr; });
    missing->setIoErrorFunc([&](const ZDVLoadRequest&) { failed = true; });
    // The empty library itself is valid and loads. The request fails afterwards, when its class is
    // still not defined.
    pool().load(missing);
    runUntil([&] { return failed; });
    EXPECT_TRUE(failed);
    EXPECT_TRUE(got) << "the completion callback is not called";
    EXPECT_TRUE(logged("no display class for \"Nope\""));
}

TEST_F(ObjectPoolTest, APackagePictureDecodesToABitmap) {
    pkg.write("library/cue.png", pngBytes(16, 64, 0xFF804020));
    platform::DisplayObjectPtr got;
    // A picture can be requested by itself, without a manifest, and its query part is dropped as
    // it is for a library.
    pool().loadByUrl("library/cue.png?v=3",
                     [&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest&) { got = c; });
    runUntil([&] { return got != nullptr; });
    auto b = std::dynamic_pointer_cast<Bitmap>(got);
    ASSERT_TRUE(b);
    // No manifest gave the picture a name, so the bitmap carries the shared anonymous class name.
    EXPECT_EQ(b->className(), Bitmap::ANONYMOUS_CLASS);
    EXPECT_EQ(b->bitmapData()->height(), 64);
    EXPECT_EQ(b->bitmapData()->getPixel32(8, 8), 0xFF804020u);
    EXPECT_EQ(b->width(), 16);
}

TEST_F(ObjectPoolTest, TheInstalledPoolIsTheInstance) {
    EXPECT_EQ(&ObjectPool::getInstance(), &pool());
    ObjectPool other(*loop, opts);
    ObjectPool::setInstance(&other);
    EXPECT_EQ(&ObjectPool::getInstance(), &other);
    // Put back before other goes out of scope, or the instance would point at a destroyed pool
    // until TearDown.
    ObjectPool::setInstance(&pool());
}

TEST_F(ObjectPoolTest, TheMainLibraryOfTheBuildHoldsTheBallPicturesAndTheGameSounds) {
    // Both options must be set before the first pool() call, which builds the pool from them. This
    // test reads the library made by the build, not the temporary package.
    opts.packageFolder = ORVANTA_BUILD_ASSETS_DIR;
    // The real library is far larger than the test ones. At 256 KB a frame, the 500 frames
    // runUntil allows cover up to 125 MB.
    opts.bytesPerFrame = 256 * 1024;
    platform::DisplayObjectPtr content;
    pool().loadByUrl("libs/main.lib",
                     [&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest&) { content = c; });
    runUntil([&] { return content != nullptr; });
    ASSERT_TRUE(content) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty()) << errors[0];
    struct Pic {
        const char* name;
        int w, h;
    };
    for (const Pic& p :
         {Pic{"view.BallMask3D", 512, 256}, Pic{"view.BallMask2D", 160, 160}, Pic{"view.BallNumber", 64, 960},
          Pic{"view.BallShadow", 64, 64}, Pic{"view.BallHighLight", 32, 32}}) {
        // These names carry no device postfix, so they are looked up exactly; getClassByName would
        // miss them.
        auto c = ObjectPool::getOrigionClassByName(p.name);
        ASSERT_TRUE(c) << p.name;
        EXPECT_EQ(c->bitmapData()->width(), p.w) << p.name;
        EXPECT_EQ(c->bitmapData()->height(), p.h) << p.name;
    }
    for (const char* s :
         {"BBCollision", "HitCueBall", "IntoPocket", "BTCLilision", "StartGame", "MyTurn", "OpTurn"}) {
        auto clip = pool().classSpace().findSound(std::string("sound.") + s);
        ASSERT_TRUE(clip) << s;
        // A clip that exists but holds no frames would be silent, so its length is checked as well
        // as its presence.
        EXPECT_GT(clip->frames(), 0u) << s;
    }
    EXPECT_FALSE(pool().classSpace().has("view.loadingPad"))
        << "only the view.* pictures are library classes";
}

}  // namespace
