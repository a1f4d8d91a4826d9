/*
 * Builds the loading picture with its bar, number and tips line, fits it to the stage and keeps it
 * current from notifications. The constructor puts the clip on the root and collects its opaque
 * parts, which coversStage() later measures to tell whether anything under the screen can show.
 * Percent, hints and failure text each raise one change counter, so a reader can see that the
 * screen differs. CHANGE_SCENE starts a 500 ms delay that ends in removeScreen(), which takes down
 * the timer, the clip and the mediator's registration. The object must be owned by a shared_ptr
 * for that delay to find it.
 */
#include "billiard/view/LoadingMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/TipsCfg.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/View3DStage.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/gfx/AtlasLoader.h"

namespace billiard {

using F = VarevedGameFacade;
using namespace platform;

std::string LoadingMediator::pictureDir() {
#ifdef ORVANTA_BUILD_ASSETS_DIR
    return std::string(ORVANTA_BUILD_ASSETS_DIR) + "/library";
#else
    return "assets/library";
#endif
}

namespace {
// Gives the picture stretched to w x h, or a plain rectangle of the same size, so the layout holds
// when a file is missing.
std::shared_ptr<DisplayObject> picture(const std::string& name, float w, float h, uint32_t fallback,
                                       PictureDecodes* pictures) {
    auto tex = AtlasLoader::loadPicture(LoadingMediator::pictureDir() + "/" + name + ".png", pictures);
    if (tex) {
        auto img = std::make_shared<Image>(tex);
        img->setWidth(w);
        img->setHeight(h);
        return img;
    }
    return std::make_shared<Quad>(w, h, fallback);  // a plain bar when the picture is missing
}
// True only when each pixel's alpha byte is 0xFF. A texture with a frame is refused, as is one
// with too few bytes: a 2 x 2 picture needs 2 * 2 * 4 = 16.
bool opaquePicture(const Texture& tex) {
    const TextureSource* src = tex.source().get();
    if (!src || tex.hasFrame()) return false;
    const auto& px = src->pixels();
    if (px.size() < static_cast<size_t>(src->width()) * static_cast<size_t>(src->height()) * 4) return false;
    // Pixels are four bytes with alpha last, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 0xFF) return false;
    return true;
}

std::shared_ptr<TextField> text(float w, float size, uint32_t color, const std::string& align) {
    TextFormat f;
    f.size = size;
    f.color = color;
    f.align = align;
    f.bold = true;
    return std::make_shared<TextField>(w, 0, "", f);
}
}  // namespace

// The names set here are a contract: the constructor finds "tipsTxt" and "progressSp" by name, so
// renaming a part means changing its lookup too. Sizes are given for a width of 1024 and
// multiplied by k, which is 0.3125 on the phone clip; the bar's 640 becomes 200 there.
DisplayContainerPtr LoadingMediator::buildClip(bool pad, PictureDecodes* pictures) {
    // Design sizes: the pad picture 1024 x 768, the phone one 320 x 180.
    float W = pad ? 1024 : 320, H = pad ? 768 : 180, k = W / 1024;
    auto clip = std::make_shared<Sprite>();
    auto bg = picture(pad ? "loadingPad" : "loadingPhone", W, H, 0x0B3D2A, pictures);
    bg->setName("bgPic");
    clip->addChild(bg);
    auto bar = std::make_shared<Sprite>();
    bar->setName("progressSp");
    float bw = 640 * k, bh = 26 * k;
    auto barBg = picture("loadingBarBg", bw, bh, 0x202020, pictures);
    barBg->setName("bg");
    bar->addChild(barBg);
    auto fill = picture("loadingBarFill", bw, bh, 0x39B54A, pictures);
    fill->setName("proSp");
    bar->addChild(fill);
    // On the phone 18 * 0.3125 is about 5.6, so the minimum of 9 applies; on the pad it stays 18.
    float numSize = 18 * k < 9 ? 9 : 18 * k;
    auto num = text(bw, numSize, 0xFFFFFF, "center");
    num->setName("numberTxt");
    num->setY(bh + 6 * k);
    bar->addChild(num);
    bar->setPosition((W - bw) / 2, H * 0.82f);
    clip->addChild(bar);
    auto tips = text(W * 0.8f, 20 * k < 8 ? 8 : 20 * k, 0xE5E5E5, "center");
    tips->setName("tipsTxt");
    // On the small phone clip the minimum text sizes would put the tips over the number.
    float numBottom = bar->y() + num->y() + numSize * 1.3f;
    // On the phone the number ends near 147.6 + 10 + 11.7 = 169.3, below 0.92 * 180 = 165.6, so
    // the tips move down to 169.3. On the pad the number ends near 685 and the tips stay at about
    // 706.6.
    tips->setPosition(W * 0.1f, std::max(H * 0.92f, numBottom));
    clip->addChild(tips);
    return clip;
}

LoadingMediator::LoadingMediator(DisplayContainer* root, PictureDecodes* pictures)
    : Mediator(NAME), _root(root) {
    // The desktop edition sets no mobile configuration; its screen is laid out as a pad.
    bool pad = common::GlobeConfigUtils::isPad() || (CC::IS_PC_VER() && common::ScreenUtils::isPad());
    _clip = buildClip(pad, pictures);
    double design = pad ? 1024 : 320;
    // A full scale of zero or less counts as 1, which keeps the divisions below valid.
    double full = common::GlobeConfigUtils::fullScale() > 0 ? common::GlobeConfigUtils::fullScale() : 1;
    // A stage 2048 wide with a full scale of 2 gives the pad clip 2048 / 1024 / 2 = 1.
    float s = static_cast<float>(CC::STAGE_WIDTH() / design / full);
    _clip->setScale(s);
    // A clip narrower than tall screens is centred on them.
    double shownH = CC::STAGE_HEIGHT() / full, clipH = (pad ? 768 : 180) * s;
    if (shownH > clipH && s > 0) {
        float top = static_cast<float>((shownH - clipH) / 2);
        _clip->setY(top);
        // The picture's dark edge colour fills the bands above and below it.
        auto band = std::make_shared<Quad>(static_cast<float>(pad ? 1024 : 320),
                                           static_cast<float>(shownH / s), 0x08141C);
        // The band is a child of the clip, so its place and height are divided by the clip's
        // scale. With 1000 shown, a clip 768 high and scale 1, top is 116 and the band runs from
        // -116 for 1000.
        band->setY(-top / s);
        _clip->addChildAt(band, 0);
    }
    // The backdrop: the picture when it has no transparent pixel, the plain bands always.
    for (int i = 0; i < _clip->numChildren(); ++i) {
        const DisplayObject* part = _clip->getChildAt(i);
        const auto* img = dynamic_cast<const Image*>(part);
        if (dynamic_cast<const Quad*>(part) || (img && img->texture() && opaquePicture(*img->texture())))
            _opaqueParts.push_back(part);
    }
    // The clip owns the text field; this raw pointer is null when the part is not found, and its
    // users check for that.
    _tips = dynamic_cast<TextField*>(_clip->getChildByName("tipsTxt"));
    std::string err;
    auto* bar = dynamic_cast<DisplayContainer*>(_clip->getChildByName("progressSp"));
    _progress = common::ProgressView::create(
        bar ? std::static_pointer_cast<DisplayContainer>(bar->shared_from_this()) : nullptr, true, &err);
    // The screen goes on without a bar: later percents are still counted, and _progress is tested
    // before each use.
    if (!_progress) DebugMediator::error(err);
    if (_progress) _progress->setPercent(0);
    _clip->setName("load");
    // Without a root the clip is built but shown nowhere. The black surround comes after addChild
    // because it needs the clip's stage.
    if (_root) {
        _root->addChild(_clip);
        blackenAround();
    }
}

void LoadingMediator::blackenAround() {
    // Around a picture narrower than the stage (the desktop window beside its game area) the
    // screen stays black, the stage's clear colour, so that nothing of the stage shows there.
    platform::Stage* stage = _clip->stage();
    if (!stage || coversStage(*stage, stage->stageWidth(), stage->stageHeight())) return;
    const Point2D a = _clip->globalToLocal({0, 0});
    const Point2D b = _clip->globalToLocal({stage->stageWidth(), stage->stageHeight()});
    // The two stage corners are converted to clip coordinates, so the quad spans the stage
    // whatever the clip's scale. On an unscaled root, a clip at x 100 with scale 0.5 on a stage
    // 800 wide gives -200 to 1400, a width of 1600.
    auto back = std::make_shared<Quad>(b.x - a.x, b.y - a.y, 0x000000);
    back->setPosition(a.x, a.y);
    _clip->addChildAt(back, 0);
    // Counted as an opaque part, so that coversStage() can be true for a picture that does not
    // reach the edges.
    _opaqueParts.push_back(back.get());
}

// Goes through the facade, so callers need no pointer to the screen, and nothing here breaks when
// it is already gone.
void LoadingMediator::updateLoadingPercent(uint32_t percent) {
    VarevedGameFacade::getInstance().sendNotification(F::UPDATE_LOADING_PRECENT, percent);
}

std::vector<std::string> LoadingMediator::listNotificationInterests() const {
    return {F::UPDATE_LOADING_PRECENT, F::TIPS_READY, F::CHANGE_SCENE, F::SHOW_BANNER_AD};
}

bool LoadingMediator::hintsRunning() const {
    return _tipsTimer && common::TimerUtils::isLive(*_tipsTimer);
}

void LoadingMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::UPDATE_LOADING_PRECENT) {
        // Accepts an unsigned or a positive int body. Anything else stays 0, which is never above
        // the current percent and so is ignored.
        uint32_t p = 0;
        if (auto* u = note.bodyAs<uint32_t>())
            p = *u;
        else if (auto* i = note.bodyAs<int>(); i && *i > 0)
            p = static_cast<uint32_t>(*i);
        // Keeps the bar from going back: after 40, a 30 changes neither the bar nor the counter.
        if (p > _percent) {
            _percent = p;
            if (_progress) _progress->setPercent(p);
            ++_changes;
        }
    } else if (n == F::TIPS_READY) {
        // A repeated TIPS_READY starts no second timer, and a failure message already shown is not
        // replaced by hints.
        if (!_tips || hintsRunning() || !_failure.empty()) return;
        TextField* tips = _tips;
        uint64_t* changes = &_changes;  // the timer goes with the screen (clear)
        _tipsTimer =
            common::TimerUtils::getTimerByCount(5000, 0, [tips, changes](const std::vector<std::any>&) {
                tips->setText(TipsCfg::getTipByType("3"));
                ++*changes;
            });
    } else if (n == F::CHANGE_SCENE) {
        // A weak pointer lets the screen be destroyed during the delay; the callback then does
        // nothing.
        std::weak_ptr<LoadingMediator> self = weak_from_this();
        common::TimerUtils::delay(500, [self] {
            if (auto s = self.lock()) s->removeScreen();
        });
    } else if (n == F::SHOW_BANNER_AD) {
        if (MainMediator::inLoadingScene()) {
            // Only while still loading: a scene that came meanwhile keeps its banner.
            common::TimerUtils::delay(100, [] {
                if (MainMediator::inLoadingScene())
                    VarevedGameFacade::getInstance().sendNotification(F::HIDE_BANNER_AD);
            });
        }
    }
}

