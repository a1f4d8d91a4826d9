#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace billiard {

// The client's runtime settings: edition, language, version, device type, stage size, the
// local economy's start values, shop item names, the pending launch link, and fixed paths.
class CC {
  public:
    // Edition. IS_IOS_VER / IS_ANDROID_VER follow the OS code of SC.
    static bool IS_PC_VER() { return _isPcVer; }
    static bool IS_MOBILE_VER() { return !_isPcVer; }
    static bool IS_IOS_VER();
    static bool IS_ANDROID_VER();
    static void setIsPcVer(bool value) { _isPcVer = value; }

    static const std::string& LANG() { return _lang; }
    static void setLANG(std::string value) { _lang = std::move(value); }

    // Version numbers: a.b.c is a * 1e9 + b * 1e7 + c * 1e5. They are kept in 64 bits so that
    // 2.14.75 and later still compare above older versions; a 32-bit int would wrap negative
    // there and turn every upgrade check upside down.
    static int64_t versionNumber(const std::string& version);
    // The value a signed 32-bit field carries on the wire (wraps past 2,147,483,647).
    static int32_t versionWireValue(int64_t versionNumber);
    static int64_t clientVerInt() { return _clientVerInt; }
    static int32_t clientVerIntWire() { return versionWireValue(_clientVerInt); }
    static void setClientVerInt(int64_t value) { _clientVerInt = value; }
    static const std::string& clientFullVerStr() { return _clientFullVerStr; }
    static void setClientVerStr(std::string value) { _clientFullVerStr = std::move(value); }

    // The full version text sent with remote calls: "1.24.1_", OS code, ".", middle field
    // (device type; the PC edition's user type), ".", engine version, "_", configuration
    // version, ".", language file version, ":", language, ".", last field (mobile
    // configuration version; the PC build tag), and "_" + the Android store type on Android.
    static std::string composeFullVerStr(const std::string& osCode, const std::string& middleField,
                                         int engineVersion, const std::string& verConfig,
                                         const std::string& verLang, const std::string& lang,
                                         const std::string& lastField, bool androidTrailer);

    // 11 iOS pad, 12 iOS phone, 21 Android pad, 22 Android phone.
    static int clientDeviceType() { return _clientDeviceType; }
    static void setClientDeviceType(int value) { _clientDeviceType = value; }

    // Logical stage size: the longer side is the width on a pad, the height on a phone.
    // NaN until the device classification sets it.
    static double STAGE_WIDTH() { return _stageWidth; }
    static double STAGE_HEIGHT() { return _stageHeight; }
    static void setSTAGE_WIDTH(double v) { _stageWidth = v; }
    static void setSTAGE_HEIGHT(double v) { _stageHeight = v; }
    // The device class's pad flag that orients the stage; the device classification sets it
    // with the stage size.
    static void setStageIsPad(bool pad) { _stageIsPad = pad; }
    // Integer parts of the larger and smaller value, stored by the pad rule; argument order
    // does not matter.
    static void resetStageSize(double width, double height);

    static inline bool SHOW_DIALOG_TWEEN = false;

    static int INIT_DIAMONDS() { return _initDiamonds; }
    static int INIT_GOLDEN_COIN() { return _initGoldenCoin; }
    static int MIN_COIN() { return _minCoin; }
    static void setINIT_DIAMONDS(int v) { _initDiamonds = v; }
    static void setINIT_GOLDEN_COIN(int v) { _initGoldenCoin = v; }
    static void setMIN_COIN(int v) { _minCoin = v; }

    // Display names of shop item types 1..9, indexed by type - 1; empty until built.
    static const std::vector<std::string>& SHOP_ITEM_NAMES() { return _shopItemNames; }
    // Builds the names from the language texts once; later calls do nothing.
    static void initSHOP_ITEM_NAMES();

    static const std::string& FACEBOOK_CURRENCY() { return _facebookCurrency; }
    static void setFACEBOOK_CURRENCY(std::string v) { _facebookCurrency = std::move(v); }
    static double FACEBOOK_EXCHANGE() { return _facebookExchange; }
    static void setFACEBOOK_EXCHANGE(double v) { _facebookExchange = v; }

    // Arguments of the last invocation (link first, action id second) and its reason.
    static const std::optional<std::vector<std::string>>& MOBILE_OPEN_PARAMS() { return _mobileOpenParams; }
    static const std::optional<std::string>& MOBILE_OPEN_REASON() { return _mobileOpenReason; }
    static void setMOBILE_OPEN_REASON(std::optional<std::string> v) { _mobileOpenReason = std::move(v); }
    // Stores the arguments; when there are some and a reason is stored, sends
    // "OPEN_APP_BY_OTHER_APP" (no body) through the notifier.
    static void setMOBILE_OPEN_PARAMS(std::optional<std::vector<std::string>> value);
    static void clearMOBILE_OPEN_PARAMS();

    // The facade installs how the settings send a notification; until then sends are lost,
    // as they would be with no command registered.
    static void setNotifier(std::function<void(const std::string&)> notifier) {
        _notifier = std::move(notifier);
    }

    static const std::string& LOAD_RESOURCE_PREFIX_PC() { return _loadResourcePrefixPc; }
    static void setLOAD_RESOURCE_PREFIX_PC(std::string v) { _loadResourcePrefixPc = std::move(v); }

    static constexpr const char* CONFIG_XML_PREFIX_PATH = "config_1.24.1/xml/";
    // "?1.24.1_160423_1_" and today's local "YY-MM-DD"; computed on each read.
    static std::string PC_LOAD_PARAM();
    static std::string PC_LOAD_PARAM_AT(std::time_t when);

    static constexpr bool SHOW_DEBUG_INFO = false;

    static void resetForTests();

  private:
    static inline bool _isPcVer = false;
    static inline std::string _lang = "en";
    static inline int64_t _clientVerInt = 0;
    static inline std::string _clientFullVerStr;
    static inline int _clientDeviceType = 0;
    static inline double _stageWidth = std::numeric_limits<double>::quiet_NaN();
    static inline double _stageHeight = std::numeric_limits<double>::quiet_NaN();
    static inline bool _stageIsPad = false;
    static inline int _initDiamonds = 100;
    static inline int _initGoldenCoin = 50;
    static inline int _minCoin = 25;
    static inline std::vector<std::string> _shopItemNames;
    static inline std::string _facebookCurrency;
    static inline double _facebookExchange = std::numeric_limits<double>::quiet_NaN();
    static inline std::optional<std::vector<std::string>> _mobileOpenParams;
    static inline std::optional<std::string> _mobileOpenReason;
    static inline std::function<void(const std::string&)> _notifier;
    static inline std::string _loadResourcePrefixPc;
};

}  // namespace billiard
