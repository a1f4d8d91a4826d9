#include "common/fui/utils/ImagePool.h"

#include "common/fui/utils/A.h"
#include "common/fui/utils/FuiTrace.h"

namespace common {

std::shared_ptr<platform::Image> ImagePool::getImageByTextureName(const std::string& name) {
    auto t = A::getTexture(name);
    if (!t) FuiTrace::trace("ImagePool: no texture " + name);
    auto img = std::make_shared<platform::Image>(t);
    img->setName(name);
    return img;
}

void ImagePool::releaseImage(platform::Image* image) {
    if (!image) return;
    // Keep the image alive until we are done with it: its parent may hold the last reference.
    auto keep = image->shared_from_this();
    image->removeFromParent();
    image->setTexture(nullptr);
}

}  // namespace common
