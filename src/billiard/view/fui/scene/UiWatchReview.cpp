#include "billiard/view/fui/scene/UiWatchReview.h"

#include <algorithm>

#include "billiard/configs/S.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Quad.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Theme.h"
#include "platform/ui/VerticalLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;

namespace {

using scenelayout::anchor;
using scenelayout::column;
using scenelayout::row;

double scaleFactor() {
    const double s = ScreenUtils::gpu2dScaleFactor();
    return s > 0 ? s : 1;
}

constexpr double BT_W = 100, SLOT_W = 150, BT_H = 32, URL_W = 236, URL_H = 40, COPY_W = 120;
// Phones: the button row a gap above the banner, the strokes left a row higher.
constexpr double PHONE_BANNER_GAP = 6, PHONE_ROW_STEP = BT_H + 6;

// Design units from the bottom edge to the phone's lower row, clear of the advert banner.
double phoneBottom() {
    return scenelayout::phoneBannerHeight() / scaleFactor() + PHONE_BANNER_GAP;
}

// Design units of the pads' banner (none on the PC), under which the bottom rows start.
double padBanner() {
    return scenelayout::bannerHeight() / scaleFactor();
}

// Pads: the two button rows and the link box, a row apart, at the bottom edge.
constexpr double PAD_ROW_GAP = 4, PAD_BOTTOM_GAP = 4;
// Where the rows go above the table: the band from the seat panels' bottom to the table's top
// rail, their groups side by side a gap apart and at least a margin off the column's edges.
constexpr double PAD_BAND_GAP = 3, PAD_STRIP_GAP = 8, PAD_STRIP_MARGIN = 10;
// The small player panels' top and design height; the strokes left beside seat 1's marker.
constexpr double PANEL_TOP = 6, PANEL_HEIGHT = 87, SHOTS_BESIDE_QIAO = 36;

std::shared_ptr<platform::Button> button(const char* name, double width, bool red) {
    auto b = FUIUtils::genButton(nullptr, width, BT_H, red);
    b->setName(name);
    return b;
}

}  // namespace

const std::vector<UiWatchReview::Placement>& UiWatchReview::placements() {
    static const std::vector<Placement> table = {
        {"self", 1, 1},           {"oppo", 1, 1},    {"vsLab", 1, 1},        {"titleLab", 1, 1},
        {"qiao1", 1, 1},          {"qiao2", 1, 1},   {"leftShotsLab", 1, 1}, {"selfName", 1, 0},
        {"oppoName", 1, 0},       {"pauseBt", 1, 1}, {"replayeBt", 1, 1},    {"gotoBt", 1, 2},
        {"watchOrigionBt", 1, 2}, {"shareBt", 2, 1}, {"toLobbyBt", 2, 0},    {"myReviewsBt", 2, 0},
        {"urlLab", 3, 0},         {"copyBt", 3, 0},
    };
    return table;
}

UiWatchReview::UiWatchReview() : UiWatchReview(Env{}) {}

UiWatchReview::UiWatchReview(Env env)
    : AbstractUiGame(env.base), _pad(env.pad ? *env.pad : ScreenUtils::isPad()) {
    setName("uiWatchReview");
    _rowsAboveTable = _pad && !rowsFitUnderTable();
    // Nobody aims or shoots in a replay: the cue bars stay out of sight, also on the PC edition
    // where hidden bars are otherwise drawn faintly.
    if (_cuesRootCtr) _cuesRootCtr->setVisible(false);
    buildTop();
    buildSeats();
    buildButtons();
}

bool UiWatchReview::rowsFitUnderTable() {
    // The PC has room under the table; on a touch pad the banner meets the table's bottom rail.
    const double s = scaleFactor();
    const double room =
        ScreenUtils::realScreenHeight() - scenelayout::bannerHeight() - tablePictureBounds().bottom();
    return room >= (2 * BT_H + PAD_ROW_GAP + PAD_BOTTOM_GAP) * s;
}

