#pragma once

#include <string>

namespace common {

// Screen type ("pad_4_3", "pad_16_10", "phone_16_9") and the metrics the GPU layers, the 3D
// camera and the 2D layouts derive from it. compute() is pure; initScreen stores its result.
class ScreenUtils {
  public:
    static constexpr int CLIENT_OS_ANDROID = 1;
    static constexpr int CLIENT_OS_IOS = 2;
    static constexpr int CLIENT_OS_PC = 3;
    static constexpr const char* SCREEN_TYPE_PAD_4_3 = "pad_4_3";
    static constexpr const char* SCREEN_TYPE_PAD_16_10 = "pad_16_10";
    static constexpr const char* SCREEN_TYPE_PHONE_16_9 = "phone_16_9";

    struct ConfigData {  // one row of CONFIG_DATAS; the 3D lengths are in scene units
        const char* screenType;
        bool isPad;
        double scene3DScreenWidth;
        double scene3DScreenHeight;
        double scene3DSkipX;
        double scene3DSkipY;
        double gpu2dScreenWidth;
        double gpu2dScreenHeight;
    };
    // The row of a screen type; a 4:3 screen has one row for the PC and one for touch pads.
    static const ConfigData& configData(const std::string& screenType, int clientType);

    struct Metrics {
        double minSize = 0, maxSize = 0, dpi = 0;
        bool isPad = false;
        std::string screenType;
        double realScreenWidth = 0, realScreenHeight = 0, showScreenHeight = 0;
        double gpu2dOrigionScreenWidth = 0, gpu2dOrigionScreenHeight = 0, gpu2dScaleFactor = 0;
        double gpu2d43Width = 0;
        double scene3DScreenWidth = 0, scene3DScreenHeight = 0, scene3DSkipX = 0, scene3DSkipY = 0;
        double scene3DFullScale = 0, scene3DTargetHeight = 0, scene3DProjectionHeight = 0;
        double scene3DLenScaleRadio = 0, tableScale = 0;
    };
    // Android rule chain on the exact sides.
    static std::string checkAtAndroid(double minSize, double maxSize, double dpi);
    static Metrics compute(double screenX, double screenY, double dpi, int clientType);

    static void initScreen(double screenX, double screenY, double dpi, int clientType);

    static double minSize() { return _m.minSize; }
    static double maxSize() { return _m.maxSize; }
    static double dpi() { return _m.dpi; }
    static bool isPad() { return _m.isPad; }
    static const std::string& screenType() { return _m.screenType; }
    static double realScreenWidth() { return _m.realScreenWidth; }
    static double realScreenHeight() { return _m.realScreenHeight; }
    static double showScreenHeight() { return _m.showScreenHeight; }
    static double gpu2dOrigionScreenWidth() { return _m.gpu2dOrigionScreenWidth; }
    static double gpu2dOrigionScreenHeight() { return _m.gpu2dOrigionScreenHeight; }
    static double gpu2dScaleFactor() { return _m.gpu2dScaleFactor; }
    static double gpu2d43Width() { return _m.gpu2d43Width; }
    static double scene3DScreenWidth() { return _m.scene3DScreenWidth; }
    static double scene3DScreenHeight() { return _m.scene3DScreenHeight; }
    static double scene3DSkipX() { return _m.scene3DSkipX; }
    static double scene3DSkipY() { return _m.scene3DSkipY; }
    static double scene3DFullScale() { return _m.scene3DFullScale; }
    static double scene3DTargetHeight() { return _m.scene3DTargetHeight; }
    static double scene3DProjectionHeight() { return _m.scene3DProjectionHeight; }
    static double scene3DLenScaleRadio() { return _m.scene3DLenScaleRadio; }
    static double tableScale() { return _m.tableScale; }
    static const Metrics& metrics() { return _m; }

  private:
    static Metrics _m;
};

}  // namespace common
