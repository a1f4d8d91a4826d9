/*
 * Builds one cue row with all its parts in place and most of them hidden, then lets each fill
 * decide which ones show. setCueShopItemVo is the entry point: it stores the record, the charges
 * left and the repair price, and the later updates and button handlers read those three. The
 * set...InShop methods patch a filled row after a repair, purchase or choice without asking the
 * inventory again, and do nothing before the first fill. Taps leave as shop notifications or as
 * calls on the cue inventory. The cue picture is borrowed from a provider and handed back before
 * each refill and on destruction.
 */
#include "billiard/view/fui/comp/dialog/CueShopItem.h"

#include <numbers>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/pic/CuePicProxy.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;
using F = VarevedGameFacade;

namespace {
// The cue with this id shows no charge line and can be chosen even with no charges left.
constexpr const char* DEFAULT_ID = "cue0";

// The icon is a child of the button at half scale, and the left padding of 28 units keeps the
// label clear of it.
std::shared_ptr<platform::Button> iconButton(const char* icon, double f) {
    auto b = FUIUtils::genButton(nullptr, CueShopItem::BT_WIDTH, CueShopItem::BT_HEIGHT);
    auto img = common::ImagePool::getImageByTextureName(icon);
    img->setScale(static_cast<float>(0.5 * f));
    img->setPosition(static_cast<float>(8 * f), static_cast<float>(8 * f));
    b->addChild(img);
    b->paddingLeft = static_cast<float>(28 * f);
    return b;
}

void place(platform::DisplayObject& o, double x, double y, double f) {
    o.setPosition(static_cast<float>(x * f), static_cast<float>(y * f));
}
}  // namespace

CueShopItem::CueShopItem(bool inShop) : CueShopItem(inShop, Env{}) {}

CueShopItem::CueShopItem(bool inShop, Env env) : _inShop(inShop), _env(std::move(env)) {
    const double f = FUIUtils::factor();
    _bg = std::make_unique<TextBgCont>(WIDTH, HEIGHT);
    addChild(_bg->view());

    _pow = std::make_shared<CueValComp>(S::cuePow());
    _aim = std::make_shared<CueValComp>(S::cueAim());
    _spin = std::make_shared<CueValComp>(S::cueSpin());
    double y = 5;
    // The ratings land at y 5, 22 and 39, so the charge line at 56 continues the same step of 17.
    for (const auto& c : {_pow, _aim, _spin}) {
        place(*c, 10, y, f);
        addChild(c);
        y += 17;
    }
    _chargeTitle = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_LEFT_TINY));
    _chargeTitle->setText(S::cueCharge() + ":");
    place(*_chargeTitle, 10, 56, f);
    addChild(_chargeTitle);
    _chargeLab = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_LEFT_TINY));
    place(*_chargeLab, 76, 56, f);
    addChild(_chargeLab);

    // The cue lies along the strip: half scale, turned a quarter turn against the clock, clipped.
    _strip = std::make_shared<platform::Sprite>();
    place(*_strip, 10, 76, f);
    _strip->setMask(std::make_shared<platform::Quad>(static_cast<float>(STRIP_WIDTH * f),
                                                     static_cast<float>(STRIP_HEIGHT * f)));
    addChild(_strip);

    _fixTitle = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_LEFT_TINY));
    _fixTitle->setText(S::cueFix());
    _fixTitle->setVisible(false);
    place(*_fixTitle, 236, 4, f);
    addChild(_fixTitle);
    _fixD = std::make_shared<UserValComp>(UserValComp::DIAMOND);
    _fixG = std::make_shared<UserValComp>(UserValComp::COIN);
    for (const auto& v : {_fixD, _fixG}) {
        place(*v, 234, 14, f);
        v->setVisible(false);
        addChild(v);
    }

    _fixBt = FUIUtils::genButton(nullptr, BT_WIDTH, BT_HEIGHT);
    _fixBt->setLabel(S::cueFix());
    place(*_fixBt, 290, 5, f);
    _buyDBt = iconButton("iconDiamond0000", f);
    _buyGBt = iconButton("iconCoin0000", f);
    _choiceBt = FUIUtils::genButton(nullptr, BT_WIDTH, BT_HEIGHT);
    _choiceBt->setLabel(S::choiceBt());
    // These three can share one spot because a fill shows at most one: buying needs shop mode and
    // an unowned cue, choosing needs choice mode.
    for (const auto& b : {_buyDBt, _buyGBt, _choiceBt}) place(*b, 290, 44, f);
    for (const auto& b : {_fixBt, _buyDBt, _buyGBt, _choiceBt}) {
        b->setVisible(false);
        addChild(b);
    }

    _mark = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_CENTER_SMALL));
    _mark->setText(_inShop ? S::buyedTips() : S::choiceTips());
    _mark->setWidth(static_cast<float>(BT_WIDTH * f));
    place(*_mark, 290, 52, f);
    _mark->setVisible(false);
    addChild(_mark);

    _check = std::make_shared<platform::Check>();
    _check->setLabel(S::cueAutoFix());
    // A long label in some languages: the box is drawn smaller to stay inside the row.
    _check->setScale(0.8f);
    place(*_check, 236, 80, f);
    _check->setVisible(false);
    addChild(_check);

    json wc = {{"x", WIDTH / 2 - 16}, {"y", HEIGHT / 2 - 16}};
    _wait = WaitComp::getWaitMc(&wc);
    // It turns until the first fill hides it.
    _wait->setVisible(true);  // a pooled spinner may come back hidden
    addChild(_wait);

    // The listeners hold a bare this, so the controls must not fire after the row is gone.
    _choiceBt->addEventListener(platform::UIControl::TRIGGERED,
                                [this](platform::DisplayEvent&) { onChoice(); });
    _fixBt->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { onFix(); });
    _buyDBt->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { onBuy(); });
    _buyGBt->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) { onBuy(); });
    _check->addEventListener(platform::UIControl::CHANGE, [this](platform::DisplayEvent&) { onCheck(); });
}

