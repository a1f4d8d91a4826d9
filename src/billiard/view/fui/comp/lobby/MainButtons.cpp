/*
 * Builds the lobby's horizontal row of five icon buttons and ties each to one dialog opener of the
 * services. The constructor does all the wiring from a table, and a tap runs the table's lambda,
 * which does nothing when its opener is empty. Positions in the table, the Index enum and _buttons
 * are the same numbers, so they must change together.
 */
#include "billiard/view/fui/comp/lobby/MainButtons.h"

#include <functional>

#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/HorizontalLayout.h"

namespace billiard {

MainButtons::MainButtons(bool isPhone, LobbyServicesPtr services) : _services(std::move(services)) {
    // A null argument becomes an empty service set, so the reference taken below is valid.
    if (!_services) _services = std::make_shared<LobbyServices>();
    setName("MainButtons");
    const float f = static_cast<float>(common::FUIUtils::factor());
    auto row = std::make_shared<platform::HorizontalLayout>();
    row->gap = 10 * f;
    row->verticalAlign = "middle";
    setLayout(row);
    const LobbyServices& s = *_services;
    auto call = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    struct Entry {
        const char* icon;
        std::function<void()> tap;
    };
    // The order must follow Index: entry 0 is SHOP and entry 4 is HISTORY.
    const Entry entries[COUNT] = {
        {"iconShop0000",
         [&s] {
             if (!s.showShopDialog) return;
             // The shop opens on type 1 when diamonds can be bought, otherwise on type 4; a
             // missing isSupportBuyDiamonds counts as no.
             bool diamonds = s.isSupportBuyDiamonds && s.isSupportBuyDiamonds();
             s.showShopDialog(diamonds ? 1 : 4, SHOP_POSITION);
         }},
        {"iconAward0000", [&s, call] { call(s.showAwardDialog); }},
        {"iconRank0000", [&s, call] { call(s.showRankPositionDialog); }},
        {"iconTask0000", [&s, call] { call(s.showTaskListDialog); }},
        {"iconHistory0000", [&s, call] { call(s.showMyReviewListDialog); }},
    };
    for (int i = 0; i < COUNT; ++i) {
        auto b = std::make_shared<ButtonMain>(entries[i].icon, isPhone);
        b->setScale(f);
        auto tap = entries[i].tap;
        // The services are held by this row for its life, so the taps may read them by reference.
        b->addEventListener(platform::UIControl::TRIGGERED, [tap](platform::DisplayEvent&) { tap(); });
        addChild(b);
        _buttons[static_cast<size_t>(i)] = b;
    }
    // Shares the button with the row. setReviewBt later replaces only this pointer, while
    // button(HISTORY) keeps returning the one built here.
    _reviewBt = _buttons[HISTORY];
}

ButtonMain* MainButtons::button(int index) const {
    return index >= 0 && index < COUNT ? _buttons[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace billiard
