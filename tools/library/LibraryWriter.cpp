/*
 * Turns a folder of built pictures and a folder of sounds into one JSON manifest. Both folders are
 * checked first, then pictures and sounds are collected into a single entry list, with the sounds
 * copied into the package along the way. The list is sorted and serialised, and the manifest is
 * written last, so a failure during collection leaves an earlier manifest as it was. Failures that
 * the code checks for return false with the reason in the error string.
 */
#include "library/LibraryWriter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace fs = std::filesystem;

namespace library {

namespace {

// Accepts 1 to 128 letters, digits, underscores and dots, with no dot at either end. The unsigned
// char parameter matters because isalnum is undefined for negative values.
bool validClassName(const std::string& n) {
    if (n.empty() || n.size() > 128 || n.front() == '.' || n.back() == '.') return false;
    return std::all_of(n.begin(), n.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// Sorted because directory order is unspecified. The match is case-sensitive, so ".PNG" is not
// found by ".png", and a folder that cannot be opened gives an empty list.
std::vector<fs::path> filesWithExtension(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Writes beside the target and renames over it, so a failed write does not truncate an existing
// file.
bool writeFile(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot rename " + tmp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

std::string manifestJson(std::vector<LibraryEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const LibraryEntry& a, const LibraryEntry& b) { return a.name < b.name; });
    // ordered_json keeps keys in insertion order, where the default json type would sort them.
    nlohmann::ordered_json doc;
    doc["format"] = "orvanta-library";
    doc["version"] = 1;
    doc["classes"] = nlohmann::ordered_json::array();
    for (const auto& e : entries) {
        nlohmann::ordered_json c;
        c["name"] = e.name;
        c["kind"] = e.kind;
        c["file"] = e.file;
        c["bytes"] = e.bytes;
        doc["classes"].push_back(c);
    }
    return doc.dump(1) + "\n";
}

bool buildLibrary(const std::string& packageRoot, const std::string& soundSource,
                  const std::string& manifestPath, const LibraryOptions& options, std::string& error) {
    const fs::path root(packageRoot);
    std::error_code ec;
    if (!fs::is_directory(root / options.picturesDir, ec)) {
        error = "no picture folder " + (root / options.picturesDir).string();
        return false;
    }
    if (!fs::is_directory(soundSource, ec)) {
        error = "no sound folder " + soundSource;
        return false;
    }
    std::vector<LibraryEntry> entries;
    for (const auto& png : filesWithExtension(root / options.picturesDir, ".png")) {
        std::string name = png.stem().string();
        // rfind with position 0 tests only the start of the name, so it works as a starts-with
        // check.
        if (name.rfind(options.picturePrefix, 0) != 0) continue;  // pictures the game reads by path
        if (!validClassName(name)) {
            error = "picture " + png.filename().string() + " cannot be a class name";
            return false;
        }
        entries.push_back(
            {name, "picture", options.picturesDir + "/" + png.filename().string(), fs::file_size(png)});
    }
    fs::create_directories(root / options.soundsDir, ec);
    for (const auto& wav : filesWithExtension(soundSource, ".wav")) {
        // HitCueBall.wav becomes "sound.HitCueBall" with the default prefix.
        std::string name = options.soundPrefix + wav.stem().string();
        if (!validClassName(name)) {
            error = "sound " + wav.filename().string() + " cannot be a class name";
            return false;
        }
        fs::path dest = root / options.soundsDir / wav.filename();
        fs::copy_file(wav, dest, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + wav.string() + ": " + ec.message();
            return false;
        }
        entries.push_back(
            {name, "sound", options.soundsDir + "/" + wav.filename().string(), fs::file_size(dest)});
    }
    // Runs after both loops, so a zero-length picture or sound stops the build before the manifest
    // is touched.
    for (const auto& e : entries) {
        if (e.bytes == 0) {
            error = e.file + " is empty";
            return false;
        }
    }
    return writeFile(root / manifestPath, manifestJson(std::move(entries)), error);
}

}  // namespace library
