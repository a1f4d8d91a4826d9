/*
 * Shows the shop's cues a page at a time in a fixed set of rows that are built once and refilled.
 * The constructor creates the rows, arrows and page label; setCues, the arrows and the purchase
 * notices all end in showPage, which rewrites the rows from _cues, _page and _bought. A tap on a
 * row button is turned back into a cue through the same page arithmetic and handed to the onBuy
 * callback.
 */
#include "billiard/view/fui/dialog/ShopCueList.h"

#include "billiard/configs/S.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

ShopCueList::ShopCueList(std::function<void(std::shared_ptr<CueShopItemVo>)> onBuy)
    : _onBuy(std::move(onBuy)) {
    const float f = static_cast<float>(FUIUtils::factor());
    _view = FUIUtils::genLayoutGroup();
    _view->setName("shopCueList");
    for (int i = 0; i < PAGE; ++i) {
        Row r;
        // Rows start at 0, 98 and 196, so the last ends at 288, above the arrows at 294.
        json g = {{"x", 0}, {"y", i * (ROW_HEIGHT + 6)}};
        r.group = FUIUtils::genLayoutGroup(&g);
        auto bg = BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
        bg->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(ROW_HEIGHT) * f);
        r.group->addChild(bg);
        auto pic = FUIUtils::genImage("imgCue0000");
        if (pic->texture()) {
            // Fits the picture into 242 units of width, but never draws it larger than factor f.
            // At f = 2 a texture 968 wide gets 242 * 2 / 968 = 0.5. The lower bound of 1 avoids a
            // division by zero.
            const float s = (WIDTH - 150) * f / std::max(1.0f, pic->texture()->width());
            pic->setScale(std::min(s, f));
        }
        pic->setPosition(10 * f, 8 * f);
        pic->setTouchable(false);
        r.group->addChild(pic);
        json n = {{"x", 12}, {"y", 30}};
        r.name = FUIUtils::genLabel(&n, std::string(StyleNames::LABEL_REGULAR_LEFT));
        r.group->addChild(r.name);
        json p = {{"x", 12}, {"y", 58}};
        r.props = FUIUtils::genLabel(&p, std::string(StyleNames::LABEL_LEFT_SMALL));
        r.group->addChild(r.props);
        json pr = {{"x", WIDTH - 130}, {"y", 12}, {"wi", 120}};
        r.price = FUIUtils::genLabel(&pr, std::string(StyleNames::LABEL_REGULAR_CENTER));
        r.group->addChild(r.price);
        json b = {{"x", WIDTH - 124}, {"y", 44}};
        r.bt = FUIUtils::genButton(&b, 108, 38);
        r.bt->setName("cueRowBt" + std::to_string(i));
        // Captures the row's index, not a cue, since the cue in a row changes with the page.
        r.bt->addEventListener(platform::UIControl::TRIGGERED,
                               [this, i](platform::DisplayEvent&) { onRow(i); });
        r.group->addChild(r.bt);
        _view->addChild(r.group);
        _rows.push_back(std::move(r));
    }
    json pv = {{"x", 0}, {"y", HEIGHT - 16}};
    _prev = FUIUtils::genButton(&pv, 60, 30);
    _prev->setName("cuePrevBt");
    _prev->setLabel("<");
    _prev->addEventListener(platform::UIControl::TRIGGERED,
                            [this](platform::DisplayEvent&) { showPage(_page - 1); });
    _view->addChild(_prev);
    json nx = {{"x", WIDTH - 60}, {"y", HEIGHT - 16}};
    _next = FUIUtils::genButton(&nx, 60, 30);
    _next->setName("cueNextBt");
    _next->setLabel(">");
    _next->addEventListener(platform::UIControl::TRIGGERED,
                            [this](platform::DisplayEvent&) { showPage(_page + 1); });
    _view->addChild(_next);
    json pl = {{"x", 60}, {"y", HEIGHT - 12}, {"wi", WIDTH - 120}};
    _pageLab = FUIUtils::genLabel(&pl, std::string(StyleNames::LABEL_REGULAR_CENTER));
    _view->addChild(_pageLab);
}

// Rounds up: 7 cues give (7 + 2) / 3 = 3 pages. An empty list still counts as one page, which
// showPage relies on for its clamp.
int ShopCueList::pageCount() const {
    return std::max(1, static_cast<int>((_cues.size() + PAGE - 1) / PAGE));
}

// Null entries are dropped here, so the other methods use the cues without testing them. The
// purchase marks belong to the previous list and go with it.
void ShopCueList::setCues(const std::vector<std::shared_ptr<CueShopItemVo>>& cues) {
    _cues.clear();
    for (const auto& c : cues)
        if (c) _cues.push_back(c);
    _bought.clear();
    showPage(0);
}

void ShopCueList::cueBought(const std::string& cueId) {
    _bought.insert(cueId);
    showPage(_page);
}

// A repair does not alter the purchase marks, so the id is not needed; the redraw reads the cues'
// current values again.
void ShopCueList::cueFixed(const std::string&) {
    showPage(_page);
}

void ShopCueList::showPage(int page) {
    // The arrows pass the page before or after without checking it; the clamp keeps it in range.
    _page = std::clamp(page, 0, pageCount() - 1);
    for (int i = 0; i < PAGE; ++i) {
        // Page 1, row 2 shows cue 1 * 3 + 2 = 5. On a partly filled last page the rows past the
        // end are hidden.
        const size_t at = size_t(_page * PAGE + i);
        Row& r = _rows[size_t(i)];
        r.group->setVisible(at < _cues.size());
        if (at >= _cues.size()) continue;
        const auto& c = _cues[at];
        r.name->setText(c->productId);
        r.props->setText("aim " + std::to_string(c->aim) + "  spin " + std::to_string(c->spin) + "  power " +
                         std::to_string(c->power) + "  x" + std::to_string(c->charge));
        std::string price;
        // A price of 0 or less is left out; when both currencies have one, they are joined with a
        // slash.
        if (c->priceD > 0) price = common::StringUtils::formatInt(c->priceD) + " " + S::shopDiamond();
        if (c->priceG > 0)
            price += (price.empty() ? "" : " / ") + common::StringUtils::formatInt(c->priceG) + " " +
                     S::shopGCoin();
        r.price->setText(price);
        // Three cases: a cue not yet bought can be bought, a bought one that is repairable offers
        // the repair, and any other bought one keeps the buy label with the button disabled.
        const bool owned = _bought.count(c->productId) > 0;
        r.bt->setLabel(owned && c->canFix ? S::buyTypeFix() : S::btBuy());
        r.bt->setEnabled(!owned || c->canFix);
    }
    _prev->setVisible(_page > 0);
    _next->setVisible(_page + 1 < pageCount());
    _pageLab->setText(std::to_string(_page + 1) + "/" + std::to_string(pageCount()));
}

void ShopCueList::onRow(int row) {
    const size_t at = size_t(_page * PAGE + row);
    if (at >= _cues.size() || !_onBuy) return;
    auto c = _cues[at];
    if (_bought.count(c->productId) && c->canFix) {
        // The request is changed on a copy, because the listed cue is shared with whoever supplied
        // it; setting the type in place would change their object too.
        auto fix = std::make_shared<CueShopItemVo>(*c);
        fix->type = 8;
        _onBuy(fix);
        return;
    }
    _onBuy(c);
}

}  // namespace billiard
