#pragma once

#include <memory>

#include "billiard/view/fui/GameBgMetrics.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"

namespace billiard {

class AimsView;

// Root of the background GPU layer, drawn under the 3D balls: the screen background, the table
// picture and the aiming guide. The table container lies in the game container, which is placed
// over the 3D table exactly as every game scene's own game container.
class Gpu2DGameBg : public platform::Sprite {
  public:
    static constexpr double TABLE_SKIP_X = GameBgMetrics::TABLE_SKIP_X;
    static constexpr double TABLE_SKIP_Y = GameBgMetrics::TABLE_SKIP_Y;
    static constexpr float TABLE_PICTURE_W = GameBgMetrics::TABLE_PICTURE_W;
    static constexpr float TABLE_PICTURE_H = GameBgMetrics::TABLE_PICTURE_H;
    static constexpr const char* BG_TEXTURE = "bgGameMain";
    static constexpr const char* TABLE_TEXTURE = "imgTable000";

    Gpu2DGameBg();
    ~Gpu2DGameBg() override;

    // Builds the layer from the loaded atlases; once. A missing picture is logged and drawn as a
    // plain rectangle of its size.
    void init();
    bool inited() const { return _inited; }

    const std::shared_ptr<platform::Sprite>& innerRoot() const { return _innerRoot; }
    const std::shared_ptr<platform::Sprite>& bgCont() const { return _bgCont; }
    const std::shared_ptr<platform::Sprite>& gameCont() const { return _gameCont; }
    const std::shared_ptr<platform::Sprite>& tableCont() const { return _tableCont; }
    const std::shared_ptr<platform::Sprite>& aimsCont() const { return _aimsCont; }
    const std::shared_ptr<platform::DisplayObject>& bgPicture() const { return _bgPicture; }
    const std::shared_ptr<platform::DisplayObject>& tablePicture() const { return _tablePicture; }
    const std::shared_ptr<AimsView>& aimsView() const { return _aimsView; }
    // Size of the scaled table picture in screen pixels.
    float tableWidth() const { return _tableWidth; }
    float tableHeight() const { return _tableHeight; }

  private:
    std::shared_ptr<platform::Sprite> _innerRoot, _bgCont, _gameCont, _tableCont, _aimsCont;
    std::shared_ptr<platform::DisplayObject> _bgPicture, _tablePicture;
    std::shared_ptr<AimsView> _aimsView;
    float _tableWidth = 0, _tableHeight = 0;
    bool _inited = false;
};

}  // namespace billiard