void UiWatchReview::buildTop() {
    const double s = scaleFactor();
    _angleView = makeAngleView();
    _powView = makePowView();
    _cuePowAndAngleCtr = row(2);
    _cuePowAndAngleCtr->setName("cuePowAndAngleCtr");
    _angleView->setScale(1.05f);
    _cuePowAndAngleCtr->addChild(_angleView);
    _cuePowAndAngleCtr->addChild(_powView);

    _muteBt = std::make_shared<MuteButton>();
    _feedbackBt = std::make_shared<FeedbackButton>();
    _closeBt = std::make_shared<ExitButton>();
    _helpBt = std::make_shared<HelpButton>();  // built like the others, not placed
    _optionButtonsGroup = row(4);
    _optionButtonsGroup->setName("optionButtonsGroup");
    _optionButtonsGroup->addChild(_muteBt);
    _optionButtonsGroup->addChild(_feedbackBt);
    _optionButtonsGroup->addChild(_closeBt);

    auto top = row(8);
    top->setName("topGroup");
    top->addChild(_cuePowAndAngleCtr);
    top->addChild(_optionButtonsGroup);
    top->setScale(static_cast<float>((_pad ? PAD_TOP_SCALE : PHONE_TOP_SCALE) * s));
    top->setLayoutData(anchor({}, 4, {}, {}, 0));
    _centerLg->addChild(top);
}

void UiWatchReview::buildSeats() {
    const float panel = _pad ? PAD_PANEL_SCALE : PHONE_PANEL_SCALE;
    const float qiao = _pad ? PAD_QIAO_SCALE : PHONE_QIAO_SCALE;
    _self = std::make_shared<UserinfoSimple>();
    _self->setName("self");
    _oppo = std::make_shared<UserinfoSimple>();
    _oppo->setName("oppo");
    for (auto* p : {_self.get(), _oppo.get()}) p->setScale(panel);
    _self->setLayoutData(anchor(8, PANEL_TOP));
    _oppo->setLayoutData(anchor({}, PANEL_TOP, 8));
    _centerLg->addChild(_self);
    _centerLg->addChild(_oppo);

    nlohmann::json nameProps = {{FUIUtils::WIDTH, 150}};
    _selfName = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_SEAT_USERNAME_LEFT, &nameProps);
    _selfName->setName("selfName");
    nameProps = {{FUIUtils::WIDTH, 150}};
    _oppoName = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_SEAT_USERNAME_RIGHT, &nameProps);
    _oppoName->setName("oppoName");
    _self->setUsernameLab(_selfName);
    _oppo->setUsernameLab(_oppoName);
    // Pads show the names beside the panels; phones keep them detached.
    const double side = 8 + 88 * panel + 6;
    if (_pad) {
        _selfName->setLayoutData(anchor(side, 14));
        _oppoName->setLayoutData(anchor({}, 14, side));
        _centerLg->addChild(_selfName);
        _centerLg->addChild(_oppoName);
    }

    _qiao1 = std::make_shared<SeatQiao>(1);
    _qiao1->setName("qiao1");
    _qiao2 = std::make_shared<SeatQiao>(2);
    _qiao2->setName("qiao2");
    for (auto* q : {_qiao1.get(), _qiao2.get()}) {
        q->setScale(qiao);
        q->hideQiao();
        q->setTouchable(false);
    }
    const double qiaoTop = _pad ? 46 : 10;
    _qiao1->setLayoutData(anchor(side, qiaoTop));
    _qiao2->setLayoutData(anchor({}, qiaoTop, side));
    _centerLg->addChild(_qiao1);
    _centerLg->addChild(_qiao2);

    _vsLab = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_REGULAR_CENTER_BOLD);
    _vsLab->setName("vsLab");
    _vsLab->setText(S::strVs());
    const double vsTop = _pad ? 78 : 42;
    _vsLab->setLayoutData(anchor({}, vsTop, {}, {}, 0));
    _centerLg->addChild(_vsLab);
    nlohmann::json titleProps = {{FUIUtils::WIDTH, _pad ? 420 : 360}};
    _titleLab = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_YELLOW_CENTER_REGULAR, &titleProps);
    _titleLab->setName("titleLab");
    // With the rows above the table the title takes the place of the "vs": a clip has no second
    // seat, a whole game no title.
    _titleLab->setLayoutData(anchor({}, _rowsAboveTable ? vsTop : (_pad ? 100 : 62), {}, {}, 0));
    _centerLg->addChild(_titleLab);

    nlohmann::json shotsProps =
        _rowsAboveTable
            ? nlohmann::json{{FUIUtils::LEFT, side + SHOTS_BESIDE_QIAO}, {FUIUtils::TOP, qiaoTop + 4}}
        : _pad ? nlohmann::json{{FUIUtils::HORIZONTAL_CENTER, -36}, {FUIUtils::BOTTOM, padBanner() + 14}}
               : nlohmann::json{{FUIUtils::LEFT, 8}, {FUIUtils::BOTTOM, phoneBottom() + PHONE_ROW_STEP}};
    _leftShots = std::make_unique<WithBgLabel>(StyleNames::LABEL_REGULAR_CENTER, 132, 32, &shotsProps, 8, 5);
    _leftShots->view()->setName("leftShotsLab");
    _leftShots->label()->setText(S::trickLeftShots() + ": 10");
    _centerLg->addChild(_leftShots->view());
}

