/*
 * Hands the shared utilities small functions that ask CC and SC at the moment of each call, so a
 * setting changed later is seen without installing again.
 */
#include "billiard/CommonUtilsHooks.h"

#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "common/utils/MobileUtils.h"

namespace billiard {

void CommonUtilsHooks::install() {
    common::MobileUtils::ClientHooks hooks;
    hooks.osCode = [] {
        // A missing OS version becomes empty text instead of a null dereference.
        const auto& os = SC::CLIENT_OS_VERSION();
        return os ? *os : std::string();
    };
    hooks.isIosVer = [] { return CC::IS_IOS_VER(); };
    hooks.stageClassified = [](const common::MobileUtils::MobileDatas& d) {
        CC::setSTAGE_WIDTH(d.stageWidth);
        CC::setSTAGE_HEIGHT(d.stageHeight);
        CC::setStageIsPad(d.isPad);
        CC::setClientDeviceType(d.deviceType);
    };
    common::MobileUtils::setClientHooks(std::move(hooks));
}

}  // namespace billiard
