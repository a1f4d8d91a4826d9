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
    // What a run sets; one per ConfigTables, read from the installed one.
    struct Table {
        bool isPcVer = false;
        std::string lang = "en";
        int64_t clientVerInt = 0;
        std::string clientFullVerStr;
        int clientDeviceType = 0;
        double stageWidth = std::numeric_limits<double>::quiet_NaN();
        double stageHeight = std::numeric_limits<double>::quiet_NaN();
        bool stageIsPad = false;
        int initDiamonds = 100;
        int initGoldenCoin = 50;
        int minCoin = 25;
        std::vector<std::string> shopItemNames;
        std::string facebookCurrency;
        double facebookExchange = std::numeric_limits<double>::quiet_NaN();
        std::optional<std::vector<std::string>> mobileOpenParams;
        std::optional<std::string> mobileOpenReason;
        std::string loadResourcePrefixPc;
    };

    // Edition. IS_IOS_VER / IS_ANDROID_VER follow the OS code of SC.
    static bool IS_PC_VER() { return table().isPcVer; }
    static bool IS_MOBILE_VER() { return !table().isPcVer; }
    static bool IS_IOS_VER();
    static bool IS_ANDROID_VER();
    static void setIsPcVer(bool value) { table().isPcVer = value; }

    static const std::string& LANG() { return table().lang; }
    static void setLANG(std::string value) { table().lang = std::move(value); }

    // Version numbers: a.b.c is a * 1e9 + b * 1e7 + c * 1e5. They are kept in 64 bits so that
    // 2.14.75 and later still compare above older versions; a 32-bit int would wrap negative
    // there and turn every upgrade check upside down.
    static int64_t versionNumber(const std::string& version);
    // The value a signed 32-bit field carries on the wire (wraps past 2,147,483,647).
    static int32_t versionWireValue(int64_t versionNumber);
    static int64_t clientVerInt() { return table().clientVerInt; }
    static int32_t clientVerIntWire() { return versionWireValue(table().clientVerInt); }
    static void setClientVerInt(int64_t value) { table().clientVerInt = value; }
    static const std::string& clientFullVerStr() { return table().clientFullVerStr; }
    static void setClientVerStr(std::string value) { table().clientFullVerStr = std::move(value); }

    // The full version text sent with remote calls: "1.24.1_", OS code, ".", middle field
    // (device type; the PC edition's user type), ".", engine version, "_", configuration
    // version, ".", language file version, ":", language, ".", last field (mobile
    // configuration version; the PC build tag), and "_" + the Android store type on Android.
    static std::string composeFullVerStr(const std::string& osCode, const std::string& middleField,
                                         int engineVersion, const std::string& verConfig,
                                         const std::string& verLang, const std::string& lang,
                                         const std::string& lastField, bool androidTrailer);

    // 11 iOS pad, 12 iOS phone, 21 Android pad, 22 Android phone.
    static int clientDeviceType() { return table().clientDeviceType; }
    static void setClientDeviceType(int value) { table().clientDeviceType = value; }

    // Logical stage size: the longer side is the width on a pad, the height on a phone.
    // NaN until the device classification sets it.
    static double STAGE_WIDTH() { return table().stageWidth; }
    static double STAGE_HEIGHT() { return table().stageHeight; }
    static void setSTAGE_WIDTH(double v) { table().stageWidth = v; }
    static void setSTAGE_HEIGHT(double v) { table().stageHeight = v; }
    // The device class's pad flag that orients the stage; the device classification sets it
    // with the stage size.
    static void setStageIsPad(bool pad) { table().stageIsPad = pad; }
    // Integer parts of the larger and smaller value, stored by the pad rule; argument order
    // does not matter.
    static void resetStageSize(double width, double height);

    static constexpr bool SHOW_DIALOG_TWEEN = false;

    static int INIT_DIAMONDS() { return table().initDiamonds; }
    static int INIT_GOLDEN_COIN() { return table().initGoldenCoin; }
    static int MIN_COIN() { return table().minCoin; }
    static void setINIT_DIAMONDS(int v) { table().initDiamonds = v; }
    static void setINIT_GOLDEN_COIN(int v) { table().initGoldenCoin = v; }
    static void setMIN_COIN(int v) { table().minCoin = v; }

    // Display names of shop item types 1..9, indexed by type - 1; empty until built.
    static const std::vector<std::string>& SHOP_ITEM_NAMES() { return table().shopItemNames; }
    // Builds the names from the language texts once; later calls do nothing.
    static void initSHOP_ITEM_NAMES();

    static const std::string& FACEBOOK_CURRENCY() { return table().facebookCurrency; }
    static void setFACEBOOK_CURRENCY(std::string v) { table().facebookCurrency = std::move(v); }
    static double FACEBOOK_EXCHANGE() { return table().facebookExchange; }
    static void setFACEBOOK_EXCHANGE(double v) { table().facebookExchange = v; }

    // Arguments of the last invocation (link first, action id second) and its reason.
    static const std::optional<std::vector<std::string>>& MOBILE_OPEN_PARAMS() {
        return table().mobileOpenParams;
    }
    static const std::optional<std::string>& MOBILE_OPEN_REASON() { return table().mobileOpenReason; }
    static void setMOBILE_OPEN_REASON(std::optional<std::string> v) {
        table().mobileOpenReason = std::move(v);
    }
    // Stores the arguments; when there are some and a reason is stored, sends
    // "OPEN_APP_BY_OTHER_APP" (no body) through the notifier.
    static void setMOBILE_OPEN_PARAMS(std::optional<std::vector<std::string>> value);
    static void clearMOBILE_OPEN_PARAMS();

    // The facade installs how the settings send a notification; until then sends are lost,
    // as they would be with no command registered.
    static void setNotifier(std::function<void(const std::string&)> notifier) {
        _notifier = std::move(notifier);
    }

    static const std::string& LOAD_RESOURCE_PREFIX_PC() { return table().loadResourcePrefixPc; }
    static void setLOAD_RESOURCE_PREFIX_PC(std::string v) { table().loadResourcePrefixPc = std::move(v); }

    static constexpr const char* CONFIG_XML_PREFIX_PATH = "config_1.24.1/xml/";
    // "?1.24.1_160423_1_" and today's local "YY-MM-DD"; computed on each read.
    static std::string PC_LOAD_PARAM();
    static std::string PC_LOAD_PARAM_AT(std::time_t when);

    static constexpr bool SHOW_DEBUG_INFO = false;

  private:
    static Table& table();
    static inline std::function<void(const std::string&)> _notifier;
};

}  // namespace billiard
