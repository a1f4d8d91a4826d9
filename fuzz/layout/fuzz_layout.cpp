// Layout files ship with the game and arrive with downloaded asset packs. Any text must become a
// display tree or a refusal, never a crash, a hang or an exception out of the builder.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/fui/utils/A.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/UIElementFactory.h"
#include "platform/display/Texture.h"

namespace {

// The store the builder reads textures from, with the pictures the shipped layouts name.
common::A& store() {
    static common::A* a = [] {
        auto* s = new common::A({});
        const std::vector<uint8_t> px(8 * 6 * 4, 0x80);
        for (const char* name : {"imgBallSmall0000", "bgTxt0000", "imgNewTag0000", "imgDefPic0000",
                                 "iconCoin0000", "imgCue0000", "imgProgressBg0000", "t"}) {
            auto tex =
                std::make_shared<platform::Texture>(platform::TextureSource::fromRgba(px.data(), 8, 6));
            s->addTexture(name, tex);
        }
        common::UIElementFactory::setScaleFactorOverride(1.5);
        common::FuiTrace::setSink([](const std::string&) {});
        return s;
    }();
    return *a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::A& a = store();
    nlohmann::json file = nlohmann::json::parse(data, data + size, nullptr, false);
    if (file.is_discarded()) return 0;
    a.addObject("fuzz", std::move(file));
    if (auto root = common::A::getUISprite("fuzz")) (void)root->getBounds(root.get());
    return 0;
}
