/*
 * Shows a share request's title, message and picture in a dialog and copies the message on demand.
 * showRequest is the way in: it finds or creates the single kept mediator, stores the request,
 * then either refills the open panel or asks for the dialog to be shown. prepareShow reads the
 * stored request, so setData has to come first.
 */
#include "billiard/view/dialog/SharePanelDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/ScreenDialogHooks.h"
#include "platform/draw/JpegDecoder.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
// The panel shows the game's own screenshots: a few MiB and a screen's size at most.
constexpr size_t MAX_PICTURE_BYTES = 4u << 20;
// Pixels per side for the JPEG decoder. A full 2048 x 2048 picture takes 16 MiB as RGBA, four
// bytes a pixel.
constexpr uint32_t MAX_PICTURE_SIDE = 2048;

}  // namespace

std::shared_ptr<SharePanelDialogMediator> SharePanelDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<SharePanelDialogMediator>(NAME);
}

std::shared_ptr<SharePanelDialogMediator> SharePanelDialogMediator::create() {
    std::shared_ptr<SharePanelDialogMediator> m(new SharePanelDialogMediator());
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

void SharePanelDialogMediator::showRequest(const platform::ShareSheet::Request& request) {
    auto m = mediator();
    if (!m) m = create();
    m->setData(request);
    auto& isOpen = ScreenDialogHooks::of(VarevedGameFacade::getInstance()).isDialogOpen;
    // The hook may be unset; the panel then counts as closed and is shown through the
    // notification.
    if (isOpen && isOpen(NAME)) {
        m->prepareShow();  // a new request refills the open panel
        return;
    }
    send(F::SHOW_DIALOG, m->asBody());
}

SharePanelDialogMediator::SharePanelDialogMediator()
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::btShare()) {
    _view = std::make_shared<UdSharePanel>();
    _dialogSpr = _view;
}

void SharePanelDialogMediator::viewInited() {
    _view->copyBt()->setLabel(S::btCopy());
    _view->exit1Bt()->setLabel(S::btClose());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _view->copyBt()->addEventListener(platform::UIControl::TRIGGERED, [self](platform::DisplayEvent&) {
        if (auto s = std::static_pointer_cast<SharePanelDialogMediator>(self.lock())) s->onCopy();
    });
}

void SharePanelDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    setTitleStr(_request.title);
    _view->messageLab()->setText(_request.message);
    // Stays empty when there is no file or decoding fails, and that emptiness decides below what
    // the view gets.
    platform::PixelImage picture;
    if (!_request.pictureFile.empty()) {
        // The decoder is chosen by the exact lower-case suffix; any other name goes to the JPEG
        // decoder.
        if (_request.pictureFile.ends_with(".png")) {
            picture = platform::PixelImage::loadPng(_request.pictureFile);
        } else {
            platform::PngDecoder::Image jpeg;
            std::string why;
            if (platform::JpegDecoder::decodeFile(_request.pictureFile, MAX_PICTURE_BYTES, MAX_PICTURE_SIDE,
                                                  jpeg, why)) {
                picture.width = jpeg.width;
                picture.height = jpeg.height;
                picture.rgba = std::move(jpeg.rgba);
            } else {
                DebugMediator::error("SharePanelDialogMediator: " + why);
            }
        }
        if (picture.empty())
            DebugMediator::error("SharePanelDialogMediator: the share picture cannot be shown");
    }
    // Null removes the picture of an earlier request. Otherwise the pointer is to a local and is
    // valid only during this call.
    _view->setPicture(picture.empty() ? nullptr : &picture);
}

void SharePanelDialogMediator::onCopy() {
    // An empty message sends nothing, so the clipboard keeps what it had.
    if (_request.message.empty()) return;
    send(F::COPY_TEXT_TO_CLIPBOARD, _request.message);
}

}  // namespace billiard
