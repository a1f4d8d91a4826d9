/*
 * Checks how asset addresses are sorted into libraries, package pictures and web pictures, and
 * which ones are refused. Classifying is tested on the text of the address alone, with a table of
 * accepted and a table of refused ones. Resolving is tested on real temporary folders, because a
 * symbolic link can leave the package although its path looks harmless.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PackageFixture.h"
#include "common/load/AssetUrl.h"

using common::AssetUrl;
using Kind = AssetUrl::Kind;

namespace {

struct Accepted {
    const char* url;
    Kind kind;
    const char* path;
};

TEST(AssetUrl, PackagePathsAndWebPicturesAreTold) {
    // For package paths the query and the fragment are cut off; a web address keeps its query.
    // Scheme and file ending are matched in either case, but the path keeps its spelling.
    const Accepted cases[] = {
        {"libs/main.lib", Kind::Library, "libs/main.lib"},
        // the cache query of every edition is not part of the path
        {"libs/main.lib?1.24.1_160423_1_24-01-05", Kind::Library, "libs/main.lib"},
        {"libs/MAIN.LIB", Kind::Library, "libs/MAIN.LIB"},
        {"library/view.BallShadow.png#x", Kind::PackagePicture, "library/view.BallShadow.png"},
        {"http://127.0.0.1:8080/cues2/cue3.png", Kind::WebPicture, "http://127.0.0.1:8080/cues2/cue3.png"},
        {"HTTPS://cdn.example/cues2/cue3.png?v=2", Kind::WebPicture,
         "HTTPS://cdn.example/cues2/cue3.png?v=2"},
    };
    for (const auto& c : cases) {
        std::string why;
        auto t = AssetUrl::classify(c.url, why);
        // Has to stop the test here, because the result is dereferenced right below.
        ASSERT_TRUE(t) << c.url << ": " << why;
        EXPECT_EQ(t->kind, c.kind) << c.url;
        EXPECT_EQ(t->path, c.path) << c.url;
    }
}

// The address is a std::string so that the table can hold a built one, such as the 3000 letters.
// The reason is only a part of the expected message.
struct Refused {
    std::string url;
    const char* reason;
};

TEST(AssetUrl, AddressesOutsideThePackageAreRefusedWithTheirReason) {
    const Refused cases[] = {
        {"", "empty"},
        {"/etc/main.lib", "absolute"},
        {"../main.lib", ".."},
        {"libs/../../outside/main.lib", ".."},
        {"libs/..", ".."},
        {"file:///etc/main.lib", "scheme"},
        {"javascript:alert(1)", "scheme"},
        {"C:\\libs\\main.lib", "scheme"},
        {"libs\\main.lib", "backslash"},
        {"libs//main.lib", "segment"},
        {"./libs/main.lib", "segment"},
        {"libs/main.lib/", "segment"},
        {std::string("libs/ma\x01in.lib"), "control"},
        {"https://cdn.example/libs/main.lib?v=1", "package only"},
        {"http://host/a b.png", "space"},
        {"libs/main.swf", "not an asset library or a picture"},
        {"libs/main.lib.exe", "not an asset library or a picture"},
        {std::string(3000, 'a') + ".lib", "longer"},
    };
    for (const auto& c : cases) {
        std::string why;
        // Prints at most 60 characters, which keeps the very long address out of the output.
        EXPECT_FALSE(AssetUrl::classify(c.url, why)) << c.url.substr(0, 60);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.url.substr(0, 60) << " gave: " << why;
    }
}

TEST(AssetUrl, ALinkThatLeadsOutOfThePackageIsRefused) {
    TempPackage pkg, outside;
    pkg.write("libs/main.lib", "{}");
    outside.write("secret.png", "x");
    std::filesystem::create_directories(pkg.root / "library");
    // Two ways out are set up: a link to a single file, and below it a link to a whole folder.
    std::filesystem::create_symlink(outside.root / "secret.png", pkg.root / "library" / "link.png");
    std::filesystem::create_directory_symlink(outside.root, pkg.root / "out");

    std::string why;
    EXPECT_TRUE(AssetUrl::resolveInPackage(pkg.root, "libs/main.lib", why)) << why;
    // Neither path contains "..", so the refusal can only come from following the links.
    for (const char* rel : {"library/link.png", "out/secret.png"}) {
        // Emptied so that the reason checked below comes from this call.
        why.clear();
        EXPECT_FALSE(AssetUrl::resolveInPackage(pkg.root, rel, why)) << rel;
        EXPECT_NE(why.find("outside the package"), std::string::npos) << rel << ": " << why;
    }
    // a link that stays inside is fine
    std::filesystem::create_symlink(pkg.root / "libs" / "main.lib", pkg.root / "libs" / "alias.lib");
    EXPECT_TRUE(AssetUrl::resolveInPackage(pkg.root, "libs/alias.lib", why)) << why;
}

}  // namespace
