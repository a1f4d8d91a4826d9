/*
 * Builds the quick-chat dialog: a column of empty, named phrase rows centred in one text box, with
 * the close button fixed to the bottom of the body. The phrases themselves are filled in from
 * outside through rowLabel.
 */
#include "billiard/view/dialog/UdChatDialog.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 440, ROW_W = 380, ROW_H = 34, ROW_GAP = 6, BOX_PAD = 12;
}

UdChatDialog::UdChatDialog() {
    const float f = static_cast<float>(_sFactor);
    // Twelve rows have eleven gaps: 24 + 12 * 34 + 11 * 6 = 498. The body is then 588 high and the
    // background 658, so a new PHRASES value resizes the whole dialog.
    const double boxH = BOX_PAD * 2 + PHRASES * ROW_H + (PHRASES - 1) * ROW_GAP;
    const double bodyH = 12 + boxH + 12 + 50 + 16;
    setBgWH(DIALOG_W, 70 + bodyH);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(bodyH) * f);
    json bp = {{"h", 0}, {"t", 12}};
    _box = std::make_unique<TextBgCont>(ROW_W + BOX_PAD * 2, boxH, &bp);
    json cp = {{"h", 0}, {"v", 0}};
    auto column = FUIUtils::genVerticalLayoutGroup(&cp, ROW_GAP);
    for (int i = 0; i < PHRASES; ++i) {
        _rows.push_back(std::make_unique<WithBgLabel>("LABEL_REGULAR_CENTER", ROW_W, ROW_H));
        _rows.back()->view()->setName("chatRow" + std::to_string(i + 1));
        column->addChild(_rows.back()->view());
    }
    _box->addView(column);
    body->addChild(_box->view());
    json ex = {{"h", 0}, {"b", 16}};
    _exit1Bt = FUIUtils::genButton(&ex, 160, 50, true);
    _exit1Bt->setName("exit1Bt");
    body->addChild(_exit1Bt);
    setContent(body);
}

UdChatDialog::~UdChatDialog() = default;

}  // namespace billiard