void UiWatchReview::buildButtons() {
    _pauseBt = button("pauseBt", BT_W, false);
    _replayeBt = button("replayeBt", BT_W, true);
    _gotoBt = button("gotoBt", SLOT_W, true);
    _watchOrigionBt = button("watchOrigionBt", SLOT_W, true);
    _shareBt = button("shareBt", BT_W, false);
    _toLobbyBt = button("toLobbyBt", BT_W, true);
    _myReviewsBt = button("myReviewsBt", SLOT_W, true);
    _copyBt = button("copyBt", COPY_W, false);
    _urlLab = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_LEFT_SMALL);
    _urlLab->setName("urlLab");

    // One slot: watch whole game lies over go to clips.
    _gotoSlot = std::make_shared<platform::LayoutGroup>();
    _gotoSlot->setName("gotoSlot");
    _gotoSlot->addChild(_gotoBt);
    _gotoSlot->addChild(_watchOrigionBt);

    if (_pad) {
        auto first = row(6);
        first->addChild(_pauseBt);
        first->addChild(_replayeBt);
        first->addChild(_gotoSlot);
        auto second = row(6);
        second->addChild(_shareBt);
        second->addChild(_toLobbyBt);
        second->addChild(_myReviewsBt);

        nlohmann::json boxProps = {{FUIUtils::RIGHT, 10}, {FUIUtils::BOTTOM, padBanner() + 14}};
        TextBgCont box(URL_W + COPY_W + 24, URL_H, &boxProps);
        nlohmann::json urlProps = {
            {FUIUtils::LEFT, 10}, {FUIUtils::VERTICAL_CENTER, 0}, {FUIUtils::WIDTH, URL_W}};
        FUIUtils::setProperties(_urlLab.get(), &urlProps);
        _urlLab->setLayoutData(FUIUtils::genAnchorLayoutOtherDataByObj(&urlProps));
        box.addView(_urlLab);
        _copyBt->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, {}, 6 * scaleFactor(), {}, {}, 0));
        box.addView(_copyBt);
        _urlBox = box.view();
        _urlBox->setName("urlBox");
        if (_rowsAboveTable) {
            placeStripAboveTable(first, second);
        } else {
            auto rows = column(PAD_ROW_GAP);
            rows->setName("reviewButtons");
            rows->addChild(first);
            rows->addChild(second);
            rows->setLayoutData(anchor(10, {}, {}, padBanner() + PAD_BOTTOM_GAP));
            _centerLg->addChild(rows);
            _centerLg->addChild(_urlBox);
        }
    } else {
        // One row above the banner: between the banner and the table's bottom rail there is no
        // room for two.
        auto first = row(6);
        first->setName("reviewButtons");
        first->addChild(_pauseBt);
        first->addChild(_replayeBt);
        first->addChild(_shareBt);
        first->addChild(_gotoSlot);
        first->setLayoutData(anchor({}, {}, 8, phoneBottom()));
        _centerLg->addChild(first);
    }
}

