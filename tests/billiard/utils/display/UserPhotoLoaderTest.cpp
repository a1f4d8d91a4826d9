/*
 * Checks how player pictures are downloaded, kept by user id, decoded and placed in a container.
 * The network is a queue: showUserImg adds a request to FakeNet, and the test later calls its done
 * or failed callback in whatever order it likes. A picture that arrives is put in a holder inside
 * the container, where shown() looks for it. Much of what is tested is timing, such as answers
 * that come after the container was refilled, emptied or destroyed, or after the loader itself is
 * gone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/utils/display/UserPhotoLoader.h"
#include "billiard/view/dialog/JpegEncoder.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gfx/PixelImage.h"

using namespace billiard;

namespace {

platform::PixelImage picture(int w, int h) {
    platform::PixelImage img;
    img.width = w;
    img.height = h;
    // The cast comes first so that the whole product is computed as size_t, not int.
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        // The product wraps at 256, so red steps by 28 from pixel to pixel and the picture is not
        // one flat colour.
        img.rgba[i] = static_cast<uint8_t>(i * 7);
        img.rgba[i + 3] = 255;
    }
    return img;
}

std::string pngBytes(int w, int h) {
    // savePng writes to a path, so the bytes take a detour through a temporary file. The process
    // id and the size in its name keep test processes running side by side from overwriting each
    // other's file.
    const auto path =
        std::filesystem::temp_directory_path() / ("orvanta_photo_" + std::to_string(::getpid()) + "_" +
                                                  std::to_string(w) + "x" + std::to_string(h) + ".png");
    EXPECT_TRUE(picture(w, h).savePng(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

std::string jpegBytes(int w, int h) {
    auto b = JpegEncoder::encode(picture(w, h), 80);
    return std::string(b.begin(), b.end());
}

// Downloads held until the test answers them, in any order.
struct FakeNet {
    struct Pending {
        std::string url;
        UserPhotoLoader::Done done;
        UserPhotoLoader::Failed failed;
    };
    // Answered requests stay in the list, so an index is the order of asking and the size counts
    // the downloads begun so far.
    std::vector<Pending> pending;
    UserPhotoLoader::Fetch fetch() {
        return [this](const std::string& url, UserPhotoLoader::Done d, UserPhotoLoader::Failed f) {
            pending.push_back({url, std::move(d), std::move(f)});
        };
    }
};

struct Fixture {
    // Declared before the loader so that it is destroyed after it: the loader's callbacks point
    // into net and errors. They capture addresses, so a Fixture must not be copied or moved.
    FakeNet net;
    std::vector<std::string> errors;
    // Held by pointer so that a test can destroy the loader while a download is still open.
    std::unique_ptr<UserPhotoLoader> loader;
    Fixture() {
        UserPhotoLoader::Options o;
        o.fetch = net.fetch();
        o.logError = [this](const std::string& line) { errors.push_back(line); };
        o.sidePixels = [] { return 60.f; };
        loader = std::make_unique<UserPhotoLoader>(std::move(o));
    }
};

// The picture a container shows, or null.
const platform::Image* shown(const platform::DisplayContainer& c) {
    if (c.numChildren() == 0) return nullptr;
    auto* holder = dynamic_cast<const platform::DisplayContainer*>(c.getChildAt(0));
    if (!holder || holder->numChildren() == 0) return nullptr;
    return dynamic_cast<const platform::Image*>(holder->getChildAt(0));
}

}  // namespace

TEST(UserPhotoLoader, DownloadsOncePerUserAndScalesThePicture) {
    Fixture f;
    platform::DisplayContainer a, b;
    f.loader->showUserImg("100200", "https://pics.example/100200.png", a);
    ASSERT_EQ(f.net.pending.size(), 1u);
    EXPECT_EQ(shown(a), nullptr) << "nothing until the bytes arrive";
    f.net.pending[0].done(pngBytes(120, 80));
    const platform::Image* img = shown(a);
    ASSERT_NE(img, nullptr);
    // Each axis is scaled on its own to the 60 pixel side: 60 / 120 = 0.5 across and 60 / 80 =
    // 0.75 down, so the proportions are not kept.
    EXPECT_FLOAT_EQ(img->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(img->scaleY(), 0.75f);
    // A later show of the same player takes the kept bytes, decoded into a picture of its own.
    f.loader->showUserImg("100200", "https://pics.example/100200.png", b);
    EXPECT_EQ(f.net.pending.size(), 1u);
    ASSERT_NE(shown(b), nullptr);
    EXPECT_NE(shown(b), shown(a));
    EXPECT_EQ(f.loader->downloads(), 1);
    // Forgotten (the address changed): downloaded again.
    f.loader->removePhoneFromMap("100200");
    f.loader->showUserImg("100200", "https://pics.example/new.png", b);
    EXPECT_EQ(f.net.pending.size(), 2u);
    EXPECT_TRUE(f.errors.empty());
}

TEST(UserPhotoLoader, ShowsBeforeTheFirstDownloadEndsDownloadAgain) {
    Fixture f;
    platform::DisplayContainer a, b;
    f.loader->showUserImg("7", "http://pics.example/7.jpg", a);
    f.loader->showUserImg("7", "http://pics.example/7.jpg", b);
    // Only a finished download can be reused, so two shows in a row make two requests even for the
    // same user.
    ASSERT_EQ(f.net.pending.size(), 2u);
    // Answered in reverse order: the answer to the first request still fills its own container,
    // although bytes for this user are already kept by then.
    f.net.pending[1].done(jpegBytes(40, 40));
    f.net.pending[0].done(jpegBytes(40, 40));
    EXPECT_NE(shown(a), nullptr);
    EXPECT_NE(shown(b), nullptr);
}

TEST(UserPhotoLoader, APictureArrivingAfterItsContainerWasRefilledIsDropped) {
    Fixture f;
    platform::DisplayContainer seat;
    f.loader->showUserImg("100001", "https://pics.example/first.png", seat);
    // The seat shows another player before the first picture arrives.
    f.loader->showUserImg("100002", "https://pics.example/second.png", seat);
    ASSERT_EQ(f.net.pending.size(), 2u);
    f.net.pending[1].done(pngBytes(50, 50));
    const platform::Image* second = shown(seat);
    ASSERT_NE(second, nullptr);
    // The late answer may feed the cache but not the seat, which now belongs to the second
    // request.
    f.net.pending[0].done(pngBytes(64, 64));
    EXPECT_EQ(seat.numChildren(), 1);
    EXPECT_EQ(shown(seat), second) << "the first player's late picture must not cover the second's";
    EXPECT_TRUE(f.loader->cached("100001")) << "the bytes are kept for the next show all the same";
    // A container emptied by someone else, and a container gone, take nothing either.
    f.loader->showUserImg("100003", "https://pics.example/third.png", seat);
    seat.removeChildren();
    // The request was made for a filling of the seat that removeChildren() has ended, so its
    // picture is not added.
    f.net.pending[2].done(pngBytes(50, 50));
    EXPECT_EQ(seat.numChildren(), 0);
    {
        // The block destroys the container while its request is open, so the answer below must not
        // touch it.
        platform::DisplayContainer gone;
        f.loader->showUserImg("100004", "https://pics.example/4.png", gone);
    }
    f.net.pending[3].done(pngBytes(50, 50));
    EXPECT_TRUE(f.errors.empty());
}

TEST(UserPhotoLoader, BadPicturesAndAddressesLeaveTheDefaultPicture) {
    struct Case {
        const char* what;
        std::string url;
        std::string bytes;  // the download's answer; none: not downloaded
        bool downloaded;
        const char* error;  // a part of the logged line; none: nothing logged
    };
    // One byte past the limit, the smallest answer that has to be refused.
    const std::string over(UserPhotoLoader::MAX_BYTES + 1, 'x');
    // The logged word tells where a case stops. Too many bytes ends as onIoError, while a side of
    // 1025 pixels or data that cannot be decoded gets as far as loadBytes. A malformed address is
    // logged as onSecurityError before any request, but an empty or file address is passed over
    // without a line, and so is an empty answer.
    const Case cases[] = {
        {"over 1 MiB", "https://p.example/a.png", over, true, "onIoError"},
        {"wider than 1024", "https://p.example/b.png", pngBytes(1025, 4), true, "loadBytes"},
        {"taller than 1024 (JPEG)", "https://p.example/c.jpg", jpegBytes(8, 1025), true, "loadBytes"},
        {"neither PNG nor JPEG", "https://p.example/d.gif", "GIF89a....", true, "loadBytes"},
        {"cut JPEG", "https://p.example/e.jpg", jpegBytes(32, 32).substr(0, 40), true, "loadBytes"},
        {"empty answer", "https://p.example/f.png", "", true, nullptr},
        {"empty address", "", "", false, nullptr},
        {"file address", "file:///etc/passwd", "", false, nullptr},
        {"http-like scheme", "httpx://p.example/g.png", "", false, "onSecurityError"},
        {"space in address", "https://p.example/a b.png", "", false, "onSecurityError"},
        {"no host", "https:///g.png", "", false, "onSecurityError"},
    };
    for (const auto& c : cases) {
        Fixture f;
        platform::DisplayContainer box;
        box.addChild(std::make_shared<platform::DisplayContainer>());  // an earlier picture
        f.loader->showUserImg("55", c.url, box);
        // ASSERT, because the next line indexes the list and must not run when no request was
        // made.
        ASSERT_EQ(f.net.pending.size(), c.downloaded ? 1u : 0u) << c.what;
        if (c.downloaded) f.net.pending[0].done(c.bytes);
        EXPECT_EQ(shown(box), nullptr) << c.what;
        if (c.error) {
            ASSERT_EQ(f.errors.size(), 1u) << c.what;
            EXPECT_NE(f.errors[0].find(c.error), std::string::npos) << c.what << ": " << f.errors[0];
        } else {
            EXPECT_TRUE(f.errors.empty()) << c.what;
        }
    }
}

TEST(UserPhotoLoader, AFailedDownloadIsLoggedAndALateAnswerAfterTheLoaderIsGoneIsHarmless) {
    Fixture f;
    platform::DisplayContainer box;
    f.loader->showUserImg("9", "https://p.example/9.png", box);
    f.net.pending[0].failed("HTTP status 404");
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0], "loadFacebookPhoto onIoError HTTP status 404");
    // A failure keeps nothing, so a later show of this user can ask again.
    EXPECT_FALSE(f.loader->cached("9"));
    f.loader->showUserImg("10", "https://p.example/10.png", box);
    // Index 1, since the failed request still holds index 0. The callback outlives the loader it
    // was made by and has to notice that before doing anything.
    auto late = f.net.pending[1].done;
    f.loader.reset();
    late(pngBytes(10, 10));
    EXPECT_EQ(shown(box), nullptr);
}

TEST(UserPhotoLoader, UndecodableBytesStayCachedAndAreDecodedAgainOnTheNextShow) {
    Fixture f;
    platform::DisplayContainer box;
    f.loader->showUserImg("3", "https://p.example/3.png", box);
    f.net.pending[0].done("not a picture");
    // The bytes are kept before anyone knows whether they decode. The second show therefore makes
    // no request, but it fails to decode again and logs a second line.
    EXPECT_TRUE(f.loader->cached("3"));
    f.loader->showUserImg("3", "https://p.example/3.png", box);
    EXPECT_EQ(f.net.pending.size(), 1u);
    EXPECT_EQ(f.errors.size(), 2u);
}

TEST(UserPhotoLoader, TheHelperWithoutALoaderOnlyEmptiesTheContainer) {
    // The helper holds one loader for the whole process, so it is cleared here in case another
    // test left one set.
    UserInfoHelper::setPhotoLoader(nullptr);
    platform::DisplayContainer box;
    box.addChild(std::make_shared<platform::DisplayContainer>());
    UserInfoHelper::showUserImg("1", "https://p.example/1.png", box);
    EXPECT_EQ(box.numChildren(), 0);
    Fixture f;
    UserInfoHelper::setPhotoLoader(f.loader.get());
    UserInfoHelper::showUserImg("1", "https://p.example/1.png", box);
    EXPECT_EQ(f.net.pending.size(), 1u);
    UserInfoHelper::removePhoneFromMap("1");
    // The fixture's loader dies at the end of this test, and the helper has only a raw pointer to
    // it.
    UserInfoHelper::setPhotoLoader(nullptr);
}

TEST(UserPhotoLoader, ThePictureCoversThePanelsDefaultPicture) {
    Fixture f;
    // A panel's picture frame: the default picture beside the photo container.
    auto frame = std::make_shared<platform::DisplayContainer>();
    auto def = std::make_shared<platform::DisplayContainer>();
    def->setName("grpDefPic");
    // Placed off the origin, so that the position is tested as well as the size.
    auto pic = std::make_shared<platform::Quad>(72, 64);
    pic->setPosition(4, 2);
    def->addChild(pic);
    auto photo = std::make_shared<platform::DisplayContainer>();
    frame->addChild(def);
    frame->addChild(photo);
    f.loader->showUserImg("100200", "https://pics.example/100200.png", *photo);
    f.net.pending[0].done(pngBytes(36, 32));
    const platform::Image* img = shown(*photo);
    ASSERT_NE(img, nullptr);
    // Place and size come from the default picture, not from the 60 pixel side: 36 by 32 stretched
    // over 72 by 64 gives a scale of 2 both ways, where 60 / 36 would give about 1.67.
    EXPECT_FLOAT_EQ(img->x(), 4);
    EXPECT_FLOAT_EQ(img->y(), 2);
    EXPECT_FLOAT_EQ(img->scaleX(), 2);
    EXPECT_FLOAT_EQ(img->scaleY(), 2);
}
