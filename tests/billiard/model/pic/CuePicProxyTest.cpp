/*
 * Tests how a cue picture reaches its sprite: from the texture atlas, from a raw pixel file in the
 * storage folder, or from a PNG download that replaces the default cue in sprites already handed
 * out. The fixture puts a list of captured requests in place of the network. A test asks for a
 * sprite, plays the server by calling a stored callback, then looks at the same sprite again.
 * Pictures are compared as whole RGBA buffers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../ModelTestSupport.h"
#include "billiard/model/pic/CuePicProxy.h"
#include "common/utils/FileUtils.h"
#include "platform/display/Image.h"
#include "platform/draw/BitmapData.h"

namespace billiard {
namespace {

using testing_support::TempData;

// Byte i is seed + i * 7 cut to eight bits, so seed 9 starts 9, 16, 23, 30. The four channels of a
// pixel differ, which makes a swapped channel order visible.
std::vector<uint8_t> picture(uint8_t seed) {
    std::vector<uint8_t> rgba(CuePicProxy::PIXEL_BYTES);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(seed + i * 7);
    return rgba;
}

// A PNG file's bytes of an RGBA picture.
std::string png(const std::vector<uint8_t>& rgba, int w, int h, const std::filesystem::path& dir) {
    auto bmp = platform::BitmapData::fromRgba(rgba.data(), w, h);
    auto path = dir / "p.png";
    // An ASSERT macro returns without a value and so does not compile in a function that returns a
    // string; after a failed save the read still goes on.
    EXPECT_TRUE(bmp.savePng(path.string()));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One request, left open until the test calls done with a body or failed with a message. That
// gives the test time to look at the sprite while the download is pending.
struct Fetch {
    std::string url;
    AbstractCuePicProxy::Done done;
    AbstractCuePicProxy::Failed failed;
};

class CuePicProxyTest : public ::testing::Test {
  protected:
    CuePicProxyTest() {
        atlasDefault = std::make_shared<platform::Texture>(
            platform::TextureSource::fromRgba(picture(1).data(), CuePicProxy::WIDTH, CuePicProxy::HEIGHT));
        CuePicProxy::Env e;
        e.folderUrl = [] { return std::string("http://lobby.test/cues2/"); };
        e.fetch = [this](const std::string& url, auto done, auto failed) {
            fetches.push_back({url, done, failed});
        };
        // Only these two names have a texture, and they share it, so picture(1) on a sprite means
        // it shows the atlas.
        e.atlasTexture = [this](const std::string& name) -> platform::TexturePtr {
            return name == "imgcue00000" || name == "imgcue10020000" ? atlasDefault : nullptr;
        };
        e.logError = [this](const std::string& l) { errors.push_back(l); };
        pics = std::make_unique<CuePicProxy>(std::move(e));
    }

    // The pixels the sprite's only image shows.
    static std::vector<uint8_t> shown(const platform::Sprite& s) {
        // Requiring exactly one child also catches a new picture laid over the old one instead of
        // replacing it. The empty result equals no picture, so the comparison fails without a
        // crash.
        if (s.numChildren() != 1) return {};
        auto* img = dynamic_cast<platform::Image*>(s.getChildAt(0));
        if (!img || !img->texture() || !img->texture()->source()) return {};
        return img->texture()->source()->pixels();
    }
    std::filesystem::path file(const std::string& id) const {
        return common::FileUtils::storageFolder() / CuePicProxy::cacheFile(id);
    }

    // Members are destroyed in reverse order: the proxy goes first, while the lists its callbacks
    // write to and the temporary folder still exist.
    TempData data;
    platform::TexturePtr atlasDefault;
    std::vector<Fetch> fetches;
    std::vector<std::string> errors;
    std::unique_ptr<CuePicProxy> pics;
};

TEST_F(CuePicProxyTest, BuiltInCuesTouchNeitherCacheNorServer) {
    for (const char* id : {"cue0", "cue1002"}) {
        auto s = pics->getCueSprite(id);
        EXPECT_EQ(s->name(), id);
        EXPECT_EQ(shown(*s), picture(1));
        auto* img = dynamic_cast<platform::Image*>(s->getChildAt(0));
        // With a picture 64 wide and 512 high, these offsets put the sprite's origin on the middle
        // column, 32 pixels below the top edge.
        EXPECT_EQ(img->x(), -32);
        EXPECT_EQ(img->y(), -32);
    }
    EXPECT_TRUE(fetches.empty());
    EXPECT_FALSE(std::filesystem::exists(common::FileUtils::storageFolder() / "cue_pics2"));
    // Constructing the proxy is enough to make it the one the abstract class hands out.
    EXPECT_EQ(AbstractCuePicProxy::proxy(), pics.get());
}

TEST_F(CuePicProxyTest, CachedRawPixelsShowAtOnceAndRoundTrip) {
    const auto rgba = picture(9);
    const auto argb = CuePicProxy::toArgb(rgba);
    // 64 * 512 * 4 bytes. It has to be an ASSERT because the next lines index into the buffer.
    ASSERT_EQ(argb.size(), 131072u);
    EXPECT_EQ(argb[0], rgba[3]);  // alpha first
    EXPECT_EQ(argb[1], rgba[0]);
    EXPECT_EQ(*CuePicProxy::fromArgb(argb), rgba);
    ASSERT_TRUE(common::FileUtils::saveBinFile(CuePicProxy::cacheFile("cue7"), argb));
    auto s = pics->getCueSprite("cue7");
    EXPECT_EQ(shown(*s), rgba);  // the very sprite returned
    EXPECT_TRUE(fetches.empty());
    EXPECT_EQ(std::filesystem::file_size(file("cue7")), 131072u);
}

TEST_F(CuePicProxyTest, ShortCacheFileLeadsToOneDownloadThatReplacesIt) {
    // 1000 bytes fall short of the 131072 of a full picture, so the file counts as absent.
    ASSERT_TRUE(
        common::FileUtils::saveBinFile(CuePicProxy::cacheFile("cue7"), std::vector<uint8_t>(1000, 1)));
    auto a = pics->getCueSprite("cue7");
    auto b = pics->getCueSprite("cue7");
    EXPECT_EQ(shown(*a), picture(1));  // the default cue meanwhile
    ASSERT_EQ(fetches.size(), 1u);     // two sprites, one request
    EXPECT_EQ(fetches[0].url, "http://lobby.test/cues2/cue7.png");
    const auto rgba = picture(40);
    fetches[0].done(png(rgba, 64, 512, data.dir));
    EXPECT_EQ(shown(*a), rgba);
    EXPECT_EQ(shown(*b), rgba);
    EXPECT_EQ(std::filesystem::file_size(file("cue7")), 131072u);
    auto again = pics->getCueSprite("cue7");
    EXPECT_EQ(shown(*again), rgba);
    EXPECT_EQ(fetches.size(), 1u);
}

TEST_F(CuePicProxyTest, BadDownloadsAreNotCachedAndNotRetried) {
    // The bodies are half the needed width, no PNG at all, and one byte over 1 MiB; the last case
    // uses the failure callback instead.
    struct Case {
        const char* id;
        std::function<std::string()> body;
        bool failed;
    };
    const std::filesystem::path dir = data.dir;
    const Case cases[] = {
        {"w32", [dir] { return png(std::vector<uint8_t>(32 * 512 * 4, 9), 32, 512, dir); }, false},
        {"notPng", [] { return std::string(5000, 'x'); }, false},
        {"huge", [] { return std::string((1u << 20) + 1, '\0'); }, false},
        {"neterr", [] { return std::string(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Makes the sizes below count this case alone. The previous download has ended by now; a
        // pending one would hold back the next request.
        fetches.clear();
        auto s = pics->getCueSprite(c.id);
        ASSERT_EQ(fetches.size(), 1u);
        if (c.failed)
            fetches[0].failed("no route");
        else
            fetches[0].done(c.body());
        EXPECT_EQ(shown(*s), picture(1));
        EXPECT_FALSE(std::filesystem::exists(file(c.id)));
        pics->getCueSprite(c.id);
        EXPECT_EQ(fetches.size(), 1u);  // once a run
    }
    // One error for each of the four cases; asking again for the same id logs nothing more.
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(CuePicProxyTest, UnsafeIdsShowTheDefaultCueAndReachNoPathOrAddress) {
    for (const char* id : {"../../etc/passwd", "a/b", "", "x?y=1", "cue 1"}) {
        auto s = pics->getCueSprite(id);
        EXPECT_EQ(s->name(), "cue0") << id;
        EXPECT_EQ(shown(*s), picture(1)) << id;
    }
    EXPECT_TRUE(fetches.empty());
}

TEST_F(CuePicProxyTest, DownloadsRunOneAtATimeInOrder) {
    pics->getCueSprite("a1");
    pics->getCueSprite("a2");
    ASSERT_EQ(fetches.size(), 1u);
    // A failure also lets the queue move on, so one bad picture does not block those behind it.
    fetches[0].failed("down");
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[1].url, "http://lobby.test/cues2/a2.png");
    // A sprite given back before its picture came is left alone.
    auto s = pics->getCueSprite("a3");
    pics->releaseCueSprite(s);
    EXPECT_EQ(s->numChildren(), 0);
}

}  // namespace
}  // namespace billiard
