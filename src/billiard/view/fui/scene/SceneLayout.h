#pragma once

// The game scenes place their groups in design lengths, scaled to the screen.
#include <algorithm>
#include <memory>
#include <optional>

#include "billiard/configs/CC.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/VerticalLayout.h"

namespace billiard::scenelayout {

inline double scale() {
    return common::ScreenUtils::gpu2dScaleFactor();
}

// A row, or a column, of children a design gap apart, centred across.
inline std::shared_ptr<platform::LayoutGroup> row(double gap) {
    auto g = std::make_shared<platform::LayoutGroup>();
    auto l = std::make_shared<platform::HorizontalLayout>();
    l->gap = static_cast<float>(gap * scale());
    l->verticalAlign = "middle";
    g->setLayout(l);
    return g;
}
inline std::shared_ptr<platform::LayoutGroup> column(double gap) {
    auto g = std::make_shared<platform::LayoutGroup>();
    auto l = std::make_shared<platform::VerticalLayout>();
    l->gap = static_cast<float>(gap * scale());
    l->horizontalAlign = "left";
    g->setLayout(l);
    return g;
}

// The height in screen pixels of the standard banner (50 dp) the adverts lay along the bottom of a
// phone, whose screen is 360 dp across; phone scenes keep their bottom controls above it.
inline double phoneBannerHeight() {
    return common::ScreenUtils::realScreenWidth() * 50.0 / 360.0;
}

// The height in screen pixels of the banner the mobile editions show along the bottom (none on the
// PC): a screen of 16:9 or longer is 360 dp across, a squarer one 768 dp; pads ask for a smart
// banner (32, 50 or 90 dp high by the screen's height), phones for the standard 50 dp one.
inline double bannerHeight() {
    if (!CC::IS_MOBILE_VER()) return 0;
    const double w = common::ScreenUtils::realScreenWidth(), h = common::ScreenUtils::realScreenHeight();
    const double shortSide = std::min(w, h), longSide = std::max(w, h);
    if (shortSide <= 0) return 0;
    const double perDp = shortSide / (longSide >= 1.7 * shortSide ? 360.0 : 768.0);
    double dp = 50;
    if (common::GlobeConfigUtils::isPad()) {
        const double hDp = h / perDp;
        dp = hDp <= 400 ? 32 : (hDp <= 720 ? 50 : 90);
    }
    return dp * perDp;
}

// Edge anchors of design lengths.
inline platform::AnchorLayoutDataPtr anchor(std::optional<double> l, std::optional<double> t,
                                            std::optional<double> r = {}, std::optional<double> b = {},
                                            std::optional<double> h = {}) {
    const double s = scale();
    auto scaled = [s](std::optional<double> v) { return v ? std::optional<double>(*v * s) : std::nullopt; };
    return common::FUIUtils::genAnchorLayoutOtherData(scaled(l), scaled(t), scaled(r), scaled(b), scaled(h));
}

}  // namespace billiard::scenelayout
