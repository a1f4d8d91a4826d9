/*
 * Turns a cue id into a new sprite: a plain id is looked up as a texture name, and the packaged
 * default picture steps in when the id is not plain or has no texture.
 */
#include "billiard/model/CuePicProxy.h"

#include <cctype>

#include "common/fui/utils/A.h"
#include "platform/display/Image.h"

namespace billiard {

namespace {
CuePicProxy* g_proxy = nullptr;
}

CuePicProxy::CuePicProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

CuePicProxy::~CuePicProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

CuePicProxy* CuePicProxy::proxy() {
    return g_proxy;
}

std::shared_ptr<platform::Sprite> CuePicProxy::getCueSprite(const std::string& pId) const {
    auto sprite = std::make_shared<platform::Sprite>();
    // Only a plain id names a picture; anything else shows the default cue.
    bool plain = !pId.empty() && pId.size() <= 32;
    for (char c : pId) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    auto tex = plain ? common::A::getTexture("img" + pId + "0000") : nullptr;
    if (!tex) tex = common::A::getTexture(PACKAGED_PICTURE);
    if (tex) {
        auto img = std::make_shared<platform::Image>(tex);
        // For a 64 x 512 picture this puts the sprite's origin on the long middle line, 32 below
        // the top edge.
        img->setPosition(-32, -32);
        sprite->addChild(img);
    }
    return sprite;
}

void CuePicProxy::releaseCueSprite(const std::shared_ptr<platform::Sprite>& sprite) const {
    if (!sprite) return;
    sprite->removeFromParent();
    sprite->removeChildren();
}

}  // namespace billiard
