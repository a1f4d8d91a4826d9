/*
 * Gives the game one shared vocabulary of codes, limits and names, fixed at compile time, and a
 * small set of values that change at run time. The run-time values live in the Table of the
 * installed ConfigTables, and the static accessors reach them through table() on each call, so
 * installing another ConfigTables swaps them all at once. The notifier is the exception: it is one
 * per process and stays when the tables change. The support tests combine both halves, checking
 * the run-time OS code first and then a compile-time list of store types. Set the OS code before
 * relying on those tests, since an absent code passes them all.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace billiard {

// Constants shared by every subsystem, plus the client's OS code and two run-time switches.
class SC {
  public:
    // What a run sets; one per ConfigTables, read from the installed one.
    struct Table {
        // Absent is a state of its own: the support tests then treat the client as not Android,
        // the same as for "2" or "0".
        std::optional<std::string> clientOsVersion;
        std::string facebookAppId;
        bool showAd = true;
        // Change it through setInThrottle, which also sends the notification; writing the field
        // directly would leave listeners unaware.
        bool inThrottle = false;
    };

    // Build, version and store.
    static constexpr const char* PC_BUILD_VER = "160423_1";
    // Compare versions part by part as numbers. As plain text "1.9" would sort after "1.24.1",
    // because '9' is greater than '2'.
    static constexpr const char* VERSION_STR = "1.24.1";
    // The store type that supportLogin and supportAdmob test. With "1" both answer true on
    // Android, since neither list holds it; a build with "12" would get false from both.
    static constexpr const char* ANDROID_STORE_TYPE = "1";
    static constexpr const char* STORE_TYPE_GOOGLE_PLAY = "1";
    static constexpr const char* STORE_TYPE_AMAZON = "2";
    static constexpr int CHAT_VER = 1;

    // Store-type lists, tested with ANDROID_STORE_TYPE on Android only.
    static constexpr std::array<const char*, 2> CAN_BUY_DIAMOND_ANDROID_STORE_TYPES{"1", "2"};
    // Keep the array size equal to the number of entries in these lists. Too many entries do not
    // compile, but too few leave null pointers at the end, and comparing a std::string with a null
    // pointer is undefined.
    static constexpr std::array<const char*, 5> WITH_OUT_TAPJOY{"11", "12", "13", "16", "17"};
    // The three deny-lists overlap without being equal, so test each feature by its own list: "11"
    // loses Tapjoy and log-in but keeps AdMob, while "16" loses only Tapjoy.
    static constexpr std::array<const char*, 3> WITH_OUT_ADMOB{"12", "13", "17"};
    static constexpr std::array<const char*, 4> DISABLE_LOGIN{"11", "12", "13", "17"};

    // Languages.
    static constexpr const char* LANG_EN = "en";
    static constexpr const char* LANG_ZH = "zh-CN";
    // Repeats the text of LANG_EN instead of referring to it, so changing the default language
    // means changing this line alone.
    static constexpr const char* LANG_DEFAULT = "en";

    static constexpr int INT_STATE_TRUE = 1;
    static constexpr int INT_STATE_FALSE = 0;
    // The same two states as text. A text flag must be compared with these and not merely tested
    // for being empty, because "0" is a non-empty string.
    static constexpr const char* STR_STATE_TRUE = "1";
    static constexpr const char* STR_STATE_FALSE = "0";

    // Game types: the first two digits of a six-digit room type.
    static constexpr uint32_t GAME_TYPE_8_BALL = 10;
    // Integer division by 10000 takes the game type from a room type: 110001 / 10000 = 11, which
    // is this mode.
    static constexpr uint32_t GAME_TYPE_TIME_MODE = 11;
    static constexpr uint32_t GAME_TYPE_TRICKSHOT = 20;
    static constexpr uint32_t GAME_TYPE_GAME_REVIEW = 30;
    // A text prefix of four digits, so compare it with the room type written as text. Such a room
    // is still 8-ball by its first two digits: 108001 / 10000 = 10.
    static constexpr const char* VS_FRIEND_ONLINE_PREFIX = "1080";
    static constexpr int VS_FIREND_ENTRY_CODE_LENGTH = 6;
    static constexpr int TRICK_TYPE_PRE_PUBLISH = 97;

    // Seat roles.
    static constexpr uint32_t PLAYER_ROLE_SELF = 0;
    static constexpr uint32_t PLAYER_ROLE_OPPONENT = 1;
    // Roles are plain values, not bits: self is 0 and opponent is 1, so OR-ing them gives 1 and
    // not this value. Compare roles with ==.
    static constexpr uint32_t PLAYER_ROLE_ALL = 2;
    static constexpr uint32_t PLAYER_ROLE_TEMP = 3;

    // Fault bits of one shot, OR-ed together.
    static constexpr uint32_t FAULT_CODE_GUAID_BALL_IN_POCKET = 1;
    static constexpr uint32_t FAULT_CODE_NONE_COLLISION_BALL = 2;
    static constexpr uint32_t FAULT_CODE_OPPONENT_BALL_IN_POCKET = 4;
    static constexpr uint32_t FAULT_CODE_WRONG_BALL_IN_POCKET = 8;
    static constexpr uint32_t FAULT_CODE_MUTLI_BALL_IN_POCKET = 16;
    static constexpr uint32_t FAULT_CODE_WRONG_FIRST_COLLISON_BALL = 32;
    static constexpr uint32_t FAULT_CODE_WRONG_8_IN_POCKET = 64;
    static constexpr uint32_t FAULT_CODE_NONE_COLLISION_LINE_WITHOUT_IN_POCKET = 128;
    // The highest bit in use. A further fault code would have to take 512, as any smaller value
    // would overlap the bits above.
    static constexpr uint32_t FAULT_CODE_NOT_HITTING_BALL_IN_TIMER = 256;

    // Game-over types.
    static constexpr int GAME_OVER_TYPE_BALL_OUT_OF_RANGE = -2;
    // Test for this value exactly. A check for "less than zero" would also catch -2, which is a
    // game-over type of its own.
    static constexpr int GAME_OVER_TYPE_NONE = -1;
    static constexpr int GAME_OVER_TYPE_ALL_CLEAR = 1;
    static constexpr int GAME_OVER_TYPE_WRONG_8_IN_POCKET = 2;
    static constexpr int GAME_OVER_TYPE_WROING_8_AND_GUIDE_IN_POCKET = 3;
    static constexpr int GAME_OVER_TYPE_THREE_FAULT = 4;
    static constexpr int GAME_OVER_TYPE_FIRST_SHOT_8BALL_IN_POCKET = 100;
    // The two states form a separate set from the types above although the numbers repeat: 2 is
    // exit here but WRONG_8_IN_POCKET as a type.
    static constexpr int GAME_OVER_STATE_RE_PLAY = 1;
    static constexpr int GAME_OVER_STATE_EXIT = 2;
    static constexpr int GAME_OVER_PENDING_TIMER = 10;

    // Result codes of remote calls.
    static constexpr int COMM_VO_SUCCESS = 0;
    static constexpr int COMM_VO_FAULT = -1;
    static constexpr int COMM_VO_NONE_SESSION = -2;
    static constexpr int COMM_VO_DUPL_LOGIN = -3;

    // Room states on the match server.
    static constexpr int ROOM_STATE_EMPTY = 0;
    static constexpr int ROOM_STATE_WAIT_USER_ENTER = 1;
    static constexpr int ROOM_STATE_WAIT_READY_TO_START = 2;
    // The numbers rise with gaps (3 and 5 are not named here), so do not step from one state to
    // the next by adding 1.
    static constexpr int ROOM_STATE_WAIT_HIT_BALL = 4;
    static constexpr int ROOM_STATE_WAIT_MOVE_FINISH = 6;
    static constexpr int ROOM_STATE_WAIT_ANOTHER_MOVE_FINISH = 7;
    static constexpr int ROOM_STATE_GAME_OVER = 8;

    // Separators of the text records.
    static constexpr const char* SPLIT_1 = ",";
    static constexpr const char* SPLIT_2 = ";";
    static constexpr const char* SPLIT_3 = "#";
    static constexpr const char* SPLIT_4 = "&";
    static constexpr const char* SPLIT_5 = "?";
    static constexpr const char* SPLIT_6 = ":";

    // Asset and file names.
    static constexpr const char* PREFIX_PROJECT = "zdv.billiard.utils.EmbedClass_";
    static constexpr const char* PREFIX_VIEW_CLASS = "view";
    static constexpr const char* PREFIX_SOUND_CLASS = "sound";
    static constexpr const char* CONFIG_XML_FILENAME = "config.xml";
    static constexpr const char* MOBILE_CONFIG_XML_FILENAME = "mobile_config.xml";
    // Prefix, language code and postfix join into one file name: "lang_" + "zh-CN" + ".xml" gives
    // "lang_zh-CN.xml". The language code therefore has to match the file's spelling, including
    // case on case-sensitive file systems.
    static constexpr const char* LANG_XML_PREFIX_FILENAME = "lang_";
    static constexpr const char* LANG_XML_POSTFIX_FILENAME = ".xml";
    static constexpr const char* DEFAULT_CHAR_SET = "iso-8859-1";
    static constexpr const char* WAIT_SPRITE_CLASSNAME = "WaitMc";
    static constexpr const char* CLASS_NAME_CLOSE_BT = "CloseBt";
    static constexpr const char* CLASS_NAME_RETURN_BT = "ReturnBt";

    // Pseudo ball numbers.
    static constexpr int REF_BALL_NUMBER = 99;
    static constexpr int STAR_BALL_NUMBER = 98;

    // Shot-scoring weights (named; the computer opponent uses its own).
    static constexpr int AI_CLOSED = 100;
    static constexpr int AI_WRONG_BALL_TYPE = 1000;
    static constexpr int AI_TMP_BALL = 30;
    static constexpr int AI_TARGET_BALL_IN_POCKET = 30;
    static constexpr int AI_TARGET_BALL_IN_POCKET_AND_CAN_HIT = 50;
    static constexpr int AI_TARGET_BALL_IN_POCKET_AND_CAN_HIT_AND_WITH_STAR = 15;
    static constexpr int AI_HIT_BALL_AT_DIRECT = 10;
    static constexpr int AI_HIT_BALL_AT_STAR = 1;

    static constexpr double GAME_MAIN_GBALL_ANGLE_RADIUS = 33.75;
    static constexpr double GAME_MAIN_GBALL_ANGLE_BIG_RADIUS = 37;

    // Account kinds (userSource).
    static constexpr int USER_SOURCE_FACEBOOK = 1;
    static constexpr int USER_SOURCE_MOBILE = 2;
    static constexpr int USER_SOURCE_EMAIL = 3;
    static constexpr int USER_SOURCE_WEIBO = 4;
    static constexpr int USER_SOURCE_QQ = 5;
    // These are prefixes of a text id and carry no range of their own: "100" matches every id that
    // begins with those three characters, whatever its length.
    static constexpr const char* USER_ID_FACEBOOK_START = "100";
    static constexpr const char* USER_ID_WEIBO_START = "400";
    static constexpr const char* USER_ID_QQ_START = "500";

    // Log-in types.
    static constexpr int MOBILE_LOGIN_TYPE_FACEBOOK_CLIENT = 1;
    // Log-in types and account kinds are different sets. They agree for 1, 4 and 5, but 2 is the
    // web view here and USER_SOURCE_MOBILE there, and 3 is the device id here and e-mail there; do
    // not pass one for the other.
    static constexpr int MOBILE_LOGIN_TYPE_FACEBOOK_WEB_VIEW = 2;
    static constexpr int MOBILE_LOGIN_TYPE_DEVICE_ID = 3;
    static constexpr int MOBILE_LOGIN_TYPE_WEIBO = 4;
    static constexpr int MOBILE_LOGIN_TYPE_QQ = 5;

    // Client operating-system codes.
    static constexpr const char* _CLIENT_TYPE_ANDROID = "1";
    static constexpr const char* _CLIENT_TYPE_IOS = "2";
    static constexpr const char* _CLIENT_TYPE_PC_WINDOWS = "0";
    static constexpr const char* _CLIENT_TYPE_PC_LINUX = "10";
    static constexpr const char* _CLIENT_TYPE_PC_MACOSX = "20";
    static constexpr const char* _CLIENT_TYPE_PC_UNKNOW = "30";

    // Times, in ms unless named otherwise.
    static constexpr int MOBILE_CONFIG_EXPIRE_TIME = 86400000;
    static constexpr int LOCAL_FILE_TIME_OUT = 10000;
    static constexpr double DEACTIVETE_SERVER_TIMER_OUT = 3000;
    // Three days: 3 * 86400000 ms.
    static constexpr double TAB_TOP_TIPS_BETWEEN = 259200000;
    static constexpr double TOP_TIPS_SHOW_TIMES = 4;
    static constexpr int MOBILE_DELAY_OPER_TIME = 100;
    static constexpr int MOBILE_DELAY_SHOW_TIME = 75;
    static constexpr int FRAME_RATE_LOW = 30;
    // Equal to FRAME_RATE_LOW at present, so code choosing between the two gets 30 either way,
    // about 33 ms a frame.
    static constexpr int FRAME_RATE_NORMAL = 30;

    static constexpr const char* FACEBOOK_DEFAULT_PAY_CURRENCY = "USD";

    // Error report types of BIG_GAME_ERROR.
    static constexpr int BIG_ERROR_TYPE_BALL_OUT_RANGE = 1;
    static constexpr int BIG_ERROR_TYPE_BALL_MOVE_TIME_OUT_NEW = 12;
    static constexpr int BIG_ERROR_TYPE_RUN_COLLISION_TIME_OUT = 101;
    static constexpr int BIG_ERROR_TYPE_BALL_POINT_TO_CLOSE = 102;

    // Upgrade dialog kinds.
    static constexpr int UPGRAGE_TYPE_HAS_NEW = 0;
    static constexpr int UPGRAGE_TYPE_VER_LOW = 1;

    // Analytics categories and actions.
    static constexpr const char* GA_CAT_IOS_PAD = "IOS_PAD";
    static constexpr const char* GA_CAT_IOS_PHONE = "IOS_PHONE";
    static constexpr const char* GA_CAT_ANDROID_PAD = "ANDROID_PAD";
    static constexpr const char* GA_CAT_ANDROID_PHONE = "ANDROID_PHONE";
    static constexpr const char* GA_ACT_ENTER_ROOM = "enterRoom";
    static constexpr const char* GA_ACT_GAME_OVER = "gameOver";
    static constexpr const char* GA_ACT_XML_ERR = "xmlErr";
    static constexpr const char* GA_ACT_RATE = "rate";
    static constexpr const char* GA_ACT_BREAK = "break";
    static constexpr const char* GA_ACT_IAP_PRODUCT_INFO_ERROR = "iapGetProductInfoError";
    // The iab and iap actions differ in one letter only and are numbered separately, so check the
    // third letter when picking one: "iabSuccess1" and "iapSuccess1" are two distinct actions.
    static constexpr const char* GA_ACT_IAB_SUCCESS_1 = "iabSuccess1";
    static constexpr const char* GA_ACT_IAB_FAULT_1 = "iabFault1";
    static constexpr const char* GA_ACT_IAP_SUCCESS_2 = "iapSuccess2";
    static constexpr const char* GA_ACT_IAP_FAULT_3 = "iapFault3";
    static constexpr const char* GA_ACT_IAB_FAULT_2 = "iabFault2";
    static constexpr const char* GA_ACT_OPEN_DIALOG = "GA_ACT_OPEN_DIALOG";
    // Ends in an underscore, unlike its neighbours, which leaves the text open for a suffix; the
    // same holds for "testPerform_".
    static constexpr const char* GA_ACT_USE_AIM_TOOLS = "GA_ACT_USE_AIM_TOOLS_";
    static constexpr const char* GA_ACT_OPEN_SHOP = "GA_ACT_OPEN_SHOP";
    static constexpr const char* GA_ACT_LOGIN_SUCCESS = "GA_ACT_LOGIN_SUCCESS";
    static constexpr const char* GA_ACT_TEST_PERFORM = "testPerform_";
    static constexpr const char* GA_ACT_ADS_BANNER_OPEN = "adBannerOpen";
    static constexpr const char* GA_ACT_ADS_BANNER_LEAVE_APP = "adBannerLeaveApp";
    static constexpr const char* GA_ACT_ADS_BANNER_LOAD_FAIL = "adBannerLoadFail";
    static constexpr const char* GA_ACT_ADS_INTERSTITIAL_OPEN = "adInterstitialOpen";
    static constexpr const char* GA_ACT_ADS_INTERSTITIAL_LEAVE_APP = "adInterstitialLeaveApp";
    static constexpr const char* GA_ACT_ADS_INTERSTITIAL_LOAD_FAIL = "adInterstitialLoadFail";
    static constexpr const char* GA_ACT_FINISH_TASK = "finishTask";
    static constexpr const char* GA_ACT_APP_UPGRDE = "upgrade";
    static constexpr const char* GA_ACT_SHOW_FLURRY_AWARD_ADS = "showFlurryAwardAds";
    static constexpr const char* GA_ACT_FAIL_SHOW_FLURRY_AWARD_ADS = "failSowFlurryAwardAds";
    static constexpr const char* GA_ACT_IAP_FAULT_1 = "iapFault1";
    static constexpr const char* GA_ACT_IAP_FAULT_2 = "iapFault2";
    static constexpr const char* GA_ACT_IAP_FAULT_4 = "iapFault4";
    static constexpr const char* GA_ACT_IAP_SUCCESS_1 = "iapSuccess1";
    static constexpr const char* GA_ACT_IAB_FAULT_3 = "iabFault3";
    static constexpr const char* GA_ACT_IAB_FAULT_4 = "iabFault4";
    static constexpr const char* GA_ACT_IAB_SUCCESS_2 = "iabSuccess2";
    static constexpr const char* GA_ACT_IAB_PRODUCT_INFO_ERROR = "iabGetProductInfoError";
    static constexpr const char* GA_ACT_SHOW_TAPJOY_WALL_FAIL = "showTapjoyWallFail";
    static constexpr const char* GA_ACT_OPEN_TAPJOY_WALL = "openTapjoyWall";
    static constexpr const char* GA_ACT_GC_SUPPORT = "gameCenterSupport";
    static constexpr const char* GA_ACT_GC_AUTH = "gameCenterAuth";
    static constexpr const char* GA_ACT_GC_SUBMIT_SCORE = "gameCenterScoreSubmit";
    static constexpr const char* GA_ACT_MSG_TIMEOUT = "connectMessageTimeOut";
    static constexpr const char* GA_ACT_MSG_CONNECT_FAULT = "connectMessageFault";
    static constexpr const char* GA_ACT_MSG_DISCONNECT_FAULT = "disConnectMessageTimeOut";

    // Local room record and leaderboard keys.
    static constexpr const char* LOCAL_RECORD_WIN = "win";
    static constexpr const char* LOCAL_RECORD_LOST = "lost";
    static constexpr const char* LOCAL_RECORD_TOTAL_PLAY_COUNT = "playCount";
    static constexpr const char* LB_TYPE_WIN_COINS = "top_win_coins";
    static constexpr const char* LB_TYPE_COINS = "top_coins";
    static constexpr const char* LB_TYPE_TIME_SPEND = "top_time_spend";
    static constexpr const char* LB_TYPE_TIME_SOCRE = "top_time_score";

    // Task target types, award types, chain kinds.
    static constexpr int T_TARGET_TYPE_NONE = -1;
    static constexpr int T_TARGET_TYPE_PLAY_MATCH = 1;
    static constexpr int T_TARGET_TYPE_WIN_MATCH = 2;
    static constexpr int T_TARGET_TYPE_COMBO_WIN_MATCH = 3;
    static constexpr int T_TARGET_TYPE_PLAY_VS_FRIEND = 4;
    static constexpr int T_TARGET_TYPE_PLAY_TIME_MODE_AND_GET_TARGET_SCORE = 5;
    static constexpr int T_TARGET_TYPE_PLAY_MATCH_WITH_AIM_TOOLS = 6;
    static constexpr int T_TARGET_TYPE_COMBO_BALL_IN_POCKED = 7;
    static constexpr int T_TARGET_TYPE_SHARE_GAME_OVER = 8;
    static constexpr int T_TARGET_TYPE_PLAY_MATCH_ONLINE = 9;
    static constexpr int T_TARGET_TYPE_WIN_MATCH_ONLINE = 10;
    static constexpr int T_TARGET_TYPE_COMBO_WIN_MATCH_ONLINE = 11;
    static constexpr int T_TARGET_TYPE_CREATE_VS_FRIEND_ROOM_AND_PLAY_ONLINE = 12;
    static constexpr int T_TARGET_TYPE_FINISH_TRICKSHOT_OR_BUY_REVIEW = 13;
    static constexpr int T_TARGET_TYPE_BUY_ANOTHER_CUE = 14;
    static constexpr int T_TARGET_TYPE_PLAY_MATCH_ONLINE_MULITLE = 15;
    static constexpr int T_AWARD_TYPE_GOLD_COIN = 2;
    // The three aim awards keep the order of the aim-tool indexes, so subtracting this value gives
    // the index: silver is 11 - 10 = 1, AIM_TOOLS_TYPE_SILVER. Keep both sets in the same order.
    static constexpr int T_AWARD_TYPE_AIM_GOLDEN = 10;
    static constexpr int T_AWARD_TYPE_AIM_SILVER = 11;
    static constexpr int T_AWARD_TYPE_AIM_BRONZE = 12;
    static constexpr int T_TYPE_NORMAL = 1;
    static constexpr int T_TYPE_DAILY = 2;
    static constexpr int T_START_LOCAL_ID = 1;
    // Normal and daily ids both start at 1, so an id alone does not identify a task; it has to be
    // read together with T_TYPE_NORMAL or T_TYPE_DAILY.
    static constexpr int T_START_LOCAL_DAILY_ID = 1;

    // Adverts.
    static constexpr int ADS_TYPE_NONE = 0;
    static constexpr int ADS_TYPE_ADMOB = 1;
    static constexpr int ADS_TYPE_FLURRY = 2;
    static constexpr int BANNER_AD_TYPE_NONE = 0;
    static constexpr int BANNER_AD_TYPE_ADMOB = 1;
    // Banner types are not the advert types above: 0 and 1 agree, but 2 is iAd here and Flurry
    // there.
    static constexpr int BANNER_AD_TYPE_IAD = 2;

    // Aim tools: index into a player's aim-tool counts.
    static constexpr int AIM_TOOLS_TYPE_GOLDEN = 0;
    static constexpr int AIM_TOOLS_TYPE_SILVER = 1;
    static constexpr int AIM_TOOLS_TYPE_BRONZE = 2;

    // Shop item types (1 and 2 also serve as money types).
    static constexpr const char* IAP_TYPE_CONSUMABLE = "1";
    static constexpr int SHOP_ITEM_TYPE_DIAMOND = 1;
    static constexpr int SHOP_ITEM_TYPE_GOLDEN_COIN = 2;
    static constexpr int SHOP_ITEM_TYPE_SILVER_COIN = 3;
    // The aim tools sit at 4, 5 and 6 in index order, so item type minus 4 is the aim-tool index:
    // bronze is 6 - 4 = 2. Inserting an item type between them would break that match.
    static constexpr int SHOP_ITEM_TYPE_G_AIM_TOOLS = 4;
    static constexpr int SHOP_ITEM_TYPE_S_AIM_TOOLS = 5;
    static constexpr int SHOP_ITEM_TYPE_B_AIM_TOOLS = 6;
    static constexpr int SHOP_ITEM_TYPE_CUE = 7;
    static constexpr int SHOP_ITEM_TYPE_FIX_CUE = 8;
    static constexpr int SHOP_ITEM_HEART = 9;

    // Control operations, counted per game in this order.
    static constexpr int OPEY_TYPE_SIDE_HIT = 0;
    static constexpr int OPEY_TYPE_TAB_HIT = 1;
    static constexpr int OPEY_TYPE_SIDE_RING = 2;
    static constexpr int OPEY_TYPE_TAB_CUE = 3;
    static constexpr int OPEY_TYPE_TAB_RING = 4;
    static constexpr int OPEY_TYPE_TAB_MICRO_OPER = 5;
    static constexpr int OPEY_TYPE_SIDE_ARROW = 6;
    static constexpr int OPEY_TYPE_SIDE_ANGLE = 7;
    static constexpr int OPEY_TYPE_STATE_ANGLE = 8;
    static constexpr int OPEY_TYPE_KEY_ANGLE = 9;
    static constexpr int OPEY_TYPE_KEY_VELO = 10;
    static constexpr int OPEY_TYPE_MOUSE_DOWN_ANGLE = 11;
    static constexpr int OPEY_TYPE_CHANGE_MOBILE_OPER_MODE = 12;
    static constexpr int OPEY_TYPE_TAB_SECOND_HIT = 13;

    // Sync record types.
    static constexpr int SYNC_TYPE_PLAY_TIME_MODE_1 = 101;
    static constexpr int SYNC_TYPE_PLAY_VS_FRIEND_1 = 111;
    static constexpr int SYNC_TYPE_PLAY_VS_ROBOT_1 = 121;
    static constexpr int SYNC_TYPE_PLAY_VS_ROBOT_2 = 122;
    static constexpr int SYNC_TYPE_PLAY_UNLIMITED_1 = 131;
    static constexpr int SYNC_TYPE_PLAY_UNLIMITED_2 = 132;
    static constexpr int SYNC_TYPE_PLAY_LOCAL_GAME_LEFT = 141;
    static constexpr int SYNC_TYPE_POST_GIVE_UP_LOCAL_GAME = 151;
    static constexpr int SYNC_TYPE_POST_GIVE_UP_LOCAL_MULTIP_GAME = 152;
    static constexpr int SYNC_TYPE_POST_TIME_MODE_GAME_RECORD = 201;
    static constexpr int SYNC_TYPE_POST_VS_FRIEND_GAME_RECORD = 211;
    static constexpr int SYNC_TYPE_POST_VS_ROBOT_GAME_RECORD = 221;
    static constexpr int SYNC_TYPE_POST_UNLIMITED_GAME_RECORD = 231;
    static constexpr int SYNC_TYPE_UPDATE_LOCAL_NORMAL_TASK = 301;
    static constexpr int SYNC_TYPE_UPDATE_LOCAL_DAILY_TASK = 302;
    // The base value of the feed family; the three specific feeds follow as 401 to 403.
    static constexpr int SYNC_TYPE_POST_FEED = 400;
    static constexpr int SYNC_TYPE_POST_FEED_TIME_MODE = 401;
    static constexpr int SYNC_TYPE_POST_FEED_GAME_OVER = 402;
    static constexpr int SYNC_TYPE_POST_FEED_MULTIPLE = 403;
    static constexpr int SYNC_TYPE_TRICK_ADD = 501;
    static constexpr int SYNC_TYPE_TRICK_UPDATE = 502;
    static constexpr int SYNC_TYPE_TRICK_PUBLISH = 503;
    static constexpr int SYNC_TYPE_TRICK_FINISH_TRICKSHOT = 504;
    static constexpr int SYNC_TYPE_TRICK_RATE_TRICKSHOT = 505;
    static constexpr int SYNC_TYPE_TRICK_USE_AIM_TOOL = 506;
    static constexpr int SYNC_TYPE_TRICK_AT_OVER_USE_AIM_TOOL = 507;
    static constexpr int SYNC_TYPE_TRICK_DEL = 511;
    static constexpr int SYNC_TYPE_TRICK_SAVE_IN_GAME = 521;
    static constexpr int SYNC_TYPE_TRICK_PUBLISH_IN_GAME = 522;
    static constexpr int SYNC_TYPE_CUE_USE = 602;
    static constexpr int SYNC_TYPE_CUE_FIX_IN_AUTO = 603;
    static constexpr int SYNC_TYPE_CUE_SET_AUTO_FIX = 605;
    static constexpr int SYNC_TYPE_CUE_SET_SELECTED = 606;
    static constexpr int SYNC_TYPE_ADD_MY_GAME_REVIEW = 703;
    // Repeats the values of the four SYNC_TYPE_CUE constants above as literals. Changing one of
    // those, or adding a cue type that belongs in this check, means editing this list and its size
    // as well.
    static constexpr std::array<int, 4> CUE_CHEKC_SYNC_TYPES{602, 603, 605, 606};

    // Trick shots.
    static constexpr int TRICK_TYPE_ONE_BALL = 1;
    static constexpr int TRICK_TYPE_ALL_BALLS = 2;
    static constexpr int TRICK_TYPE_NUMBER_BALLS = 3;
    // Trick type, guide type and shot type each count from 1, so the same number means three
    // things: 2 is all balls, a locked guide or a target shot. Always keep the value with its
    // kind.
    static constexpr int TRICK_GUIDE_FREE = 1;
    static constexpr int TRICK_GUIDE_LOCK = 2;
    static constexpr int TRICK_GUIDE_KITCHEN = 3;
    static constexpr int TRICK_SHOT_ANY = 1;
    static constexpr int TRICK_SHOT_TARGET = 2;
    static constexpr int TRICK_SHOT_YELLOW = 3;
    static constexpr const char* TRICK_OPTION_NAME_GUIDE_TYPE = "gb";
    static constexpr const char* TRICK_OPTION_NAME_SHOT_TYPE = "st";
    static constexpr const char* TRICK_OPTION_NAME_SHOT_IN_ORDER = "sio";
    static constexpr const char* TRICK_OPTION_NAME_POT_IN_ORDER = "pio";
    static constexpr const char* TRICK_OPTION_NAME_YELLOW_BALL_NOT_MOVE = "ynm";
    static constexpr const char* TRICK_OPTION_NAME_OLD_GUIDE_LOCK = "lockGuideball";
    // Holds the same text as TRICK_OPTION_NAME_OLD_GUIDE_LOCK, so both names reach the same
    // option; changing one alone would split them.
    static constexpr const char* TRICK_OPTION_LOCK_GUIDEBALL = "lockGuideball";
    static constexpr int TRICK_MAX_SHOTS = 15;
    static constexpr int TRICK_MAX_BALLS = 15;
    static constexpr int TRICK_MAX_TITLE_LENGTH = 26;
    static constexpr int TRICK_STATE_EDIT = 0;
    static constexpr int TRICK_STATE_PUBLISHED = 1;
    static constexpr int TRICK_STATE_PRE_PUBLISHED = 2;
    static constexpr int TRICK_STATE_PLAYED = 4;
    // The in-game states are the ordinary ones plus 100: edit 0 becomes 100, published 1 becomes
    // 101 and pre-published 2 becomes 102. TRICK_STATE_PLAYED has no in-game form.
    static constexpr int TRICK_STATE_IN_GAME_EDIT = 100;
    static constexpr int TRICK_STATE_IN_GAME_PUBLISHED = 101;
    static constexpr int TRICK_STATE_IN_GAME_PRE_PUBLISHED = 102;
    static constexpr const char* ROLE_TRICK_EDITOR = "trickEditor";
    static constexpr int EDITOR_STATE_REVIEWED = 2;
    // The editor's numbering differs from the trick's: published is 3 here but 1 in
    // TRICK_STATE_PUBLISHED, and 2 is reviewed here but pre-published there. Convert by name, not
    // by value.
    static constexpr int EDITOR_STATE_PUBLISHED = 3;
    static constexpr int TRACK_RANK_TYPE_PRE_PUBLISH = 0;
    static constexpr int TRACK_RANK_TYPE_PUBLISH_AT_DOWN = 1;
    static constexpr int TRACK_RANK_TYPE_RATE_DOWN = 2;
    static constexpr int TRACK_RANK_TYPE_HARD_UP = 3;

    // Match connection.
    static constexpr int SOCKET_RECONNECT_LIMIT_START_GAME = 2;
    static constexpr int SOCKET_RECONNECT_LIMIT_GAME_OVER = 2;
    static constexpr int ONLINE_MIN_DIRECT_HIT_COUNT_DOWN = 7;

    // Cues.
    static constexpr const char* CUE_DEFAULT_ID = "cue0";
    static constexpr const char* CUE_WATCH_REVIEW_ID = "cue1003";
    static constexpr const char* CUE_PIC_POSTFIX = ".png";
    // Ends with a slash, so a file name is appended directly: with CUE_DEFAULT_ID and the postfix
    // it gives "cue_pics2/cue0.png".
    static constexpr const char* CUE_PIC_SAVE_PATH = "cue_pics2/";
    static constexpr int CUE_PIC_WIDTH = 64;
    static constexpr int CUE_PIC_HEIGHT = 512;
    // Minus half of CUE_PIC_WIDTH (64 / 2 = 32), which centres the picture across its origin. A
    // new width needs a new offset here.
    static constexpr int CUE_PIC_X = -32;
    static constexpr int CUE_PIC_Y = -11;
    static constexpr int CUE_DEFAULT_MAX_POW = 100;
    static constexpr int CUE_VAL_POW_PER = 5;
    static constexpr double CUE_VAL_SPIN_PER = 0.1;
    // Ten steps of CUE_VAL_POW_PER lead from the default to this limit: 100 + 10 * 5 = 150.
    // Changing one of the three values changes the number of steps.
    static constexpr int CUE_MAX_POW = 150;
    static constexpr int CUE_MAX_SPIN = 10;

    // Controls.
    static constexpr double KEY_VELO_STEP = 0.5;
    // 0.1 has no exact binary form, so adding it ten times gives slightly less than 1. Compare
    // such a sum with a tolerance, or count the steps; KEY_VELO_STEP, 0.5, is exact.
    static constexpr double KEY_SPIN_STEP = 0.1;
    static constexpr int DEFAULT_POW = 30;
    static constexpr uint32_t AIM_BASE_LENGHT = 3;

    // Ball groups: legal targets by the shooter's group.
    static constexpr std::array<int, 7> BALL_NUMBERS_SOLO{1, 2, 3, 4, 5, 6, 7};
    static constexpr std::array<int, 7> BALL_NUMBERS_HALF{9, 10, 11, 12, 13, 14, 15};
    static constexpr std::array<int, 1> BALL_NUMBERS_8{8};
    // The solo and half groups joined, 7 + 7 = 14 numbers with 8 left out. Keep it in step with
    // those two lists, or a ball would be legal in one list and missing from the other.
    static constexpr std::array<int, 14> BALL_NUMBERS_ALL_EXCEPT_8{1, 2,  3,  4,  5,  6,  7,
                                                                   9, 10, 11, 12, 13, 14, 15};

    // The client's OS code; absent until the entry object sets it.
    static const std::optional<std::string>& CLIENT_OS_VERSION() { return table().clientOsVersion; }
    // Passing std::nullopt makes the code absent again, after which the client no longer counts as
    // Android.
    static void setCLIENT_OS_VERSION(std::optional<std::string> value);

    // The social network's application id is a deployment value, set at start from the
    // deployment's settings; empty until then.
    static const std::string& FACEBOOK_APP_ID() { return table().facebookAppId; }
    // Writes to the table installed at the moment of the call. A value set before a new
    // ConfigTables is made stays in the earlier table, and the new one starts with an empty id.
    static void setFACEBOOK_APP_ID(std::string value) { table().facebookAppId = std::move(value); }

    // False only on Android when the list names this build's store type.
    static bool supportLogin();
    static bool supportAdmob();
    // The same tests for any store type (what a build of that store type would answer).
    static bool supportLoginFor(const std::string& storeType);
    // These take the store type as an argument but still read the client's OS code, so "12" gives
    // false on Android and true elsewhere.
    static bool supportAdmobFor(const std::string& storeType);
    static bool supportTapjoyFor(const std::string& storeType);
    // An unlisted store type is refused on Android, the opposite of the three tests above, which
    // accept it. A new store type that sells diamonds must therefore be added to the list.
    static bool canBuyDiamondFor(const std::string& storeType);

    static bool showAd() { return table().showAd; }
    static void setShowAd(bool value) { table().showAd = value; }
    static bool inThrottle() { return table().inThrottle; }
    // Sets the frame-rate throttle flag and sends "THROTTLE_CHANGE" (no body).
    static void setInThrottle(bool flag);
    // The facade installs how the constants send a notification; until then sends are lost.
    static void setNotifier(std::function<void(const std::string&)> notifier) {
        // Replaces the previous notifier, and an empty function switches sending off. What the
        // function captures by reference must live until it is replaced.
        _notifier = std::move(notifier);
    }

  private:
    // Defined beside ConfigTables, whose header includes this one. Do not keep the returned
    // reference, because it belongs to the installed ConfigTables and ends with it.
    static Table& table();
    // Starts empty, and calling an empty std::function throws, so it has to be tested before each
    // call.
    static inline std::function<void(const std::string&)> _notifier;
};

}  // namespace billiard
