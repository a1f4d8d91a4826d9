/*
 * Builds a fixed set of row widgets once and refills them for each page of records. A subclass
 * calls buildRows first, which creates the rows, labels, arrows and wait cover; showItems then
 * only fills, shows or hides what exists and would find null labels without that call. The
 * switches are stored and reach the rows at the next showItems, not at once. A second buildRows
 * would append its rows to those already in _items.
 */
#include "billiard/view/fui/dialog/UdTrickRows.h"

#include "billiard/model/ModelLog.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Quad.h"
#include "platform/ui/UIControl.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

double UdTrickRows::buildRows(platform::LayoutGroup& body, int rowCount, double width, double top) {
    const float f = static_cast<float>(_sFactor);
    // n rows have n - 1 gaps between them: 5 rows take 5 * HEIGHT + 24. The value stays in design
    // units because the json positions below use it unscaled, while the setSize call multiplies by
    // f itself.
    const double rowsH = rowCount * TrickRoomItemComp::HEIGHT + (rowCount - 1) * ROW_GAP;
    _itemsLg = FUIUtils::genAnchorLayoutGroup();
    _itemsLg->setName("itemsLg");
    _itemsLg->setSize(static_cast<float>(TrickRoomItemComp::WIDTH) * f, static_cast<float>(rowsH) * f);
    json lg = {{"h", 0}, {"t", top}};
    FUIUtils::setProperties(_itemsLg.get(), &lg);
    for (int i = 0; i < rowCount; ++i) {
        auto row = std::make_shared<TrickRoomItemComp>();
        json p = {{"l", 0}, {"t", i * (TrickRoomItemComp::HEIGHT + ROW_GAP)}};
        FUIUtils::setProperties(row.get(), &p);
        // The row's event does not bubble on its own behalf here; the view dispatches a new one
        // with the same data, so listeners need only the view. The handler holds a bare `this`, so
        // a row must not be triggered after the view is gone.
        row->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent& e) {
            dispatchEventWith(platform::UIControl::TRIGGERED, false, e.data());
        });
        _itemsLg->addChild(row);
        _items.push_back(row);
    }
    body.addChild(_itemsLg);
    json el = {{"h", 0}, {"t", top + rowsH / 2 - 12}};
    _emptyLab = FUIUtils::genLabel(&el, std::string(StyleNames::LABEL_REGULAR_CENTER));
    _emptyLab->setVisible(false);
    body.addChild(_emptyLab);

    // Everything below the rows hangs from this line. With top 50 and rowsH 200 it is 262, the
    // page label sits at 276 between the arrows, and the returned height is 262 + 56 = 318.
    const double bottom = top + rowsH + PAD;
    json pl = {{"h", 0}, {"t", bottom + 14}};
    _pageInfoTxt = FUIUtils::genLabel(&pl, std::string(StyleNames::LABEL_REGULAR_CENTER_BOLD));
    _pageInfoTxt->setName("pageInfoTxt");
    body.addChild(_pageInfoTxt);
    _leftBt = std::make_shared<ArrowButton>(ArrowButton::LEFT);
    _leftBt->setName("leftBt");
    json lb = {{"h", -110}, {"t", bottom}};
    FUIUtils::setProperties(_leftBt.get(), &lb);
    body.addChild(_leftBt);
    _rightBt = std::make_shared<ArrowButton>(ArrowButton::RIGHT);
    _rightBt->setName("rightBt");
    json rb = {{"h", 110}, {"t", bottom}};
    FUIUtils::setProperties(_rightBt.get(), &rb);
    body.addChild(_rightBt);
    const double bodyH = bottom + BOTTOM_H;

    // While a page loads the cover takes every touch below the title bar.
    auto cover =
        std::make_shared<platform::Quad>(static_cast<float>(width) * f, static_cast<float>(bodyH) * f);
    cover->setName("waitDisable");
    cover->setAlpha(0);
    cover->setVisible(false);
    // Added after the rows and arrows so that it lies over them, and before the wait indicator so
    // that this one stays on top.
    _waitDisable = cover;
    body.addChild(cover);
    json wc = {{"h", 0}, {"t", top + rowsH / 2 - 30}};
    _waitComp = WaitComp::getWaitMc(&wc);
    _waitComp->setVisible(false);
    body.addChild(_waitComp);
    return bodyH;
}

// Null entries are dropped before filling, so the rows close up: a, null, b appear in the first
// two rows.
void UdTrickRows::showItems(const std::optional<std::vector<TrickServerInfoVoPtr>>& records) {
    std::vector<TrickServerInfoVoPtr> shown;
    if (records)
        for (const auto& r : *records) {
            if (r)
                shown.push_back(r);
            else
                ModelLog::error("UdTrickRows: a page with an empty row; it is left out");
        }
    // No list, an empty list and a list of null entries alone all end here.
    if (shown.empty()) {
        for (auto& row : _items) row->setVisible(false);
        _emptyLab->setVisible(true);
        return;
    }
    _emptyLab->setVisible(false);
    _itemsLg->setVisible(true);
    // Runs over the rows, not the records: with 5 rows, 7 records show the first 5, and 3 records
    // leave the last two rows hidden.
    for (size_t i = 0; i < _items.size(); ++i) {
        auto& row = _items[i];
        if (i >= shown.size()) {
            row->setVisible(false);
            continue;
        }
        row->setShowRate(_switches.rate);
        row->setShowAuthor(_switches.author);
        row->setShowCount(_switches.count);
        row->setShowFinish(_switches.finish);
        row->setShowType(_switches.type);
        row->setDate(shown[i]);
        row->setVisible(true);
    }
}

}  // namespace billiard
