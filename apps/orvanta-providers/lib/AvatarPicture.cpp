/*
 * Draws a simple portrait pixel by pixel, encodes it in memory with libpng and serves it over
 * HTTP. The picture depends only on the colour and is drawn anew for each request.
 */
#include "AvatarPicture.h"

#include <httplib.h>
#include <png.h>

#include <vector>

#include "HtmlPage.h"
#include "SiteRequests.h"

namespace providers {

std::string AvatarPicture::png(unsigned rgb) {
    // The colour is packed as 0xRRGGBB: 0x336699 gives r 0x33, g 0x66 and b 0x99.
    const unsigned char r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The head is a circle of radius 18 around (50, 38), ending at row 56. The shoulders
            // have radius 38 around (50, 100), just below the last row, so only their upper part
            // shows, from row 62 down.
            const int hx = x - 50, hy = y - 38, sx = x - 50, sy = y - 100;
            const bool head = hx * hx + hy * hy <= 18 * 18;
            const bool shoulders = sx * sx + sy * sy <= 38 * 38;
            unsigned char* p = &pixels[(size_t(y) * kSide + x) * 4];
            if (head || shoulders) {
                p[0] = 0xF4, p[1] = 0xF4, p[2] = 0xF4;
            } else {
                p[0] = r, p[1] = g, p[2] = b;
            }
            p[3] = 0xFF;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only works out the size; the second call writes the bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

void AvatarPicture::serve(httplib::Response& res, const std::optional<TestUser>& user) {
    const std::string picture = user ? png(user->rgb) : std::string();
    if (picture.empty()) {
        SiteRequests::html(res, 404, HtmlPage::message("Not here", "No such picture."));
        return;
    }
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(picture, "image/png");
}

}  // namespace providers