// Both borrowed objects go back here, while _env is still alive for its release hook.
CueShopItem::~CueShopItem() {
    releaseCueObj();
    if (_wait) WaitComp::release(_wait);
}

// The std::any keeps the exact type it was given, here a shared_ptr to a non-const CueShopItemVo,
// so a receiver has to cast to that same type.
void CueShopItem::send(const std::string& name, std::any body) const {
    if (_env.send)
        _env.send(name, std::move(body));
    else
        F::getInstance().sendNotification(name, std::move(body));
}

// Can be null, so callers check the result; a set hook is final even when it returns null.
CueDatasProxy* CueShopItem::cues() const {
    return _env.cues ? _env.cues() : CueDatasProxy::proxy();
}

// With charge 100, fixVal 50 and 75 left, 25 charges are used, which makes 2 whole tens and a
// price of 2 * 50 / 10 = 10. With 95 left no whole ten is used and the price is 0. More charges
// left than the record's full count also gives 0.
int CueShopItem::fixPrice(const CueShopItemVo& r, int leftCount) {
    if (!r.canFix) return 0;
    if (leftCount < 0) return r.fixVal;
    const int usedTens = (r.charge - leftCount) / 10;
    if (usedTens <= 0) return 0;
    // The product is formed in 64 bits so that a large price cannot overflow before the division.
    return static_cast<int>(static_cast<int64_t>(usedTens) * r.fixVal / 10);
}

// Sets the visibility of each part that depends on the record anew, so a row can be refilled with
// another cue when the page turns and keep nothing of the former one.
void CueShopItem::setCueShopItemVo(const CueShopItemVo& r, int L, const std::string& S, bool A) {
    _record = r;
    _left = L;
    const bool isDefault = r.productId == DEFAULT_ID;
    const bool selected = S == r.productId;
    _pow->setVal(r.power);
    _aim->setVal(r.aim);
    _spin->setVal(r.spin);

    const std::string full = std::to_string(r.charge);
    // An unowned cue in the shop shows what the buyer would get, such as 100/100, rather than
    // -1/100.
    if (_inShop && L < 0)
        _chargeLab->setText(full + "/" + full);
    else
        _chargeLab->setText(std::to_string(L) + "/" + full);
    _chargeTitle->setVisible(!isDefault);
    _chargeLab->setVisible(!isDefault);

    _fixD->setVisible(false);
    _fixG->setVisible(false);
    _fixBt->setVisible(false);
    _fixTitle->setVisible(false);
    _check->setVisible(false);
    _fixVal = fixPrice(r, L);
    if (r.canFix) {
        _filling = true;  // setting the box is not a change by the player
        _check->setSelected(A);
        _filling = false;
        if (_fixVal > 0) {
            // Type 1 shows the price in diamonds and type 2 in coins; both values sit at the same
            // place, so only one may be visible.
            if (r.fixType == 1) {
                _fixD->setVal(_fixVal);
                _fixD->setVisible(true);
            } else if (r.fixType == 2) {
                _fixG->setVal(_fixVal);
                _fixG->setVisible(true);
            }
        }
    }
    // An unowned cue still gets its full repair price shown above, but no button. A cue with 95 of
    // 100 charges has a price of 0 and gets no button either.
    _fixBt->setVisible(L >= 0 && L < r.charge && _fixVal > 0);
    // The shop marks owned cues, including those with 0 charges left; choice mode marks the
    // selected one.
    _mark->setVisible(_inShop ? L >= 0 : selected);
    _choiceBt->setVisible(!_inShop && !selected && (L > 0 || isDefault));
    _check->setVisible(r.canFix && (!_inShop || L >= 0));

    _buyDBt->setVisible(false);
    _buyGBt->setVisible(false);
    if (_inShop && L < 0) {
        // The diamond price wins: with priceD 5 and priceG 300 only the diamond button shows. With
        // neither above 0 the cue has no buy button.
        if (r.priceD > 0) {
            _buyDBt->setLabel(std::to_string(r.priceD));
            _buyDBt->setVisible(true);
        } else if (r.priceG > 0) {
            _buyGBt->setLabel(std::to_string(r.priceG));
            _buyGBt->setVisible(true);
        }
    }

    _wait->setVisible(false);
    // Must come before _cueSpr is overwritten, or the former picture would stay in the strip and
    // never be handed back.
    releaseCueObj();
    _cueSpr = _env.getCueSprite
                  ? _env.getCueSprite(r.productId)
                  : (CuePicProxy::proxy() ? CuePicProxy::proxy()->getCueSprite(r.productId) : nullptr);
    // Without a picture the strip stays empty and the rest of the row still works.
    if (_cueSpr) {
        const double f = FUIUtils::factor();
        _cueSpr->setScale(static_cast<float>(0.5 * f));
        _cueSpr->setRotation(-std::numbers::pi_v<float> / 2);
        // Turned, the picture's 32-unit head room lies left of the origin: shift it back in.
        _cueSpr->setPosition(static_cast<float>(16 * f), static_cast<float>(16 * f));
        _strip->addChild(_cueSpr);
    }
    // Set last, so a first fill that throws leaves the row ignoring updates and box changes.
    _filled = true;
}

