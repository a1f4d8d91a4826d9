/*
 * Builds the clips dialog's whole tree in the constructor and sets no text; the owner fills
 * labels, rows and buttons through the getters. Layout numbers are design units, multiplied by
 * _sFactor where a size goes straight to a platform object. fitTexts() measures the texts as they
 * are at that moment, so it belongs after the texts are set and again after they change. The
 * toggle group is emptied before the rows it refers to are destroyed.
 */
#include "billiard/view/fui/dialog/UdReviewClips.h"

#include <algorithm>

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/comp/common/TrickFinishTagComp.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 520, DIALOG_H = 683, TITLE_H = 70, BODY_H = DIALOG_H - TITLE_H;
constexpr double BOX_W = 480, HEAD_T = 8, HEAD_H = 72, ROWS_T = HEAD_T + HEAD_H + 8;
// ROWS_H counts a gap after the last row too, so the link box starts 4 + 6 = 10 below the last
// row, not 6.
constexpr double ROW_GAP = 4, ROWS_H = UdReviewClips::MAX_ITEM_COUNT * (ReviewClipItemComp::HEIGHT + ROW_GAP);
constexpr double LINK_T = ROWS_T + ROWS_H + 6, LINK_H = 64;
}  // namespace

UdReviewClips::UdReviewClips() {
    const float f = static_cast<float>(_sFactor);
    setBgWH(DIALOG_W, DIALOG_H);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(BODY_H) * f);

    json hb = {{"h", 0}, {"t", HEAD_T}};
    auto head = std::make_unique<TextBgCont>(BOX_W, HEAD_H, &hb);
    json tl = {{"l", 12}, {"t", 8}};
    _titleLab = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    head->addView(_titleLab);
    json dl = {{"r", 12}, {"t", 10}};
    _dateLab = FUIUtils::genLabel(&dl, std::string(StyleNames::LABEL_RIGHT_SMALL));
    head->addView(_dateLab);
    json sl = {{"l", 12}, {"b", 10}};
    _shotsLab = FUIUtils::genLabel(&sl, std::string(StyleNames::LABEL_LEFT_SMALL));
    head->addView(_shotsLab);
    json rl = {{"l", 220}, {"b", 10}};
    _resultLab = FUIUtils::genLabel(&rl, std::string(StyleNames::LABEL_LEFT_SMALL));
    head->addView(_resultLab);
    json wl = {{"r", 90}, {"b", 10}};
    _watchedLab = FUIUtils::genLabel(&wl, std::string(StyleNames::LABEL_RIGHT_SMALL));
    head->addView(_watchedLab);
    json tag = {{"r", 4}, {"b", 4}};
    auto sharedTag = std::make_shared<TrickFinishTagComp>(&tag);
    sharedTag->setIsFinish(true);
    // _sharedLab is a raw pointer into the tag, so it is valid only as long as _sharedSpr keeps
    // the tag alive.
    _sharedLab = sharedTag->lab();
    _sharedSpr = sharedTag;
    _sharedSpr->setVisible(false);
    head->addView(_sharedSpr);
    body->addChild(head->view());

    json rowsP = {{"h", 0}, {"t", ROWS_T}};
    auto rows = FUIUtils::genVerticalLayoutGroup(&rowsP, ROW_GAP);
    // The index ties everything together: row i on screen, items(i), the name "clipItem" + i and
    // the i-th entry of the toggle group.
    for (int i = 0; i < MAX_ITEM_COUNT; ++i) {
        _items[size_t(i)] = std::make_unique<ReviewClipItemComp>();
        _items[size_t(i)]->view()->setName("clipItem" + std::to_string(i));
        rows->addChild(_items[size_t(i)]->view());
        _group.addItem(_items[size_t(i)]->item());
    }
    body->addChild(rows);

    json lb = {{"h", 0}, {"t", LINK_T}};
    auto link = std::make_unique<TextBgCont>(BOX_W, LINK_H, &lb);
    json li = {{"l", 12}, {"t", 6}};
    _linkInfoLab = FUIUtils::genLabel(&li, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    link->addView(_linkInfoLab);
    // The link text spans 12 to 352 of the 480 wide box; the copy button starts at 480 - 8 - 110 =
    // 362, which leaves 10 between them.
    json ll = {{"l", 12}, {"b", 8}, {"wi", BOX_W - 140}};
    _linkLab = FUIUtils::genLabel(&ll, std::string(StyleNames::LABEL_LEFT_SMALL));
    _linkLab->setName("linkLab");
    link->addView(_linkLab);
    json cb = {{"r", 8}, {"v", 0}};
    _copyBt = FUIUtils::genButton(&cb, 110, 44);
    _copyBt->setName("copyBt");
    link->addView(_copyBt);
    body->addChild(link->view());

    json wb = {{"l", 50}, {"b", 12}};
    _watchBt = FUIUtils::genButton(&wb, 190, 56, true);
    _watchBt->setName("watchBt");
    body->addChild(_watchBt);
    json shb = {{"r", 50}, {"b", 12}};
    _shareBt = FUIUtils::genButton(&shb, 190, 56, true);
    _shareBt->setName("shareBt");
    body->addChild(_shareBt);
    setContent(body);
}

void UdReviewClips::fitTexts() {
    const float f = static_cast<float>(_sFactor);
    // The title may use 480 - 12 - 90 = 378 units, which keeps the right end of its line for the
    // date.
    DialogFit::labelToWidth(*_titleLab, static_cast<float>(BOX_W - 12 - 90) * f);
    for (auto& item : _items) {
        platform::Radio& r = *item->item();
        // Back to scale 1 and laid out again first, so that the width read is the unscaled one and
        // repeated calls don't shrink the row further. A row 500 wide with 400 to fill gets 0.8,
        // but never less than SMALLEST_TEXT, at which a very long text may still run over.
        r.setScale(1);
        r.validate();
        const float max = static_cast<float>(ReviewClipItemComp::WIDTH - 20) * f, w = r.actualWidth();
        r.setScale(w > max && w > 0 ? std::max(DialogFit::SMALLEST_TEXT, max / w) : 1.0f);
    }
}

UdReviewClips::~UdReviewClips() {
    _group.removeAllItems();
}

}  // namespace billiard
