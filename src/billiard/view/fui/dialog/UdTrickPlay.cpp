/*
 * Builds the trick detail dialog and switches its rule icons. The constructor places the
 * information, rules and link boxes and the buttons in one anchored body, with tops and heights
 * derived from the row counts in the header. Captions and button labels are set here from S, while
 * the trick's own values are filled in later through the getters and setRule(). The finish tag,
 * the rule icons and the no-rule dash all start hidden.
 */
#include "billiard/view/fui/dialog/UdTrickPlay.h"

#include "billiard/configs/S.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
// Top to bottom: the information box with the finish tag beside it, the rules box, the link box
// and the buttons.
constexpr double PAD = 12, GAP = 10;
// 8 above the first row, six rows with 4 between them, and 40 left under them for the rating line.
constexpr double INFO_W = 330, INFO_H = 8 + UdTrickPlay::INFO_ROWS * (TrickInfoComp::HEIGHT + 4) + 40;
constexpr double RULES_W = UdTrickPlay::WIDTH - 2 * PAD, RULE_H = 30;
// 36 for the caption, then 4 * (30 + 4), makes 172.
constexpr double RULES_H = 36 + UdTrickPlay::RULES * (RULE_H + 4);
constexpr double RULES_TOP = PAD + INFO_H + GAP;
constexpr double LINK_H = 48, LINK_TOP = RULES_TOP + RULES_H + GAP, BUTTONS_H = 60;
constexpr double BODY_H = LINK_TOP + LINK_H + GAP + BUTTONS_H + PAD;
}  // namespace

