/*
 * Turns JPEG bytes into opaque RGBA pixels through libjpeg. decodeFile loads a file of bounded
 * length into memory and hands it to decode, which sets up the error handling and leaves the
 * libjpeg calls that can fail to run. An error inside libjpeg jumps back into run, which reports
 * it as a plain false, so decode can release the decompressor on success and failure alike. The
 * caller's picture is written only after run has succeeded.
 */
#include "platform/draw/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <vector>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

namespace platform {

namespace {
// pub must stay the first member: libjpeg keeps only a pointer to it, and onError casts that
// pointer back to the whole struct.
struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
// libjpeg expects error_exit not to return, so the message is saved and control jumps to the
// setjmp in run.
void onError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}
void quiet(j_common_ptr) {}

// The part that may jump: no object with a destructor lives in this frame across setjmp.
bool run(jpeg_decompress_struct& cinfo, ErrorMgr& err, const uint8_t* data, size_t size, uint32_t maxSide,
         std::vector<uint8_t>& rgb, int& width, int& height, std::string& error) {
    if (setjmp(err.jump)) {
        error = std::string("broken JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        error = "JPEG without a picture header";
        return false;
    }
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > maxSide ||
        cinfo.image_height > maxSide) {
        error = "JPEG of " + std::to_string(cinfo.image_width) + " x " + std::to_string(cinfo.image_height) +
                " is outside the accepted size";
        return false;
    }
    // Must be set between reading the header and starting, so that greyscale and YCbCr pictures
    // also arrive as three bytes a pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    rgb.resize(static_cast<size_t>(width) * height * 3);
    // jpeg_read_scanlines advances output_scanline itself, which is what ends the loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(cinfo.output_scanline) * width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}
}  // namespace

bool JpegDecoder::looksLikeJpeg(const uint8_t* data, size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool JpegDecoder::decode(const uint8_t* data, size_t size, uint32_t maxSide, PngDecoder::Image& out,
                         std::string& error) {
    if (!looksLikeJpeg(data, size)) {
        error = "not a JPEG file";
        return false;
    }
    jpeg_decompress_struct cinfo{};
    ErrorMgr err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = quiet;
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    const bool ok = run(cinfo, err, data, size, maxSide, rgb, width, height, error);
    // Reached after a failed run too; cinfo began zeroed, so this also holds if creation itself
    // failed.
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return false;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    // Pixel 2 goes from rgb bytes 6 to 8 into rgba bytes 8 to 11.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        out.rgba[i * 4] = rgb[i * 3];
        out.rgba[i * 4 + 1] = rgb[i * 3 + 1];
        out.rgba[i * 4 + 2] = rgb[i * 3 + 2];
        out.rgba[i * 4 + 3] = 255;
    }
    return true;
}

bool JpegDecoder::decodeFile(const std::string& path, size_t maxFileBytes, uint32_t maxSide,
                             PngDecoder::Image& out, std::string& error) {
    // Opened at the end, so tellg gives the length.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        error = "cannot open JPEG file";
        return false;
    }
    const std::streamoff length = f.tellg();
    if (length <= 0 || static_cast<uint64_t>(length) > maxFileBytes) {
        error = "JPEG file of unusable length " + std::to_string(length);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(bytes.data()), length)) {
        error = "cannot read JPEG file";
        return false;
    }
    return decode(bytes.data(), bytes.size(), maxSide, out, error);
}

}  // namespace platform
