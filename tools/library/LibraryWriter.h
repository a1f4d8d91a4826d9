#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace library {

// One class of the asset library manifest.
struct LibraryEntry {
    std::string name;  // "view.BallShadow", "sound.HitCueBall"
    std::string kind;  // "picture" or "sound"
    std::string file;  // relative to the package folder
    uint64_t bytes = 0;
};

struct LibraryOptions {
    std::string picturesDir = "library";  // package folder of the pictures the art build wrote
    std::string picturePrefix = "view.";  // only pictures named so are library classes
    std::string soundsDir = "sounds";     // package folder the sounds are copied to
    std::string soundPrefix = "sound.";
};

// The manifest text: entries sorted by name, so the same files give the same bytes.
std::string manifestJson(std::vector<LibraryEntry> entries);

// Copies every *.wav of soundSource into <packageRoot>/<soundsDir>/, then writes the manifest
// <packageRoot>/<manifestPath> listing the prefixed PNGs of <packageRoot>/<picturesDir>/ and the
// copied sounds with their byte sizes. False, with the reason, when a folder is missing, a file
// name cannot be a class name or a write fails.
bool buildLibrary(const std::string& packageRoot, const std::string& soundSource,
                  const std::string& manifestPath, const LibraryOptions& options, std::string& error);

}  // namespace library
