/*
 * Encodes RGBA pixels as a JPEG in memory by way of libjpeg. The alpha is stripped into a packed
 * RGB buffer first, then the rows are fed to the compressor and its output is copied into the
 * returned vector. A library error jumps back into encode and gives an empty result.
 */
#include "billiard/view/dialog/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

namespace billiard {

namespace {
struct ErrorMgr {
    // Has to stay first, as onError casts the pointer to it back to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};
void onError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
    std::longjmp(e->jump, 1);
}
}  // namespace

std::vector<uint8_t> JpegEncoder::encode(const platform::PixelImage& img, int quality) {
    // A 10 by 10 picture needs at least 400 bytes; a shorter buffer would be read past its end.
    if (img.empty() || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4) return {};
    // Built before setjmp, so a jump back does not skip its construction or destruction.
    std::vector<uint8_t> rgb(static_cast<size_t>(img.width) * img.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(img.width) * img.height; i < n; ++i) {
        rgb[i * 3] = img.rgba[i * 4];
        rgb[i * 3 + 1] = img.rgba[i * 4 + 1];
        rgb[i * 3 + 2] = img.rgba[i * 4 + 2];
    }
    jpeg_compress_struct cinfo{};
    ErrorMgr err{};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(img.width);
    cinfo.image_height = static_cast<JDIMENSION>(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and would overwrite the quality if called after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // At width 100, scanline 2 starts at byte 600; the write call advances next_scanline.
        JSAMPROW row = &rgb[static_cast<size_t>(cinfo.next_scanline) * img.width * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Output pointer and size are final only after jpeg_finish_compress.
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

}  // namespace billiard