// Called with the id of any repaired cue; only the row that shows it reacts. The charges are taken
// as full and the price as 0 without a new look at the inventory.
void CueShopItem::setFixedInShop(const std::string& id) {
    if (!_filled || id != _record.productId) return;
    _fixD->setVisible(false);
    _fixG->setVisible(false);
    _fixTitle->setVisible(false);
    _fixBt->setVisible(false);
    _left = _record.charge;
    _fixVal = 0;
    const std::string full = std::to_string(_record.charge);
    _chargeLab->setText(full + "/" + full);
    if (!_inShop) _choiceBt->setVisible(true);
}

void CueShopItem::setBuyedInShop(const std::string& id) {
    if (!_filled || id != _record.productId) return;
    _buyDBt->setVisible(false);
    _buyGBt->setVisible(false);
    _mark->setVisible(true);
}

// Unlike the two updates above, this one acts on each filled row whatever the id, because the row
// that loses the selection has to get its choose button back. That button follows the same rule as
// in the fill: charges left, or the default cue.
void CueShopItem::setSelectedInShop(const std::string& id) {
    if (!_filled) return;
    const bool me = id == _record.productId;
    _mark->setVisible(me);
    // The shop lists cues to buy: it never shows the choose button.
    if (me || _inShop)
        _choiceBt->setVisible(false);
    else
        _choiceBt->setVisible(_record.productId == DEFAULT_ID || _left > 0);
}

// Undoes the scale, turn and shift of the fill first, so the next user of the sprite does not get
// a turned, half-size cue. A second call does nothing, since the pointer is already cleared. The
// row detaches the sprite itself only when there is neither a hook nor a provider.
void CueShopItem::releaseCueObj() {
    if (!_cueSpr) return;
    _cueSpr->setScale(1);
    _cueSpr->setRotation(0);
    _cueSpr->setPosition(0, 0);
    if (_env.releaseCueSprite)
        _env.releaseCueSprite(_cueSpr);
    else if (auto* p = CuePicProxy::proxy())
        p->releaseCueSprite(_cueSpr);
    else
        _cueSpr->removeFromParent();
    _cueSpr.reset();
}

// Leaves the row's look alone; the mark and button change through setSelectedInShop.
void CueShopItem::onChoice() {
    if (auto* c = cues()) c->changeCue(_record.productId);
}

// Sends a fresh record with just the fields set here. Its fixVal is the price worked out for the
// charges used, for example 10, not the full 50 of the stored record.
void CueShopItem::onFix() {
    auto vo = std::make_shared<CueShopItemVo>();
    vo->productId = _record.productId;
    vo->type = 8;
    vo->value = 1;
    vo->fixType = _record.fixType;
    vo->fixVal = _fixVal;
    send(F::BEGIN_SHOP_BUY, vo);
}

// Serves both buy buttons. The request carries its own copy, so refilling the row later cannot
// change it.
void CueShopItem::onBuy() {
    send(F::BEGIN_SHOP_BUY, std::make_shared<CueShopItemVo>(_record));
}

void CueShopItem::onCheck() {
    // Blocks the write-back while a fill sets the box, and before the first fill, when there is no
    // product id to store it under.
    if (_filling || !_filled) return;
    if (auto* c = cues()) c->setTmpAutoFix(_record.productId, _check->isSelected());
}

}  // namespace billiard
