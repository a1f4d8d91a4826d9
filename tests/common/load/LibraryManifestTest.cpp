/*
 * Exercises LibraryManifest::parse with text built in memory, so the asset files it names need not
 * exist. Good input must keep the classes in the order given and add up their declared sizes. Bad
 * input goes through one table that pairs a text with a fragment of the expected reason, and a
 * refused parse must leave no entries. The reason text is itself under test, since it has to be
 * fit for a log line.
 */
#include <gtest/gtest.h>

#include <string>

#include "PackageFixture.h"
#include "common/load/LibraryManifest.h"

using common::AssetClass;
using common::LibraryManifest;

namespace {

// Wraps a single class text in the same envelope the accepted manifests use, so a refusal can be
// traced to that class alone.
std::string one(const std::string& cls) {
    return manifest({cls});
}

TEST(LibraryManifest, AManifestOfPicturesAndSoundsIsRead) {
    LibraryManifest m;
    std::string why;
    ASSERT_TRUE(LibraryManifest::parse(
        manifest({manifestClass("view.BallShadow", "picture", "library/view.BallShadow.png", 120),
                  manifestClass("sound.HitCueBall", "sound", "sounds/HitCueBall.wav", 30)}),
        m, why))
        << why;
    ASSERT_EQ(m.entries().size(), 2u);
    EXPECT_EQ(m.entries()[0].name, "view.BallShadow");
    EXPECT_EQ(m.entries()[0].kind, AssetClass::Kind::Picture);
    EXPECT_EQ(m.entries()[1].kind, AssetClass::Kind::Sound);
    EXPECT_EQ(m.entries()[1].file, "sounds/HitCueBall.wav");
    // 120 + 30: the sum comes from the declared sizes, as neither file exists here.
    EXPECT_EQ(m.totalBytes(), 150u);
    // Parsing into the same object again must replace the two earlier entries, not add to them. An
    // empty class list is valid.
    ASSERT_TRUE(LibraryManifest::parse(manifest({}), m, why)) << why;
    EXPECT_TRUE(m.entries().empty());
}

struct Bad {
    std::string text;
    const char* reason;
};

TEST(LibraryManifest, MalformedOrUnsafeManifestsAreRefusedWithTheirReason) {
    const std::string pic = "library/a.png";
    // 4097 is one class over the limit. The names differ so the duplicate check cannot be what
    // refuses them, and one byte each keeps the sum tiny.
    std::vector<std::string> tooMany;
    for (int i = 0; i < 4097; ++i)
        tooMany.push_back(manifestClass("view.A" + std::to_string(i), "picture", pic, 1));
    // 16 MiB is the largest size a single class may declare, so each entry passes by itself and 17
    // x 16 = 272 MiB fails on the sum.
    std::vector<std::string> tooBig;
    for (int i = 0; i < 17; ++i)
        tooBig.push_back(manifestClass("view.B" + std::to_string(i), "picture", pic, 16u << 20));
    const Bad cases[] = {
        {"", "not a JSON object"},
        {"not json", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {std::string(200000, '[') + std::string(200000, ']'), "not a JSON object"},
        {"{\"format\":\"swf\",\"version\":1,\"classes\":[]}", "format"},
        {"{\"format\":\"orvanta-library\",\"version\":2,\"classes\":[]}", "version"},
        {"{\"format\":\"orvanta-library\",\"version\":1}", "class list"},
        {one("7"), "not an object"},
        {one("{\"kind\":\"picture\",\"file\":\"library/a.png\",\"bytes\":1}"), "name"},
        {one(manifestClass("../view.A", "picture", pic, 1)), "name"},
        {one(manifestClass("view.A", "code", "libs/a.png", 1)), "pictures and sounds only"},
        {one(manifestClass("view.A", "script\\u0001", pic, 1)), "pictures and sounds only"},
        {one("{\"name\":\"view.A\",\"file\":\"library/a.png\",\"bytes\":1}"), "no kind"},
        {one(manifestClass("view.A", "picture", "/etc/a.png", 1)), "outside the package"},
        {one(manifestClass("view.A", "picture", "../a.png", 1)), "outside the package"},
        {one(manifestClass("view.A", "picture", "library/../../a.png", 1)), "outside the package"},
        {one(manifestClass("view.A", "picture", "http://evil.example/a.png", 1)), "outside the package"},
        {one(manifestClass("view.A", "picture", "library/a.wav", 1)), ".png"},
        {one(manifestClass("sound.A", "sound", "sounds/a.so", 1)), ".wav"},
        {one("{\"name\":\"view.A\",\"kind\":\"picture\",\"file\":\"library/a.png\"}"), "byte size"},
        {one(manifestClass("view.A", "picture", pic, 0)), "byte size"},
        {one("{\"name\":\"view.A\",\"kind\":\"picture\",\"file\":\"library/a.png\",\"bytes\":-4}"),
         "byte size"},
        {one("{\"name\":\"view.A\",\"kind\":\"picture\",\"file\":\"library/a.png\",\"bytes\":\"4\"}"),
         "byte size"},
        {one(manifestClass("view.A", "picture", pic, (16u << 20) + 1)), "byte size"},
        {manifest({manifestClass("view.A", "picture", pic, 1), manifestClass("view.A", "picture", pic, 1)}),
         "twice"},
        {manifest(tooMany), "more than 4096"},
        {manifest(tooBig), "add up to more than"},
        {std::string((1u << 20) + 1, ' '), "larger than"},
    };
    for (const auto& c : cases) {
        // A fresh manifest for each case: the empty list checked below shows that the refused
        // parse added nothing, not that it cleared older entries.
        LibraryManifest m;
        std::string why;
        EXPECT_FALSE(LibraryManifest::parse(c.text, m, why)) << c.text.substr(0, 80);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text.substr(0, 80) << " gave: " << why;
        // This matters most for the duplicate case, where a valid class has been read before the
        // fault is met.
        EXPECT_TRUE(m.entries().empty());
        // the reason is safe to log: printable and short
        for (unsigned char ch : why) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << why;
        EXPECT_LT(why.size(), 300u);
    }
}

}  // namespace
