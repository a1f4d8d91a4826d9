#include "billiard/model/CuePicProxy.h"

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
    (void)pId;  // one picture for every cue until downloads exist
    auto sprite = std::make_shared<platform::Sprite>();
    if (auto tex = common::A::getTexture(PACKAGED_PICTURE)) {
        auto img = std::make_shared<platform::Image>(tex);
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
