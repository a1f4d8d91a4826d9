/*
 * Extends the other player's dialog with further controls once the base constructor has built the
 * shared part. The inherited coin box is taken off the display and its pointer is aimed at a new
 * box in the left column, so code using that member reaches the visible one. The remaining
 * children are added on both sides, with their positions computed from shared row constants.
 */
#include "billiard/view/fui/comp/dialog/UserInfoSelfDialog.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
// Rows start at 142, 180 and 218; the last ends at 250, inside the height of 262.
constexpr double BOX_W = 150, BOX_H = 32, ROW = 38, COLUMN_TOP = 142;
}

UserInfoSelfDialog::UserInfoSelfDialog() {
    setName("userInfoSelfDialog");
    const float f = static_cast<float>(FUIUtils::factor());
    setSize(WIDTH * f, SELF_HEIGHT * f);

    json bar = {{"l", 134}, {"t", 92}};
    _expBar = std::make_shared<platform::ProgressBar>();
    _expBar->setName("expBar");
    _expBar->setSize(286 * f, 30 * f);
    FUIUtils::setProperties(_expBar.get(), &bar);
    addChild(_expBar);
    // Same left edge and width as the bar, and added after it, so the text draws over the bar.
    json text = {{"l", 134}, {"t", 97}, {"wi", 286}};
    _expVal = FUIUtils::genLabel(&text, std::string("LABEL_CENTER_SMALL"));
    _expVal->setName("expValLab");
    addChild(_expVal);

    // This column's coin box is the panel's coin box.
    if (_coinVal) _coinVal->removeFromParent();
    // The order is fixed by the assignments after the loop, which take the boxes by index.
    const int types[3] = {UserValComp::DIAMOND, UserValComp::COIN, UserValComp::HEART};
    std::shared_ptr<UserValComp> column[3];
    for (int i = 0; i < 3; ++i) {
        json at = {{"l", 20}, {"t", COLUMN_TOP + ROW * i}};
        column[i] = std::make_shared<UserValComp>(types[i], true, BOX_W, BOX_H, &at);
        addChild(column[i]);
    }
    _diamondVal = column[0];
    _coinVal = column[1];
    _heartVal = column[2];
    json time = {{"l", 20 + BOX_W + 8}, {"t", COLUMN_TOP + ROW * 2 + 6}};
    _heartTime = FUIUtils::genLabel(&time, std::string("LABEL_LEFT_SMALL"));
    _heartTime->setName("heartTimeTxt");
    _heartTime->setText("00:00");
    addChild(_heartTime);

    // Types, names and the header's getters share one index order, so all three must change
    // together.
    const int aims[3] = {UserValComp::G_AIM, UserValComp::S_AIM, UserValComp::B_AIM};
    const char* names[3] = {"tGAimVal", "tSAimVal", "tBAimVal"};
    for (int i = 0; i < 3; ++i) {
        json at = {{"r", 20}, {"t", COLUMN_TOP + ROW * i}};
        _aims[i] = std::make_shared<UserValComp>(aims[i], true, BOX_W, BOX_H, &at);
        _aims[i]->setName(names[i]);
        addChild(_aims[i]);
    }
}

UserInfoSelfDialog::~UserInfoSelfDialog() = default;

}  // namespace billiard
