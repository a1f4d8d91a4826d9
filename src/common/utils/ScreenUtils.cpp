#include "common/utils/ScreenUtils.h"

#include <algorithm>

namespace common {

namespace {

const ScreenUtils::ConfigData kRows[3] = {
    // A PC window laid out as a 4:3 pad: its bar runs along the bottom, under the table.
    {ScreenUtils::SCREEN_TYPE_PAD_4_3, true, 800, 600, 56, 90, 1024, 768},
    // A 16:10 pad, whose banner takes 90 dp of its 768 dp along the bottom: the table picture,
    // centred across, ends where the banner begins.
    {ScreenUtils::SCREEN_TYPE_PAD_16_10, true, 1000, 625, 156, 103.2421875, 1228, 768},
    // The phone's 3D area is wide enough for the table, rails and all, to fit between the two
    // side bars; the skips keep it centred across and a little above the middle, clear of the
    // banner.
    {ScreenUtils::SCREEN_TYPE_PHONE_16_9, false, 562.5, 1000, 168.5, 92.25, 540, 960},
};

// A touch 4:3 pad: its side bars run down the screen's edges and the banner along the bottom, so
// its 3D area is wider, for the table, rails and all, to lie between the bars (centred across),
// and the table's picture ends where the banner begins (90 dp of the screen's 768 dp).
const ScreenUtils::ConfigData kTouchPad43 = {
    ScreenUtils::SCREEN_TYPE_PAD_4_3, true, 832, 624, 72, 103.125, 1024, 768};

}  // namespace

ScreenUtils::Metrics ScreenUtils::_m;

const ScreenUtils::ConfigData& ScreenUtils::configData(const std::string& screenType, int clientType) {
    if (screenType == SCREEN_TYPE_PAD_4_3 && clientType != CLIENT_OS_PC) return kTouchPad43;
    for (const ConfigData& row : kRows)
        if (screenType == row.screenType) return row;
    return kRows[2];
}

std::string ScreenUtils::checkAtAndroid(double minSize, double maxSize, double dpi) {
    const double ratio = minSize / maxSize;
    bool matched = true;
    if (minSize == 320 || minSize == 360 || minSize == 480) return SCREEN_TYPE_PHONE_16_9;
    if (minSize == 540) {
        if (maxSize != 540) return SCREEN_TYPE_PHONE_16_9;
    } else if (minSize == 600) {
        if (maxSize > 900) return SCREEN_TYPE_PHONE_16_9;
    } else if (minSize == 640 || minSize == 720) {
        return SCREEN_TYPE_PHONE_16_9;
    } else if (minSize == 768) {
        if (maxSize > 1024) return SCREEN_TYPE_PHONE_16_9;
        if (maxSize == 1024) return SCREEN_TYPE_PAD_4_3;
    } else if (minSize == 800) {
        if (dpi <= 213 && maxSize == 1280) return SCREEN_TYPE_PAD_16_10;
        if (dpi > 213) return SCREEN_TYPE_PHONE_16_9;
    } else if (minSize == 1080 || minSize == 1152) {
        return SCREEN_TYPE_PHONE_16_9;
    } else if (minSize == 1200) {
        if (ratio == 0.75 || ratio < 0.625) return SCREEN_TYPE_PAD_4_3;
        if (dpi > 240) return SCREEN_TYPE_PHONE_16_9;
        if (maxSize == 1920) return SCREEN_TYPE_PAD_16_10;
    } else if (minSize == 1440) {
        return SCREEN_TYPE_PHONE_16_9;
    } else if (minSize == 1536) {
        if (maxSize == 2048) return SCREEN_TYPE_PAD_4_3;
        if (maxSize > 2048) return SCREEN_TYPE_PHONE_16_9;
    } else if (minSize == 1600) {
        return SCREEN_TYPE_PHONE_16_9;
    } else {
        matched = false;
    }
    if (!matched) {
        if (maxSize == 1024) {
            if (minSize > 600) return SCREEN_TYPE_PAD_4_3;
        } else if (maxSize == 1280) {
            if (dpi != 213) return SCREEN_TYPE_PAD_16_10;
        } else if (maxSize == 1920) {
            return SCREEN_TYPE_PAD_16_10;
        } else if (maxSize == 2048) {
            return SCREEN_TYPE_PAD_4_3;
        }
    }
    return ratio >= 0.7 ? SCREEN_TYPE_PAD_4_3 : SCREEN_TYPE_PHONE_16_9;
}

ScreenUtils::Metrics ScreenUtils::compute(double screenX, double screenY, double dpi, int clientType) {
    Metrics m;
    m.maxSize = std::max(screenX, screenY);
    m.minSize = std::min(screenX, screenY);
    m.dpi = dpi;
    const double ratio = m.minSize / m.maxSize;
    switch (clientType) {
        case CLIENT_OS_ANDROID:
            m.screenType = checkAtAndroid(m.minSize, m.maxSize, dpi);
            break;
        case CLIENT_OS_IOS:
            m.screenType = ratio >= 0.7 ? SCREEN_TYPE_PAD_4_3 : SCREEN_TYPE_PHONE_16_9;
            break;
        case CLIENT_OS_PC:
            m.screenType = SCREEN_TYPE_PAD_4_3;
            break;
        default:
            m.screenType = SCREEN_TYPE_PHONE_16_9;
            break;
    }
    const ConfigData& row = configData(m.screenType, clientType);
    m.isPad = row.isPad;
    m.realScreenWidth = m.isPad ? m.maxSize : m.minSize;
    m.realScreenHeight = m.isPad ? m.minSize : m.maxSize;

    m.gpu2dOrigionScreenWidth = row.gpu2dScreenWidth;
    m.gpu2dOrigionScreenHeight = row.gpu2dScreenHeight;
    m.gpu2dScaleFactor = m.realScreenWidth / m.gpu2dOrigionScreenWidth;
    m.gpu2d43Width =
        m.screenType == SCREEN_TYPE_PAD_16_10 ? 0.625 * m.realScreenWidth * 4 / 3 : m.realScreenWidth;

    m.scene3DScreenWidth = row.scene3DScreenWidth;
    m.scene3DScreenHeight = row.scene3DScreenHeight;
    m.scene3DSkipX = row.scene3DSkipX;
    m.scene3DSkipY = row.scene3DSkipY;
    m.scene3DFullScale = m.scene3DScreenWidth / m.realScreenWidth;
    m.scene3DTargetHeight = m.realScreenWidth * (m.scene3DScreenHeight / m.scene3DScreenWidth);
    m.scene3DProjectionHeight = m.scene3DTargetHeight * m.scene3DFullScale;
    m.scene3DLenScaleRadio = m.scene3DProjectionHeight / m.scene3DTargetHeight;
    m.tableScale = 1 / m.scene3DFullScale;

    m.showScreenHeight = m.realScreenHeight;
    if (clientType == CLIENT_OS_ANDROID) {
        if (m.isPad) {
            m.showScreenHeight = m.realScreenWidth * (m.screenType == SCREEN_TYPE_PAD_4_3 ? 0.75 : 0.625);
        } else {
            const double r = m.realScreenWidth / m.realScreenHeight;
            if (r > 0.625 && r < 0.75) {
                m.showScreenHeight = m.realScreenWidth / 0.625;
            } else if (r > 0.564 && r <= 0.625) {
                m.showScreenHeight = m.realScreenWidth / 0.564;
            }
        }
    }
    return m;
}

void ScreenUtils::initScreen(double screenX, double screenY, double dpi, int clientType) {
    _m = compute(screenX, screenY, dpi, clientType);
}

}  // namespace common
