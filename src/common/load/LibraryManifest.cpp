/*
 * Turns the JSON text of a library manifest into a checked list of entries. parse() tests the head
 * fields first, then each class in order, and stops at the first problem with a reason that names
 * the class by index and, once known, by name. The result is all or nothing: entries gather in a
 * local manifest that reaches the caller after the last check.
 */
#include "common/load/LibraryManifest.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

#include "common/load/AssetUrl.h"
#include "platform/core/AsciiText.h"

namespace common {

namespace {

// Allows 1 to kMaxNameLength letters, digits, "_" and "." with no dot at either end:
// "view.BallShadow" passes, ".view" and "view-1" do not.
bool validName(const std::string& n) {
    if (n.empty() || n.size() > LibraryManifest::kMaxNameLength) return false;
    if (n.front() == '.' || n.back() == '.') return false;
    for (unsigned char c : n) {
        if (!std::isalnum(c) && c != '_' && c != '.') return false;
    }
    return true;
}

// Text from the manifest for an error line: short, printable.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 32)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

bool LibraryManifest::parse(const std::string& text, LibraryManifest& out, std::string& error) {
    // Cleared first, so a failed parse leaves an empty manifest and not the caller's old one.
    out = LibraryManifest();
    if (text.size() > kMaxManifestBytes) {
        error = "manifest larger than " + std::to_string(kMaxManifestBytes) + " bytes";
        return false;
    }
    // The false argument turns exceptions off; bad JSON comes back as a discarded value, which the
    // next test catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "manifest is not a JSON object";
        return false;
    }
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != FORMAT) {
        error = std::string("manifest format is not \"") + FORMAT + "\"";
        return false;
    }
    auto version = doc.find("version");
    // The type is tested before get(), so 1.0 and "1" are refused rather than converted.
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != VERSION) {
        error = "unsupported manifest version";
        return false;
    }
    auto classes = doc.find("classes");
    if (classes == doc.end() || !classes->is_array()) {
        error = "manifest has no class list";
        return false;
    }
    if (classes->size() > kMaxClasses) {
        error = "manifest lists more than " + std::to_string(kMaxClasses) + " classes";
        return false;
    }
    std::set<std::string> seen;
    LibraryManifest m;
    for (size_t i = 0; i < classes->size(); ++i) {
        const auto& c = (*classes)[i];
        const std::string at = "class " + std::to_string(i) + ": ";
        if (!c.is_object()) {
            error = at + "not an object";
            return false;
        }
        auto name = c.find("name"), kind = c.find("kind"), file = c.find("file"), bytes = c.find("bytes");
        if (name == c.end() || !name->is_string() || !validName(name->get<std::string>())) {
            error = at + "missing or invalid name";
            return false;
        }
        Entry e;
        e.name = name->get<std::string>();
        const std::string named = at + "\"" + e.name + "\" ";
        // insert() reports false for a name already in the set, so a repeat inside one manifest
        // refuses the whole manifest. A clash with another library is not looked at here.
        if (!seen.insert(e.name).second) {
            error = named + "is defined twice";
            return false;
        }
        if (kind == c.end() || !kind->is_string()) {
            error = named + "has no kind";
            return false;
        }
        const std::string k = kind->get<std::string>();
        std::string suffix;
        if (k == "picture") {
            e.kind = AssetClass::Kind::Picture;
            suffix = ".png";
        } else if (k == "sound") {
            e.kind = AssetClass::Kind::Sound;
            suffix = ".wav";
        } else {
            error = named + "has kind \"" + printable(k) + "\": a library holds pictures and sounds only";
            return false;
        }
        if (file == c.end() || !file->is_string()) {
            error = named + "names no file";
            return false;
        }
        e.file = file->get<std::string>();
        std::string why;
        if (!AssetUrl::checkPackagePath(e.file, why)) {
            error = named + "names a file outside the package (" + why + ")";
            return false;
        }
        // The ending must match the declared kind, whatever its letter case: a "sound" entry with
        // "a.WAV" passes, with "a.png" it does not.
        if (!platform::asciiLower(e.file).ends_with(suffix)) {
            error = named + "file is not a " + suffix + " file";
            return false;
        }
        // is_number_unsigned() refuses negative numbers and fractions before the value is read.
        if (bytes == c.end() || !bytes->is_number_unsigned() || bytes->get<uint64_t>() == 0 ||
            bytes->get<uint64_t>() > kMaxFileBytes) {
            error = named + "has no byte size between 1 and " + std::to_string(kMaxFileBytes);
            return false;
        }
        e.bytes = bytes->get<uint64_t>();
        // Each entry is at most 16 MiB and the sum is tested after every addition, so it cannot
        // overflow. Sixteen entries of 16 MiB reach exactly 256 MiB and pass; one byte more is
        // refused.
        m._totalBytes += e.bytes;
        if (m._totalBytes > kMaxTotalBytes) {
            error = "manifest files add up to more than " + std::to_string(kMaxTotalBytes) + " bytes";
            return false;
        }
        m._entries.push_back(std::move(e));
    }
    out = std::move(m);
    return true;
}

}  // namespace common
