#include "platform/draw/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace platform {

namespace {

// Reads the pixels of an image whose header is read; frees the reader either way.
bool finish(png_image& img, PngDecoder::Image& out, std::string& error) {
    const std::string problem = PngDecoder::sizeProblem(img.width, img.height);
    if (!problem.empty()) {
        error = problem;
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        error = std::string("corrupt PNG data: ") + img.message;
        png_image_free(&img);
        return false;
    }
    // A warning (say, a bad checksum on an optional chunk) still gives a whole picture.
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba = std::move(px);
    png_image_free(&img);
    return true;
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// libpng makes room for a chunk as its header says before it reads it, so a header claiming
// gigabytes costs gigabytes. Every chunk up to the end chunk must fit in the bytes there are.
std::string chunkProblem(const uint8_t* data, size_t size) {
    size_t at = 8;  // the signature is libpng's to judge
    while (size >= 12 && at <= size - 12) {
        const uint32_t len = be32(data + at);
        const char type[5] = {char(data[at + 4]), char(data[at + 5]), char(data[at + 6]), char(data[at + 7]),
                              0};
        if (len > size - 12 - at) {
            std::string name;
            for (char c : std::string(type))
                name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
            return "truncated PNG: chunk " + name + " claims " + std::to_string(len) + " bytes, " +
                   std::to_string(size - 12 - at) + " follow";
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + size_t(len);
    }
    return {};
}

png_image blank() {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    return img;
}

}  // namespace

std::string PngDecoder::sizeProblem(uint64_t width, uint64_t height) {
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS)
        return "PNG of unusable size " + std::to_string(width) + "x" + std::to_string(height) + " (at most " +
               std::to_string(MAX_SIDE) + " a side, " + std::to_string(MAX_PIXELS) + " pixels)";
    return {};
}

bool PngDecoder::decode(const uint8_t* data, size_t size, Image& out, std::string& error) {
    if (!data || size == 0) {
        error = "empty PNG data";
        return false;
    }
    if (std::string problem = chunkProblem(data, size); !problem.empty()) {
        error = problem;
        return false;
    }
    png_image img = blank();
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        error = std::string("unreadable PNG header: ") + img.message;
        png_image_free(&img);
        return false;
    }
    return finish(img, out, error);
}

bool PngDecoder::decodeFile(const std::string& path, Image& out, std::string& error) {
    // read whole, so the file passes the same checks as bytes from anywhere else
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        error = "cannot open PNG file";
        return false;
    }
    const std::streamoff length = f.tellg();
    if (length < 0 || uint64_t(length) > MAX_FILE_BYTES) {
        error = "PNG file of unusable length " + std::to_string(length) + " (at most " +
                std::to_string(MAX_FILE_BYTES) + " bytes)";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(bytes.data()), length)) {
        error = "cannot read PNG file";
        return false;
    }
    return decode(bytes.data(), bytes.size(), out, error);
}

}  // namespace platform
