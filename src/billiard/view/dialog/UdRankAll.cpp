/*
 * Builds one row for each type in RankDatasProxy::RANK_TYPS and sizes the dialog to fit them. A
 * tap on a row becomes an EVT_ITEM_CLICK event carrying that row's type, so listeners need not
 * know the rows.
 */
#include "billiard/view/dialog/UdRankAll.h"

#include "billiard/model/RankDatasProxy.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 480, TITLE_H = 70, GAP = 6, PAD = 12;
}

UdRankAll::UdRankAll() {
    const float f = static_cast<float>(_sFactor);
    const auto& types = RankDatasProxy::RANK_TYPS();
    const double n = static_cast<double>(types.size());
    // n rows have n - 1 gaps: three rows give 24 + 3 * HEIGHT + 12.
    const double bodyH = PAD * 2 + n * RankTypeItem::HEIGHT + (n - 1) * GAP;
    setBgWH(DIALOG_W, TITLE_H + bodyH);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(bodyH) * f);
    for (size_t i = 0; i < types.size(); ++i) {
        auto item = std::make_unique<RankTypeItem>(types[i]);
        json p = {{"h", 0}, {"t", PAD + static_cast<double>(i) * (RankTypeItem::HEIGHT + GAP)}};
        FUIUtils::setProperties(item->view().get(), &p);
        body->addChild(item->view());
        // The handler keeps this raw pointer. It stays valid after the move into _items, because
        // moving a unique_ptr does not move the row itself.
        RankTypeItem* it = item.get();
        // A tap on a row (a touch that ends on it) is reported with the row's type.
        it->view()->addEventListener(platform::DisplayEvent::TOUCH, [this, it](platform::DisplayEvent& e) {
            auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
            if (!touch || !common::Gpu2DUtils::checkMouseClick(*touch, it->view().get())) return;
            dispatchEventWith(EVT_ITEM_CLICK, false, it->rankType());
        });
        _items.push_back(std::move(item));
    }
    setContent(body);
}

UdRankAll::~UdRankAll() = default;

}  // namespace billiard
