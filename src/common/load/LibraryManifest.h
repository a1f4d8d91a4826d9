#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/load/AssetClass.h"

namespace common {

// The manifest of an asset library as the art build writes it (a package file such as
// libs/main.lib): the classes it defines, each a picture (PNG) or a sound (WAV) file of the
// package with its byte size. A library carries data only: any other kind is refused.
//
//   {"format": "orvanta-library", "version": 1,
//    "classes": [{"name": "view.BallShadow", "kind": "picture",
//                 "file": "library/view.BallShadow.png", "bytes": 1834}, ...]}
class LibraryManifest {
  public:
    static constexpr const char* FORMAT = "orvanta-library";
    static constexpr int VERSION = 1;
    static constexpr size_t kMaxManifestBytes = 1u << 20;
    static constexpr size_t kMaxClasses = 4096;
    static constexpr size_t kMaxNameLength = 128;
    static constexpr uint64_t kMaxFileBytes = 16u << 20;
    static constexpr uint64_t kMaxTotalBytes = 256u << 20;

    struct Entry {
        std::string name;
        AssetClass::Kind kind = AssetClass::Kind::Picture;
        std::string file;  // package-relative
        uint64_t bytes = 0;
    };

    // False, with the first reason in `error`, when the text is not a manifest or names anything
    // the loader must not read (a file outside the package, a kind that is not data, sizes above
    // the limits, a name twice).
    static bool parse(const std::string& text, LibraryManifest& out, std::string& error);

    const std::vector<Entry>& entries() const { return _entries; }
    uint64_t totalBytes() const { return _totalBytes; }

  private:
    std::vector<Entry> _entries;
    uint64_t _totalBytes = 0;
};

}  // namespace common
