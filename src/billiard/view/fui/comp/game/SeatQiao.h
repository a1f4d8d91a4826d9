#pragma once

#include <array>
#include <memory>

#include "platform/display/Image.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// A seat's turn marker, which becomes the flashing icon of an aim tool while that tool is in
// use. Every change first stops the running animation.
class SeatQiao : public platform::LayoutGroup {
  public:
    static constexpr const char* MARKER = "imgQiao0000";
    static constexpr float HIDDEN_SCALE = 0.01f;

    // Animates on `juggler` (the 2D animation clock's when null).
    explicit SeatQiao(int id, platform::Juggler* juggler = nullptr);
    ~SeatQiao() override;

    // The marker grows from nothing in 0.5 s unless it is already shown; shown, only its
    // picture is put back.
    void showQiao();
    // Shrinks away in 0.5 s and is emptied at the end.
    void hideQiao();
    // The icon of aim tool 0 (golden), 1 (silver) or 2 (bronze) flashes at full size: out over
    // 1 s, in over 0.5 s, until stopped. Other types are logged and change nothing.
    void startFlashSightTool(int type);
    // Stops flashing; the icon stays, steady, until the next showQiao or hideQiao.
    void stopFlashSightTool();

    int id() const { return _id; }
    // The marker counts as shown once its growth has ended.
    bool isShown() const { return _shown; }
    platform::DisplayContainer* holder() const { return _holder.get(); }
    // The picture in the holder, or null.
    platform::Image* currentPicture() const;
    bool animating() const { return _tween != nullptr; }

  private:
    void stopTween();
    void setPicture(const std::shared_ptr<platform::Image>& picture);
    void flashOut();
    void flashIn();
    platform::TweenPtr run(platform::TweenPtr tween);

    int _id;
    platform::Juggler* _juggler;
    std::shared_ptr<platform::Sprite> _holder;
    std::shared_ptr<platform::Image> _marker;
    std::array<std::shared_ptr<platform::Image>, 3> _aims;
    platform::TweenPtr _tween;
    bool _shown = false;
};

}  // namespace billiard