// The timer's callback holds raw pointers to the text field and the counter, so it has to be
// released before either goes away.
void LoadingMediator::clear() {
    common::TimerUtils::releaseTimer(_tipsTimer);
    _tipsTimer.reset();
}

void LoadingMediator::showFailure(const std::string& text) {
    // The timer stops first, or its next tick would write a hint over the message.
    clear();
    _failure = text;
    ++_changes;
    if (!_tips) return;
    TextFormat f = _tips->format();
    f.color = 0xFFD24A;  // stands out from the hints' grey
    _tips->setFormat(f);
    _tips->setText(text);
}

// Checks in turn what lies above the clip, the opacity of the chain up to `space`, and whether a
// single part spans the stage. Two parts that cover it only together do not count.
bool LoadingMediator::coversStage(const DisplayObject& space, float w, float h) const {
    const DisplayContainer* root = _clip->parent();
    if (!root) return false;
    // Above it only the place of the 3D view, which draws nothing on this list.
    for (int i = root->numChildren() - 1; i >= 0 && root->getChildAt(i) != _clip.get(); --i)
        if (!dynamic_cast<const View3DStage::View*>(root->getChildAt(i))) return false;
    // Opacity and visibility are inherited, so one hidden or half-transparent parent spoils the
    // cover.
    for (const DisplayObject* o = _clip.get(); o && o != &space; o = o->parent())
        if (!o->visible() || o->alpha() < 1) return false;
    for (const DisplayObject* part : _opaqueParts) {
        if (!part->visible() || part->alpha() < 1 || part->parent() != _clip.get()) continue;
        const Rect2D b = part->getBounds(&space);
        if (b.x <= 0 && b.y <= 0 && b.x + b.width >= w && b.y + b.height >= h) return true;
    }
    return false;
}

// Runs from the delayed call, whose strong reference keeps the object alive when the facade drops
// its own at the end.
void LoadingMediator::removeScreen() {
    clear();
    _clip->removeFromParent();
    if (_root) {
        // Looks once more by name, which also catches another clip called "load" under the same
        // root.
        if (auto* left = _root->getChildByName("load")) _root->removeChild(left);
    }
    auto& f = VarevedGameFacade::getInstance();
    if (f.hasMediator(NAME)) f.removeMediator(NAME);
}

}  // namespace billiard