UdTrickPlay::UdTrickPlay() {
    const float f = static_cast<float>(_sFactor);
    setBgWH(WIDTH, TITLE_H + BODY_H);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(BODY_H) * f);

    json ib = {{"l", PAD}, {"t", PAD}};
    _infoBox = std::make_unique<TextBgCont>(INFO_W, INFO_H, &ib);
    // The order must match enum Row, because info() indexes the rows built from these captions:
    // LIMIT is 2 and so returns the row captioned with trickLimitShots().
    const std::string captions[INFO_ROWS] = {S::trickTitle() + ":",      S::trickTarget() + ":",
                                             S::trickLimitShots() + ":", S::trickCreator() + ":",
                                             S::trickChallenge() + ":",  S::trickFinish2() + ":"};
    for (int i = 0; i < INFO_ROWS; ++i) {
        auto row = std::make_shared<TrickInfoComp>(captions[i]);
        json p = {{"l", 6}, {"t", 8 + i * (TrickInfoComp::HEIGHT + 4)}};
        FUIUtils::setProperties(row.get(), &p);
        _infoBox->addView(row);
        _info[static_cast<size_t>(i)] = row;
    }
    const double rateTop = 8 + INFO_ROWS * (TrickInfoComp::HEIGHT + 4) + 4;
    json rc = {{"l", 6}, {"t", rateTop + 4}, {"wi", TrickInfoComp::CAPTION_W}};
    _rateCaption = FUIUtils::genLabel(&rc, std::string(StyleNames::LABEL_RIGHT_SMALL));
    _rateCaption->setText(S::btRate());
    _infoBox->addView(_rateCaption);
    // Starts past the caption's width and gap, so the stars do not run into the caption on their
    // left.
    json st = {{"l", 6 + TrickInfoComp::CAPTION_W + TrickInfoComp::GAP}, {"t", rateTop}};
    _stars = std::make_shared<RateStarGroupComp>(true, &st, 0.6);
    _infoBox->addView(_stars);
    body->addChild(_infoBox->view());
    json ft = {{"l", PAD + INFO_W + GAP}, {"t", PAD + 6}};
    _finish = std::make_shared<TrickFinishTagComp>(&ft);
    _finish->setVisible(false);
    body->addChild(_finish);

    json rb = {{"l", PAD}, {"t", RULES_TOP}};
    _rulesBox = std::make_unique<TextBgCont>(RULES_W, RULES_H, &rb);
    json rcap = {{"l", 10}, {"t", 8}};
    _rulesCaption = FUIUtils::genLabel(&rcap, std::string(StyleNames::LABEL_LEFT_SMALL));
    _rulesCaption->setText(S::extraRules());
    _rulesBox->addView(_rulesCaption);
    for (int i = 0; i < RULES; ++i) {
        auto icon = std::make_shared<TrickOptionIconComp>(1.2, true);
        // Names count from 1 while ruleIcon() and setRule() count from 0: index 0 is "op1Sp".
        icon->setName("op" + std::to_string(i + 1) + "Sp");
        // The tops are 34, 68, 102 and 136; the last slot ends at 166, within the box's 172.
        json p = {{"l", 10}, {"t", 34 + i * (RULE_H + 4)}};
        FUIUtils::setProperties(icon.get(), &p);
        icon->setVisible(false);
        _rulesBox->addView(icon);
        _rules[static_cast<size_t>(i)] = icon;
    }
    // Takes the place of the first icon. setRule() never touches this label, so the caller has to
    // show or hide it through noRuleLab() to match the rules.
    json nr = {{"l", 10}, {"t", 38}};
    _noRule = FUIUtils::genLabel(&nr, std::string(StyleNames::LABEL_REGULAR_LEFT));
    // A trick without extra rules shows a plain dash: the language files' "none" text is the task
    // list's (all tasks done), which says something else here.
    _noRule->setText(NO_RULE_TEXT);
    _noRule->setVisible(false);
    _rulesBox->addView(_noRule);
    body->addChild(_rulesBox->view());

    json lb = {{"l", PAD}, {"t", LINK_TOP}};
    _linkBox = std::make_unique<TextBgCont>(WIDTH - 2 * PAD, LINK_H, &lb);
    json ec = {{"l", 10}, {"v", 0}};
    _entryCaption = FUIUtils::genLabel(&ec, std::string(StyleNames::LABEL_LEFT_SMALL));
    _entryCaption->setText(S::trickEntry());
    _linkBox->addView(_entryCaption);
    // The width is 520 - 24 - 90 - 130 = 276, so the link ends at 366 in a box 496 wide. The copy
    // button starts at 496 - 8 - 110 = 378, which leaves 12 between them.
    json lk = {{"l", 90}, {"v", 0}, {"wi", WIDTH - 2 * PAD - 90 - 130}};
    _link = FUIUtils::genLabel(&lk, std::string(StyleNames::LABEL_LEFT_SMALL));
    _link->setName("linkTxt");
    _linkBox->addView(_link);
    json cb = {{"r", 8}, {"v", 0}};
    _copyBt = FUIUtils::genButton(&cb, 110, 38);
    _copyBt->setName("copyBt");
    _copyBt->setLabel(S::btCopy());
    _linkBox->addView(_copyBt);
    body->addChild(_linkBox->view());

    json pb = {{"h", -90}, {"b", PAD + 4}};
    _playBt = FUIUtils::genButton(&pb, 150, 50);
    _playBt->setName("playBt");
    _playBt->setLabel(S::btPlay());
    body->addChild(_playBt);
    json sb = {{"h", 90}, {"b", PAD + 4}};
    _shareBt = FUIUtils::genButton(&sb, 150, 50, true);
    _shareBt->setName("shareBt");
    _shareBt->setLabel(S::btShare());
    body->addChild(_shareBt);
    setContent(body);
}

// Defined here because the header only forward-declares TextBgCont, and destroying the unique_ptr
// boxes needs the complete type.
UdTrickPlay::~UdTrickPlay() = default;

// Ignores an index outside 0 to 3. An empty code is stored and hides the icon but is not passed to
// setData(), so the icon keeps its former data until the next non-empty code replaces it and shows
// the icon again.
void UdTrickPlay::setRule(int n, const std::string& code) {
    if (n < 0 || n >= RULES) return;
    _ruleCodes[static_cast<size_t>(n)] = code;
    if (!code.empty()) _rules[static_cast<size_t>(n)]->setData(code);
    _rules[static_cast<size_t>(n)]->setVisible(!code.empty());
}

}  // namespace billiard
