#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace common {

// Device classification by the device table. The rule lists and the classification are pure
// functions of the screen sides, DPI and OS code; initMobileDatas stores the result.
class MobileUtils {
  public:
    static constexpr const char* DEVICE_IPHONE = "iPhone";
    static constexpr const char* DEVICE_IPAD = "iPad";
    static constexpr const char* DEVICE_IPOD = "iPod";
    // The OS code of the iOS editions (the client's settings hold it); any other uses the
    // Android rules.
    static constexpr const char* CLIENT_OS_IOS = "2";

    // Long sides of the iOS devices the table knows.
    static constexpr int _WIDTH_IPAD = 1024;
    static constexpr int _WIDTH_IPAD3 = 2048;
    static constexpr int _WIDTH_IPHONE3 = 480;
    static constexpr int _WIDTH_IPHONE4 = 960;
    static constexpr int _WIDTH_IPHONE5 = 1136;
    static constexpr int _WIDTH_IPHONE6 = 1334;
    static constexpr int _WIDTH_IPHONE6P_ZOOM = 2001;
    static constexpr int _WIDTH_IPHONE6P_STD = 2208;

    // Classes only one edition carries, looked up by full name at application ready.
    static constexpr const char* IOS_CLASS_IAP_PROXY = "zdv.billiard.model.IapProxy";
    static constexpr const char* IOS_CLASS_SHARE_COMMAND = "zdv.billiard.controller.other.IosShareCommand";
    static constexpr const char* ANDROID_CLASS_GOOGLE_PLAY_IAB_PROXY =
        "zdv.billiard.model.GooglePlayIabProxy";
    static constexpr const char* ANDOROID_CLASS_SHARE_COMMAND =
        "zdv.billiard.controller.other.AndroidShareCommand";

    // The reachability probe before every log-in. It needs the game's timers and network
    // services, so its owner installs it here and callers keep asking MobileUtils. With none
    // installed the answer is "offline".
    using CheckInternetFn = std::function<void(std::function<void(bool)> cbFunc, int64_t timeOut)>;
    static void setCheckInternet(CheckInternetFn fn);
    static void checkInternet(std::function<void(bool)> cbFunc, int64_t timeOut = 5000);
    // The launch-link parser, installed the same way by the model that owns the link records:
    // the parsed link of the stored invocation (the model's ProcessOpenParamsVo), and callBackFunc
    // later when the link needs a log-in first. With none installed the answer is empty.
    using ProcessOpenParamsFn = std::function<std::any(std::function<void()> callBackFunc)>;
    static void setProcessOpenParams(ProcessOpenParamsFn fn);
    static std::any processOpenParams(std::function<void()> callBackFunc);

    struct DeviceRow {
        const char* key;
        int ballRadius;
        double tableScale;
        double fullScale;
        double otherScale;
        const char* classPostfix;
        const char* secondClassPostfix;  // null when none
    };
    static const std::array<DeviceRow, 22>& deviceTable();  // _PAD_LOAD_DATAS
    static const DeviceRow* findRow(const std::string& key);

    struct RuleResult {
        std::string cfgKey;
        bool isPad = false;
        double xStart = 0;
        double yStart = 0;
        double fullScale = -1;  // -1: the row's value applies
    };
    static RuleResult checkAtAndroid(int minSize, int maxSize, double dpi);
    static RuleResult checkAtIos(int minSize, int maxSize);

    struct MobileDatas {
        RuleResult rule;
        const DeviceRow* row = nullptr;
        bool isPad = false;
        double fullScale = 1;
        double stageWidth = 0;
        double stageHeight = 0;
        std::string classPostfixNormal;
        int deviceType = 0;
    };
    // osCode "1" Android, "2" iOS (any other code uses the Android rules); isIosVer decides the
    // first digit of the device type, as the edition flag does.
    static MobileDatas classify(double screenX, double screenY, double dpi, const std::string& osCode,
                                bool isIosVer);

    // What the classification needs of the game's client settings, which live above this layer:
    // the game installs these when its facade is made. Without them the Android rules apply and
    // only GlobeConfigUtils is filled.
    struct ClientHooks {
        std::function<std::string()> osCode;  // the edition's OS code, "" when unset
        std::function<bool()> isIosVer;
        // Receives the result: the game stores the stage size, pad flag and device type.
        std::function<void(const MobileDatas&)> stageClassified;
    };
    static void setClientHooks(ClientHooks hooks);

    // Classifies by the edition's OS code and fills GlobeConfigUtils, then hands the result to
    // the installed hooks (the client's stage size and device type).
    static void initMobileDatas(double screenX, double screenY, double dpi, const std::string& os);
};

}  // namespace common