void UiWatchReview::placeStripAboveTable(const std::shared_ptr<platform::LayoutGroup>& first,
                                         const std::shared_ptr<platform::LayoutGroup>& second) {
    // The first row, the link box and the second row side by side in the band between the seat
    // panels and the table, drawn smaller as far as the band's height or the column's width needs.
    const double s = scaleFactor();
    auto strip = row(PAD_STRIP_GAP);
    strip->setName("reviewButtons");
    strip->addChild(first);
    strip->addChild(_urlBox);
    strip->addChild(second);
    platform::UIControl::validateTree(*strip);
    const double bandTop = PANEL_TOP + PANEL_HEIGHT * PAD_PANEL_SCALE + PAD_BAND_GAP;
    const double bandBottom = tablePictureBounds().y / s - PAD_BAND_GAP;
    const double w = strip->width() / s, h = strip->height() / s;
    double f = 1;
    if (w > 0) f = std::min(f, (centerColumn().width / s - 2 * PAD_STRIP_MARGIN) / w);
    if (h > 0 && bandBottom > bandTop) f = std::min(f, (bandBottom - bandTop) / h);
    strip->setScale(static_cast<float>(f));
    strip->setLayoutData(anchor({}, bandTop + std::max(0.0, (bandBottom - bandTop - h * f) / 2), {}, {}, 0));
    _centerLg->addChild(strip);
}

void UiWatchReview::fitUrlLab() {
    // Measured only once the label has its style: a text measured unstyled would be sized wrong.
    if (!_urlLab->isInitialized() && !platform::Theme::current()) return;
    const float boxW = static_cast<float>(URL_W * FUIUtils::factor());
    _urlLab->setScale(1);
    _urlLab->setWidth(boxW);
    _urlLab->validate();
    const float textW = _urlLab->textField().textWidth();
    const float s = textW > boxW ? std::max(DialogFit::SMALLEST_TEXT, boxW / textW) : 1.f;
    _urlLab->setScale(s);
    _urlLab->setWidth(boxW / s);
    _urlLab->validate();
    const float h = std::max(_urlLab->actualHeight(), _urlLab->textField().textHeight());
    _urlLab->setMask(std::make_shared<platform::Quad>(boxW / s, h));
}

platform::DisplayObjectPtr UiWatchReview::partObject(const std::string& part) const {
    if (part == "self") return _self;
    if (part == "oppo") return _oppo;
    if (part == "vsLab") return _vsLab;
    if (part == "titleLab") return _titleLab;
    if (part == "qiao1") return _qiao1;
    if (part == "qiao2") return _qiao2;
    if (part == "leftShotsLab") return _leftShots->view();
    if (part == "selfName") return _selfName;
    if (part == "oppoName") return _oppoName;
    if (part == "pauseBt") return _pauseBt;
    if (part == "replayeBt") return _replayeBt;
    if (part == "gotoBt") return _gotoBt;
    if (part == "watchOrigionBt") return _watchOrigionBt;
    if (part == "shareBt") return _shareBt;
    if (part == "toLobbyBt") return _toLobbyBt;
    if (part == "myReviewsBt") return _myReviewsBt;
    if (part == "urlLab") return _urlLab;
    if (part == "copyBt") return _copyBt;
    return nullptr;
}

bool UiWatchReview::placed(const std::string& part) const {
    auto o = partObject(part);
    for (const platform::DisplayObject* p = o.get(); p; p = p->parent())
        if (p == this) return true;
    return false;
}

}  // namespace billiard
