#pragma once

#include <memory>
#include <string>

namespace platform {
struct PixelImage;
}

namespace billiard {

// A request for the platform share sheet: a title, the text, and a picture or none.
struct AndroidShareVo {
    std::string title;
    std::string message;
    std::shared_ptr<platform::PixelImage> bitmap;
};

}  // namespace billiard
