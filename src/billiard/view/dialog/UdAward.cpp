/*
 * Lays out the awards dialog once, in the constructor: three text boxes stacked down the body, a
 * row of buttons under them and the wait spinner. A running top offset places the boxes and the
 * button row, and it has to agree with bodyH, which is added up beforehand from the same
 * constants. Texts, amounts and click handlers are not set here; callers reach the widgets through
 * the getters.
 */
#include "billiard/view/dialog/UdAward.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
// Design units. Positions and box sizes are passed on as they are, while body->setSize needs them
// multiplied by _sFactor.
constexpr double DIALOG_W = 520, INNER_W = 480, DAILY_H = 120, INVITE_H = 150, TRICK_H = 140, GAP = 10,
                 BT_W = 150;

// Makes a label at left l and top t inside the parent, names it and adds it. The returned pointer
// lets the caller keep it as a field.
std::shared_ptr<platform::Label> label(platform::LayoutGroup* parent, const char* name, const char* style,
                                       double l, double t) {
    json p = {{"l", l}, {"t", t}};
    auto lab = FUIUtils::genLabel(&p, std::string(style));
    lab->setName(name);
    parent->addChild(lab);
    return lab;
}

// Does for an amount with its type's icon what label does for text; every amount is created with
// the same 120 by 32 size.
std::shared_ptr<UserValComp> value(platform::LayoutGroup* parent, int type, const char* name, double l,
                                   double t) {
    json p = {{"l", l}, {"t", t}};
    auto v = std::make_shared<UserValComp>(type, true, 120, 32, &p);
    v->setName(name);
    parent->addChild(v);
    return v;
}
}  // namespace

UdAward::UdAward() {
    const float f = static_cast<float>(_sFactor);
    // The sum follows the layout below from top to bottom: 12 + 120 + 10 + 150 + 10 + 140 + 14 +
    // 50 + 14 = 520, so the background is 590 high. A change to a box height or a gap must be made
    // in both places.
    const double bodyH = 12 + DAILY_H + GAP + INVITE_H + GAP + TRICK_H + 14 + 50 + 14;
    setBgWH(DIALOG_W, 70 + bodyH);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(bodyH) * f);
    double top = 12;

    json dp = {{"h", 0}, {"t", top}};
    _dailyBox = std::make_unique<TextBgCont>(INNER_W, DAILY_H, &dp);
    auto* d = _dailyBox->cont().get();
    _dailyTitle = label(d, "dailyTitle", "LABEL_REGULAR_LEFT_BOLD", 14, 8);
    _dailyAwardLab = label(d, "dailyAwardLab", "LABEL_REGULAR_LEFT", 14, 44);
    _dailyCoin = value(d, UserValComp::COIN, "dailyCoin", 110, 40);
    _nextLab = label(d, "nextLab", "LABEL_REGULAR_LEFT", 260, 44);
    _timeTxt = label(d, "timeTxt", "LABEL_REGULAR_LEFT", 380, 44);
    _loginTips = label(d, "loginTips", "LABEL_LEFT_SMALL", 14, 86);
    body->addChild(_dailyBox->view());
    // top goes from 12 to 142 here, then to 302 after the invite box and 456 after the trick box.
    // The 50-unit buttons then end at 506, leaving the 14-unit bottom margin.
    top += DAILY_H + GAP;

    json ip = {{"h", 0}, {"t", top}};
    _inviteBox = std::make_unique<TextBgCont>(INNER_W, INVITE_H, &ip);
    auto* i = _inviteBox->cont().get();
    _inviteTitle = label(i, "inviteTitle", "LABEL_REGULAR_LEFT_BOLD", 14, 8);
    _personLab = label(i, "personLab", "LABEL_REGULAR_LEFT", 14, 44);
    _countTxt = label(i, "countTxt", "LABEL_REGULAR_LEFT", 340, 44);
    _diamondLab = label(i, "diamondLab", "LABEL_REGULAR_LEFT", 14, 80);
    _inviteDiamond = value(i, UserValComp::DIAMOND, "inviteDiamond", 330, 76);
    _inviteInfo = label(i, "inviteInfo", "LABEL_LEFT_SMALL", 14, 118);
    body->addChild(_inviteBox->view());
    top += INVITE_H + GAP;

    json tp = {{"h", 0}, {"t", top}};
    _trickBox = std::make_unique<TextBgCont>(INNER_W, TRICK_H, &tp);
    auto* k = _trickBox->cont().get();
    _trickTitle = label(k, "trickTitle", "LABEL_REGULAR_LEFT_BOLD", 14, 8);
    const int types[5] = {UserValComp::DIAMOND, UserValComp::COIN, UserValComp::G_AIM, UserValComp::S_AIM,
                          UserValComp::B_AIM};
    const char* names[5] = {"trickDiamond", "trickCoin", "trickGolden", "trickSilver", "trickBronze"};
    // The first two amounts share the upper row and the other three the lower one, in columns 156
    // apart. For example n = 1 lands at left 170, top 38, and n = 4 at left 326, top 76.
    for (int n = 0; n < 5; ++n) {
        const double l = n < 2 ? 14 + n * 156 : 14 + (n - 2) * 156;
        const double t = n < 2 ? 38 : 76;
        _trick[n] = value(k, types[n], names[n], l, t);
    }
    _trickTips = label(k, "trickTips", "LABEL_LEFT_SMALL", 14, 114);
    body->addChild(_trickBox->view());
    top += TRICK_H + 14;

    json bp = {{"h", 0}, {"t", top}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&bp, 16);
    _collectBt = FUIUtils::genButton(nullptr, BT_W, 50, true);
    _collectBt->setName("collectBt");
    _inviteBt = FUIUtils::genButton(nullptr, BT_W, 50);
    _inviteBt->setName("inviteBt");
    _myTrickBt = FUIUtils::genButton(nullptr, BT_W, 50);
    _myTrickBt->setName("myTrickBt");
    buttons->addChild(_collectBt);
    buttons->addChild(_inviteBt);
    buttons->addChild(_myTrickBt);
    body->addChild(buttons);

    json wp = {{"h", 0}, {"t", 200}};
    _waitComp = WaitComp::getWaitMc(&wp);
    body->addChild(_waitComp);
    setContent(body);
}

UdAward::~UdAward() = default;

}  // namespace billiard
