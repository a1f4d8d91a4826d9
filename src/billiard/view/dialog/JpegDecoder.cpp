/*
 * Decodes a JPEG file into opaque RGBA pixels by way of libjpeg. decodeFile checks the size and
 * loads the bytes, then decodeInto reads the header, checks the picture's sides and converts it
 * row by row. Library errors come back through a long jump and end as an empty image.
 */
#include "billiard/view/dialog/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

namespace billiard {

namespace {
struct ErrorMgr {
    // Has to stay the first member: onError casts the library's pointer to it back to the whole
    // struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};
void onError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
    // The library expects its error exit not to return, and the default one would end the process.
    std::longjmp(e->jump, 1);
}
// Drops messages that would otherwise go to stderr; damage the library only warns about still
// yields a picture.
void quiet(j_common_ptr) {}

// The decoder's error exit jumps back here; the outputs are the caller's, so nothing that lives
// across the jump is a local of this frame.
bool decodeInto(const std::vector<unsigned char>& bytes, platform::PixelImage& img,
                std::vector<unsigned char>& row) {
    // Zeroed so that the destroy call after a jump also works if creation itself failed.
    jpeg_decompress_struct cinfo{};
    ErrorMgr err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Checked before any pixel memory is reserved; the largest picture, 2048 by 2048, takes 16
    // MiB.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 ||
        cinfo.image_height == 0 || cinfo.image_width > static_cast<JDIMENSION>(JpegDecoder::kMaxSide) ||
        cinfo.image_height > static_cast<JDIMENSION>(JpegDecoder::kMaxSide)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Set after the header is read, which picks a default, and before decompression starts;
    // grayscale pictures get three equal channels.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    img.width = static_cast<int>(cinfo.output_width);
    img.height = static_cast<int>(cinfo.output_height);
    // Alpha gets its 255 here, as the loop writes only the colours.
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 255);
    row.resize(static_cast<size_t>(img.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const size_t y = cinfo.output_scanline;
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (size_t x = 0; x < static_cast<size_t>(img.width); ++x) {
            // At width 100, x 3 and y 2 the pixel starts at byte 812 and its colours at row[9].
            unsigned char* p = &img.rgba[(y * img.width + x) * 4];
            p[0] = row[x * 3];
            p[1] = row[x * 3 + 1];
            p[2] = row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

platform::PixelImage JpegDecoder::decodeFile(const std::string& path) {
    // Opened at the end so that tellg gives the size; a failed tellg is -1 and is turned away with
    // empty files.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<size_t>(size) > kMaxFileBytes) return {};
    in.seekg(0);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};

    platform::PixelImage img;
    std::vector<unsigned char> row;
    // A picture filled only in part before an error is discarded.
    if (!decodeInto(bytes, img, row)) return {};
    return img;
}

}  // namespace billiard
