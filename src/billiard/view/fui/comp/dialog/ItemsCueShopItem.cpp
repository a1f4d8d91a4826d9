/*
 * Pages through a list of cue records with three reusable rows. setDatas stores the list, init
 * goes to the first page, and the arrows move _first by three and refill the rows through
 * showPage. Owned charges, the selection and the automatic repair wish are read from the inventory
 * on each fill, so a page shows their present state. Repair, purchase and selection updates are
 * passed to all three rows, which decide for themselves whether they are concerned.
 */
#include "billiard/view/fui/comp/dialog/ItemsCueShopItem.h"

#include <exception>

#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/ModelLog.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;

ItemsCueShopItem::ItemsCueShopItem(bool inShop) : ItemsCueShopItem(inShop, CueShopItem::Env{}) {}

ItemsCueShopItem::ItemsCueShopItem(bool inShop, CueShopItem::Env env)
    : _inShop(inShop), _env(std::move(env)) {
    const float f = static_cast<float>(FUIUtils::factor());
    float y = 0;
    for (int i = 0; i < PAGE; ++i) {
        auto row = std::make_shared<CueShopItem>(_inShop, _env);
        row->setPosition(0, y);
        row->setVisible(false);
        addChild(row);
        _items.push_back(row);
        y += static_cast<float>((CueShopItem::HEIGHT + ROW_GAP)) * f;
    }
    // After the loop y is 3 * (102 + 6) = 324 units, just below the last row and its gap.
    _left = std::make_shared<ArrowButton>(ArrowButton::LEFT);
    _right = std::make_shared<ArrowButton>(ArrowButton::RIGHT);
    const float mid = static_cast<float>(CueShopItem::WIDTH / 2) * f;
    _left->setPosition(mid - 60 * f, y);
    _right->setPosition(mid + 20 * f, y);
    _left->setVisible(false);
    _right->setVisible(false);
    addChild(_left);
    addChild(_right);
    _left->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { prevPage(); });
    _right->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { nextPage(); });
}

CueDatasProxy* ItemsCueShopItem::cues() const {
    return _env.cues ? _env.cues() : CueDatasProxy::proxy();
}

// Changes nothing on screen and keeps the old _first, so init has to follow.
void ItemsCueShopItem::setDatas(std::vector<CueShopItemVoPtr> records) {
    _datas = std::move(records);
}

void ItemsCueShopItem::init() {
    _first = 0;
    _left->setVisible(false);
    // Exactly three records fit on one page and need no arrow.
    _right->setVisible(_datas.size() > static_cast<size_t>(PAGE));
    showPage();
}

void ItemsCueShopItem::showPage() {
    CueDatasProxy* inv = cues();
    for (int slot = 0; slot < PAGE; ++slot) {
        auto& row = _items[static_cast<size_t>(slot)];
        const size_t at = static_cast<size_t>(_first + slot);
        // Slots past the end of the list and null records hide their row, so a last page may show
        // one or two cues.
        if (at >= _datas.size() || !_datas[at]) {
            row->setVisible(false);
            continue;
        }
        const CueShopItemVo& r = *_datas[at];
        // A row that throws is hidden and logged, and the remaining slots are still filled.
        try {
            // Without an inventory each cue counts as not owned, the default cue as selected and
            // automatic repair as wanted.
            const int left = inv ? inv->getCueLeftCount(r.productId) : -1;
            const std::string selected = inv ? inv->selectedId() : std::string(CueDatasProxy::DEFAULT_CUE_ID);
            // The wanted automatic-repair state: a box changed on another page keeps its change.
            const bool autoFix = inv ? inv->wantedAutoFix(r.productId) : true;
            row->setCueShopItemVo(r, left, selected, autoFix);
            row->setVisible(true);
        } catch (const std::exception& e) {
            row->setVisible(false);
            ModelLog::error(std::string("ItemsCueShopItem: a cue row could not be filled: ") + e.what());
        }
    }
}

void ItemsCueShopItem::prevPage() {
    if (_first <= 0) return;
    _first -= PAGE;
    if (_first <= 0) {
        _first = 0;
        _left->setVisible(false);
    }
    _right->setVisible(true);
    showPage();
}

// With 7 records _first goes 0, 3, 6; at 6 the next page would start at 9, so the right arrow
// hides. The first check also ignores a call made on the last page.
void ItemsCueShopItem::nextPage() {
    if (static_cast<size_t>(_first + PAGE) >= _datas.size()) return;
    _first += PAGE;
    if (static_cast<size_t>(_first + PAGE) >= _datas.size()) _right->setVisible(false);
    _left->setVisible(true);
    showPage();
}

void ItemsCueShopItem::setFixedInShop(const std::string& id) {
    for (auto& r : _items) r->setFixedInShop(id);
}

void ItemsCueShopItem::setSelectedInShop(const std::string& id) {
    for (auto& r : _items) r->setSelectedInShop(id);
}

void ItemsCueShopItem::setBuyedInShop(const std::string& id) {
    for (auto& r : _items) r->setBuyedInShop(id);
}

// The rows keep their texts but lose their pictures until showPage fills them again.
void ItemsCueShopItem::releaseAllCueObjs() {
    for (auto& r : _items) r->releaseCueObj();
}

}  // namespace billiard
