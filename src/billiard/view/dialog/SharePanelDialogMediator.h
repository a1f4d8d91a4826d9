#pragma once

#include <memory>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdSharePanel.h"
#include "platform/sdk/ShareSheet.h"

namespace billiard {

// The share sheet's panel in the game: what a share request holds, its copy button (the text to
// the clipboard through "COPY_TEXT_TO_CLIPBOARD") and close. A new request refills it.
class SharePanelDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "SharePanelDialogMediator";
    static constexpr const char* _VIEW_CLASS = "DialogSharePanel";
    static std::shared_ptr<SharePanelDialogMediator> mediator();
    static std::shared_ptr<SharePanelDialogMediator> create();
    // Opens (or refills) the panel with the request: the one form the share sheet's show seam
    // needs.
    static void showRequest(const platform::ShareSheet::Request& request);

    void setData(platform::ShareSheet::Request request) { _request = std::move(request); }
    const platform::ShareSheet::Request& request() const { return _request; }
    void prepareShow() override;
    // The copy button.
    void onCopy();

    UdSharePanel* view() const { return _view.get(); }

  protected:
    SharePanelDialogMediator();
    void viewInited() override;

  private:
    std::shared_ptr<UdSharePanel> _view;
    platform::ShareSheet::Request _request;
};

}  // namespace billiard
