#include "platform/draw/PngDecoder.h"

#include <png.h>

#include <cstring>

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
    png_image img = blank();
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        error = std::string("unreadable PNG header: ") + img.message;
        png_image_free(&img);
        return false;
    }
    return finish(img, out, error);
}

bool PngDecoder::decodeFile(const std::string& path, Image& out, std::string& error) {
    png_image img = blank();
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = std::string("unreadable PNG header: ") + img.message;
        png_image_free(&img);
        return false;
    }
    return finish(img, out, error);
}

}  // namespace platform
