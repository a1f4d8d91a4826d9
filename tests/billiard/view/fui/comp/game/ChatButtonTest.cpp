/*
 * Builds the button once from x, y, sx and sy properties and once without any, then checks its
 * three skins, its placement and scale on a phone screen, and that one trigger reaches a listener
 * exactly once.
 */
#include <gtest/gtest.h>

#include "../CompEnv.h"
#include "billiard/view/fui/comp/game/ChatButton.h"
#include "platform/display/Image.h"

using namespace billiard;

TEST(ChatButton, OwnSkinsPlacedAndScaledByTheProperties) {
    CompEnv env(CompEnv::PHONE_720x1280);
    nlohmann::json props = {{"x", 10}, {"y", 20}, {"sx", 0.8}, {"sy", 0.8}};
    ChatButton bt(&props);
    // The cast gives null for a skin that is not an Image.
    auto skin = [](const platform::DisplayObjectPtr& s) {
        auto* img = dynamic_cast<platform::Image*>(s.get());
        return img ? img->texture() : nullptr;
    };
    EXPECT_EQ(skin(bt.defaultSkin()), common::A::getTexture("btChatNormal0000"));
    EXPECT_EQ(skin(bt.downSkin()), common::A::getTexture("btChatDown0000"));
    EXPECT_EQ(skin(bt.hoverSkin()), common::A::getTexture("btChatHover0000"));
    const float f = static_cast<float>(env.f());
    EXPECT_FLOAT_EQ(bt.x(), 10 * f);
    EXPECT_FLOAT_EQ(bt.y(), 20 * f);
    EXPECT_FLOAT_EQ(bt.scaleX(), 0.8f * f);
    EXPECT_TRUE(bt.styleName().empty());
    int taps = 0;
    bt.addEventListener(platform::UIControl::TRIGGERED, [&](platform::DisplayEvent&) { ++taps; });
    bt.trigger();
    EXPECT_EQ(taps, 1);
    // With no properties the scale is plain 1, without the factor f.
    ChatButton plain;
    EXPECT_FLOAT_EQ(plain.scaleX(), 1.f);
}
