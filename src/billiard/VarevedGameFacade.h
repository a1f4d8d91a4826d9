#pragma once

#include <any>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "platform/mvc/Facade.h"

namespace billiard {

// The application's one facade: registries, sends, and the names of every notification.
// The value of a constant is what counts: two constants with one value are one notification
// (KEEP_AMF_ALIVE is START_SHOW_OPPO_COUNT_DOWN), and some values differ from their names
// (UPDATE_XML is "UPADTE_XML"), so always send and listen through the constants.
class VarevedGameFacade : public platform::mvc::Facade {
  public:
    // The one facade, created on first use and kept for the run; callable before start-up.
    static VarevedGameFacade& getInstance();

    // Start-up and debugging
    static constexpr const char* STARTUP = "startup";
    static constexpr const char* DEBUG_SHOW_DEBUG_BALL = "DEBUG_SHOW_DEBUG_BALL";
    static constexpr const char* BITMAP_TEST = "bitmap_test";

    // Turns, shots, table and match entry
    static constexpr const char* BEGIN_HITTING_BALL = "begin_hitting_ball";
    static constexpr const char* START_HITTING_BALL = "START_HITTING_BALL";
    static constexpr const char* HITTING_BALL = "hitting_ball";
    static constexpr const char* BALL_MOVED_FINISH = "ball_moved_finish";
    static constexpr const char* RESET_GUIDE_ANGLE_AND_POW = "RESET_GUIDE_ANGLE_AND_POW";
    static constexpr const char* UPDATE_GUIDE_ANGLE = "update_guide_angle";
    static constexpr const char* SHOW_IN_POCKET_BALL = "SHOW_IN_POCKET_BALL";
    static constexpr const char* SET_GAME_POINT = "SET_GAME_POINT";
    static constexpr const char* INIT_8_BALL_GAME_BALLS = "INIT_8_BALL_GAME_BALLS";
    static constexpr const char* ROUND_OVER = "round_over";
    static constexpr const char* BALL_IN_POCKET = "ball_in_pocket";
    static constexpr const char* CHANGE_SCENE = "CHANGE_SCENE";
    static constexpr const char* ENTER_GAME_BY_TYPE = "ENTER_GAME_BY_TYPE";
    static constexpr const char* START_PLAY_GAME = "START_PLAY_GAME";
    static constexpr const char* UPDATE_CUE_VELOCITY_WITH_POSITION = "UPDATE_CUE_VELOCITY_WITH_POSITION";
    static constexpr const char* UPDATE_CUE_POWER_AND_VIEW = "UPDATE_CUE_POWER_AND_VIEW";
    static constexpr const char* INIT_SEAT_1_DATA = "INIT_SEAT_1_DATA";
    static constexpr const char* INIT_SEAT_2_DATA = "INIT_SEAT_2_DATA";
    static constexpr const char* HITTING_BALL_STOP_WAVE = "HITTING_BALL_STOP_WAVE";
    static constexpr const char* UPDATE_CUE_ROTATION_BY_OPPONENT = "UPDATE_CUE_ANGLE_BY_OPPONENT";
    static constexpr const char* UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW = "UPDATE_CUE_ANGLE_BY_OPPONENT_SLOW";
    static constexpr const char* UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL =
        "UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL";
    static constexpr const char* UPDATE_CUE_ANGLE_BY_RANDOM = "UPDATE_CUE_ANGLE_BY_RANDOM";
    static constexpr const char* NEXT_ROUND = "NEXT_ROUND";
    static constexpr const char* CHANGE_PLAYER_TWEEN = "CHANGE_PLAY_TWEEN";
    static constexpr const char* UPDATE_FAULT = "UPDATE_FAULT";
    static constexpr const char* UPDATE_GUIDE_BALL_MOVE_POSITION = "UPDATE_GUIDE_BALL_MOVE_POSITION";

    // Dialogs
    static constexpr const char* SHOW_DIALOG = "SHOW_DIALOG";
    static constexpr const char* UNSHOW_DIALOG = "UNSHOW_DIALOG";
    static constexpr const char* UNSHOW_ALL_DIALOG = "UNSHOW_ALL_DIALOG";

    // Shot playback, tips and cue controls
    static constexpr const char* END_HITTING_BALL_AS_TIME_OUT = "END_HITTING_BALL_AS_TIME_OUT";
    static constexpr const char* SHOW_DEBUG_INFO = "SHOW_DEBUG_INFO";
    static constexpr const char* UPDATE_DAILY_AWARD_CHECK = "UPDATE_DAILY_AWARD_CHECK";
    static constexpr const char* SHOW_NOTIFY = "SHOW_NOTIFY";
    static constexpr const char* UPDATE_CUE_POWER_WITH_TWEEN = "UPDATE_CUE_POW_SHOW_WITH_TWEEN";
    static constexpr const char* SET_HIT_BALL_VO = "SET_HIT_BALL_VO";
    static constexpr const char* START_HITTING_BALL_WITH_VO = "START_HITTING_BALL_WITH_VO";
    static constexpr const char* HIDE_COUNT_DOWN = "HIDE_COUNT_DOWN";
    static constexpr const char* UPDATE_LOADING_PRECENT = "UPDATE_LOADING_PRECENT";
    static constexpr const char* TIPS_READY = "TIPS_READY";
    static constexpr const char* SHOW_TOP_TIPS = "SHOW_TOP_TIPS";
    static constexpr const char* SHOW_TABLE_TIPS = "SHOW_TABLE_TIPS";
    static constexpr const char* CUE_MOVE_TO_TABLE_COMPLETE = "CUE_MOVE_TO_TABLE_COMPLETE";
    static constexpr const char* ADD_HIT_BALL_EVENT = "ADD_HIT_BALL_EVENT";
    static constexpr const char* REMOVE_HIT_BALL_EVENT = "REMOVE_HIT_BALL_EVENT";
    static constexpr const char* CHANGE_PC_CTR_MODE = "CHANGE_PC_CTR_MODE";
    static constexpr const char* SET_CUE_CTR_VIEW_STATE = "SET_CUE_CTR_VIEW_STATE";
    static constexpr const char* UPDATE_GUIDE_ANDLE_BY_MOVE = "UPDATE_GUIDE_ANDLE_BY_MOVE";

    // Server results, game end and currencies
    static constexpr const char* COMM_VO_FAIL = "COMM_VO_FAIL";
    static constexpr const char* GAME_OVER = "GAME_OVER";
    static constexpr const char* RESUME_GAME = "RESUME_GAME";
    static constexpr const char* UPDATE_SELF_COIN = "UPDATE_SELF_COIN";
    static constexpr const char* UPDATE_SELF_DIAMONDS = "UPDATE_SELF_DIAMONDS";
    static constexpr const char* UPDATE_OPPONENT_COIN = "UPDATE_OPPONENT_COIN";
    static constexpr const char* SHOW_COUNT_DOWN = "SHOW_COUNT_DOWN";

    // Log-in, web view, adverts and application state
    static constexpr const char* M_FACEBOOK_LOGIN = "M_FACEBOOK_LOGIN";
    static constexpr const char* M_SHOW_WEB_VIEW = "M_SHOW_WEB_VIEW";
    static constexpr const char* M_UNSHOW_WEB_VIEW = "M_UNSHOW_WEB_VIEW";
    static constexpr const char* LOGIN_SUCCESS = "LOGIN_SUCCESS";
    static constexpr const char* UPDATE_SELF_INFO = "UPDATE_SELF_INFO";
    static constexpr const char* START_INVITE_FRIEND = "START_INVITE_FRIEND";
    static constexpr const char* SHOW_BANNER_AD = "SHOW_BANNER_AD";
    static constexpr const char* HIDE_BANNER_AD = "HIDE_BANNER_AD";
    static constexpr const char* APP_READY = "APP_READY";
    static constexpr const char* LOGOUT_SUCCESS = "LOGOUT_SUCCESS";
    static constexpr const char* UPDATE_OPPONENT_INFO = "UPDATE_OPPONENT_INFO";
    static constexpr const char* SHOW_DEBUG_IMG = "SHOW_DEBUG_IMG";
    static constexpr const char* KEEP_DEVICE_WAKE_UP = "KEEP_DEVICE_WAKE_UP";

    // Errors, analytics, lifecycle and host page
    static constexpr const char* BIG_GAME_ERROR = "BIG_GAME_ERROR";
    static constexpr const char* TRACKER_PAGE = "TRACKER_PAGE";
    static constexpr const char* TRACKER_ACTION = "TRACKER_ACTION";
    static constexpr const char* SHOW_UPGRADE_DIALOG = "SHOW_UPGRADE_DIALOG";
    static constexpr const char* OPEN_TO_LOCATION = "OPEN_TO_LOCATION";
    static constexpr const char* APP_ACTIVATE = "APP_ACTIVATE";
    static constexpr const char* APP_DEACTIVATE = "APP_DEACTIVATE";
    static constexpr const char* CALL_HOST_PAGE = "CALL_HOST_PAGE";
    static constexpr const char* SET_CUE_CTR_VISIBLE = "SET_CUE_CTR_VISIBLE";
    static constexpr const char* SHOW_HELP_DIALOG = "SHOW_HELP_DIALOG";

    // Configuration, purchases, shop, log-in and offer walls
    static constexpr const char* UPDATE_XML = "UPADTE_XML";
    static constexpr const char* CHECK_LOCAL_GAME_DATA = "CHECK_LOCAL_GAME_DATA";
    static constexpr const char* UPDATE_AIM_TOOLS_VIEW = "UPDATE_AIM_TOOLS_VIEW";
    static constexpr const char* START_IAP_PURCHASE = "START_IAP_PURCHASE";
    static constexpr const char* IAP_PURCHASE_FINISH = "IAP_PURCHASE_FINISH";
    static constexpr const char* BUY_SHOP_ITEM = "BUY_SHOP_ITEM";
    static constexpr const char* BUY_SHOP_ITEM_FINISH = "BUY_SHOP_ITEM_FINISH";
    static constexpr const char* CANVAS_WEB_LOGIN = "CANVAS_WEB_LOGIN";
    static constexpr const char* MOBILE_LOGIN = "MOBILE_LOGIN";
    static constexpr const char* SWITCH_PLAY_ROOM = "SWITCH_PLAY_ROOM";
    static constexpr const char* OPEN_SHOP = "OPEN_SHOP";
    static constexpr const char* LOGIN_FAIL = "LOGIN_FAIL";
    static constexpr const char* NETWORK_CHANGE = "NETWORK_CHANGE";
    static constexpr const char* CHOICE_LOGIN_CANCEL = "CHOICE_LOGIN_CANCEL";
    static constexpr const char* START_MERGE_USER = "START_MERGE_USER";
    static constexpr const char* SHOW_OFFERWALL_TAPJOY = "SHOW_OFFERWALL_TAPJOY";
    static constexpr const char* SHOW_OFFERWALL_FLURRY = "SHOW_OFFERWALL_FLURRY";
    static constexpr const char* SHOWED_OFFERWALL = "SHOWED_FLURRY_AWARD_ADS";
    static constexpr const char* GET_OFFERWALL_AWARD = "GET_OFFERWALL_AWARD";

    // Aim tools, time mode, feeds and the multiple mode
    static constexpr const char* USE_AIM_TOOLS = "USE_AIM_TOOLS";
    static constexpr const char* SET_TABLETIPS_CTR = "SET_TABLETIPS_CTR";
    static constexpr const char* UPDATE_TIMEMODE_TIME = "UPDATE_TIMEMODE_TIME";
    static constexpr const char* UPDATE_TIMEMODE_MULTIPLE = "UPDATE_TIMEMODE_MULTIPLE";
    static constexpr const char* UPDATE_TIMEMODE_SCOER = "UPDATE_TIMEMODE_SCOER";
    static constexpr const char* UPDATE_TIMEMODE_COMBO = "UPDATE_TIMEMODE_COMBO";
    static constexpr const char* UPDATE_TIMEMODE_GUIDE_BALL_IN_POCKET =
        "UPDATE_TIMEMODE_GUIDE_BALL_IN_POCKET";
    static constexpr const char* UPDATE_TIMEMODE_TARGET_BALL_IN_POCKET =
        "UPDATE_TIMEMODE_TARGET_BALL_IN_POCKET";
    static constexpr const char* START_TIMEMODE_GAME = "START_TIMEMODE_GAME";
    static constexpr const char* IN_POCKET_FINISHED = "IN_POCKET_FINISHED";
    static constexpr const char* RESET_ALL_BALL_AT_TIMEMODE = "RESET_ALL_BALL_AT_TIMEMODE";
    static constexpr const char* TIMEMODE_PAUSE = "TIMEMODE_PAUSE";
    static constexpr const char* TIMEMODE_RESUME = "TIMEMODE_RESUME";
    static constexpr const char* SHOW_BREAK_DIALOG = "SHOW_BREAK_DIALOG";
    static constexpr const char* FEED_START_SHOW = "FEED_START_SHOW";
    static constexpr const char* FEED_CALL_BACK = "FEED_CALL_BACK";
    static constexpr const char* FEED_FINISH_SHOW = "FEED_FINISH_SHOW";
    static constexpr const char* LOGIN_CANCEL = "LOGIN_CANCEL";
    static constexpr const char* UPDATE_MULIPLE_VAL = "UPDATE_MULIPLE_VAL";

    // Game-centre scores
    static constexpr const char* GC_SET_LOCAL_USERNAME_BY_GAME_CENTER = "SET_LOCAL_USERNAME_BY_GAME_CENTER";
    static constexpr const char* GC_SUBMIT_SCORE_TIME_SCORE = "GC_SUBMIT_SCORE_TIME_SCORE";
    static constexpr const char* GC_SUBMIT_SCORE_TIME_TIME = "GC_SUBMIT_SCORE_TIME_TIME";
    static constexpr const char* GC_SUBMIT_SCORE_WIN_COINS = "GC_SUBMIT_SCORE_WIN_COINS";
    static constexpr const char* GC_SUBMIT_SCORE_TOTAL_COINS = "GC_SUBMIT_SCORE_TOTAL_COINS";
    static constexpr const char* GC_SHOW_LEADERBOARD = "GC_SHOW_LEADERBOARD";

    // Online rooms and web-edition payment
    static constexpr const char* ENTER_ONLINE_ROOM = "ENTER_ONLINE_ROOM";
    static constexpr const char* FACEBOOK_BUY_START = "FACEBOOK_BUY_START";
    static constexpr const char* FACEBOOK_BUY_FAULT = "FACEBOOK_BUY_FAULT";
    static constexpr const char* FACEBOOK_BUY_SUCCESS = "FACEBOOK_BUY_SUCCESS";
    static constexpr const char* TRIALPAY_WALL_SHOW = "TRIALPAY_WALL_SHOW";
    static constexpr const char* TRIALPAY_WALL_SUCCESS = "TRIALPAY_WALL_SUCCESS";
    static constexpr const char* TRIALPAY_WALL_COLLECT = "TRIALPAY_WALL_COLLECT";
    static constexpr const char* TRIALPAY_WALL_FAULT = "TRIALPAY_WALL_FAULT";
    static constexpr const char* GOTO_FACEBOOK = "GOTO_FACEBOOK";

    // Friend rooms, dialogs and the way back to the lobby
    static constexpr const char* CREATE_VS_FRIEND_ROOM = "CREATE_VS_FRIEND_ROOM";
    static constexpr const char* JOIN_VS_FRIEND_ROOM = "JOIN_VS_FRIEND_ROOM";
    static constexpr const char* QUIT_VS_FRIEND_ROOM = "QUIT_VS_FRIEND_ROOM";
    static constexpr const char* START_GAME_JOIN_VS_FRIEND_ROOM = "START_GAME_JOIN_VS_FRIEND_ROOM";
    static constexpr const char* SHOW_DIALOG_WAIT_MC = "SHOW_DIALOG_WAIT_MC";
    static constexpr const char* HIDE_DIALOG_WAIT_MC = "HIDE_DIALOG_WAIT_MC";
    static constexpr const char* REPLAY_GAME = "REPLAY_GAME";
    static constexpr const char* CLOSE_GAME_OVER_DIALOG = "CLOSE_GAME_OVER_DIALOG";
    static constexpr const char* CLOSE_ALL_DIALOG_AND_RETURN_LOBBY = "CLOSE_ALL_DIALOG_AND_RETURN_LOBBY";

    // Web-view log-in, links, sharing and room results
    static constexpr const char* START_FACEBOOK_LOGIN_BY_WEBVIEW = "START_FACEBOOK_LOGIN_BY_WEBVIEW";
    static constexpr const char* START_FACEBOOK_LOGOUT_BY_WEBVIEW = "START_FACEBOOK_LOGOUT_BY_WEBVIEW";
    static constexpr const char* START_FACEBOOK_INVITE_BY_WEBVIEW = "START_FACEBOOK_INVITE_BY_WEBVIEW";
    static constexpr const char* SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK =
        "SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK";
    static constexpr const char* OPEN_APP_BY_OTHER_APP = "OPEN_APP_BY_OTHER_APP";
    static constexpr const char* START_ANDROID_SHARE = "START_ANDROID_SHARE";
    static constexpr const char* SUCCESS_OF_ENTER_ONLINE_ROOM = "SUCCESS_OF_ENTER_ONLINE_ROOM";
    static constexpr const char* FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM =
        "FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM";
    static constexpr const char* FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM = "FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM";
    static constexpr const char* START_WEIBO_LOGIN = "START_WEIBO_LOGIN";
    static constexpr const char* MOBILE_LOGOUT = "MOBILE_LOGOUT";
    static constexpr const char* SHOW_MOBILE_LOGIN_DIALOG = "SHOW_MOBILE_LOGIN_DIALOG";

    // Trick shots, table set-up and the sync replies
    static constexpr const char* START_EDIT_TRICK = "START_EDIT_TRICK";
    static constexpr const char* INIT_TABLE_BALLS = "INIT_TABLE_BALLS";
    static constexpr const char* RENDER_TABLE_BALLS_FORCE = "RENDER_TABLE_BALLS_FORCE";
    static constexpr const char* TRICK_START_EDIT = "TRICK_START_EDIT";
    static constexpr const char* TRICK_END_EDIT = "TRICK_END_EDIT";
    static constexpr const char* TRICK_CHANGE_BALL = "TRICK_CHANGE_BALL";
    static constexpr const char* TRICK_START_TEST = "TRICK_START_TEST";
    static constexpr const char* TRICK_START_REEDIT = "TRICK_START_REEDIT";
    static constexpr const char* CLEAR_TABLE = "CLEAR_TABLE";
    static constexpr const char* TRICK_START_PLAY = "TRICK_START_PLAY";
    static constexpr const char* TRICK_SET_GUIDE_BALL_CROSS_VISIBLE = "TRICK_SET_GUIDE_BALL_CROSS_VISIBLE";
    static constexpr const char* MOVE_GUIDE_BALL_END = "MOVE_GUIDE_BALL_END";
    static constexpr const char* TRICK_MOVE_BALL_END = "TRICK_MOVE_BALL_END";
    static constexpr const char* TRICK_UPDATE_LEFT_SHOT_COUNT = "TRICK_UPDATE_LEFT_SHOT_COUNT";
    static constexpr const char* TRICK_GAME_OVER = "TRICK_GAME_OVER";
    static constexpr const char* IOS_GAME_CENTER_AUTH = "IOS_GAME_CENTER_AUTH";
    static constexpr const char* LOGIN_VO_SUCCESS = "LOGIN_VO_SUCCESS";
    static constexpr const char* LOBBY_UPDATE_TRICK_ROOM_INFO = "LOBBY_UPDATE_TRICK_ROOM_INFO";
    static constexpr const char* TRICK_SHOW_START_CREATE_DIALOG = "TRICK_SHOW_START_CREATE_DIALOG";
    static constexpr const char* TRICK_SAVE_CURR_EDIT = "TRICK_SAVE_CURR_EDIT";
    static constexpr const char* TRICK_SAVE_CURR_EDIT_AND_QUIT = "TRICK_SAVE_CURR_EDIT_AND_QUIT";
    static constexpr const char* TRICK_QUIT_CURR_EDIT = "TRICK_QUIT_CURR_EDIT";
    static constexpr const char* SYNC_DATAS_SUCCESS = "SYNC_DATAS_SUCCESS";
    static constexpr const char* SYNC_DATAS_FAULT = "SYNC_DATAS_FAULT";
    static constexpr const char* SAVE_HITTING_VO = "SAVE_HITTING_VO";
    static constexpr const char* TRICK_START_EDIT_TEST = "TRICK_START_EDIT_TEST";
    static constexpr const char* TRICK_QUIT_PLAY = "TRICK_QUIT_PLAY";
    static constexpr const char* TRICK_GET_BALL_STR = "TRICK_GET_BALL_STR";
    static constexpr const char* TRICK_FAIL_GET_BALL_STR = "TRICK_FAIL_GET_BALL_STR";
    static constexpr const char* TRICK_EDIT_UPDATE_TITLE = "TRICK_EDIT_UPDATE_TITLE";
    static constexpr const char* TRICK_SHARE_INFO = "TRICK_SHARE_INFO";
    static constexpr const char* TRICK_WATCH_REVIEW = "TRICK_WATCH_REVIEW";
    static constexpr const char* TRICK_START_WATCH_REVIEW = "TRICK_START_WATCH_REVIEW";

    // Match connection, back key, adverts and connectivity
    static constexpr const char* SOCKET_DISCONNECT = "SOCKET_DISCONNECT";
    static constexpr const char* SOCKET_CONNECT_ERR = "SOCKET_CONNECT_ERR";
    static constexpr const char* ENTER_ONLINE_ROOM_FAULT = "ENTER_ONLINE_ROOM_FAULT";
    static constexpr const char* START_ONLINE_GAME = "START_ONLINE_GAME";
    static constexpr const char* RE_ENTER_ONLINE_ROOM = "RE_ENTER_ONLINE_ROOM";
    static constexpr const char* SHOW_SYNC_INFO_AT_START_GAME_DIALOG = "SHOW_SYNC_INFO_AT_START_GAME_DIALOG";
    static constexpr const char* RECONNECT_AT_START_GAME_DIALOG = "RECONNECT_AT_START_GAME_DIALOG";
    static constexpr const char* KEY_DOWN_ANDROID_BACK = "KEY_DOWN_ANDROID_BACK";
    static constexpr const char* QUIT_TRICK_GAME = "QUIT_TRICK_GAME";
    static constexpr const char* UPDATE_GUIDE_BALL_POSITION = "UPDATE_GUIDE_BALL_POSITION";
    static constexpr const char* SHOW_PAGE_AD_AT_RETURN_LOBBY = "SHOW_PAGE_AD_AT_RETURN_LOBBY";
    static constexpr const char* HIDE_PAGE_AD_AT_RETURN_LOBBY = "HIDE_PAGE_AD_AT_RETURN_LOBBY";
    static constexpr const char* HAVE_INTERNET = "HAVE_INTERNET";
    static constexpr const char* ENTER_ONLINE_ROOM_TIME_OUT = "ENTER_ONLINE_ROOM_TIME_OUT";
    static constexpr const char* RE_ENTER_VF_ROOM = "RE_ENTER_VF_ROOM";
    static constexpr const char* PC_ONLY_CLIENT = "PC_ONLY_CLIENT";
    static constexpr const char* RANDOM_ROLL_TABLE_BALLS = "RANDOM_ROLL_TABLE_BALLS";

    // Ranks, game-over table, sharing, giving up, shop and player details
    static constexpr const char* RANK_GET_RANK_POSITION_FINISH = "RANK_GET_RANK_POSITION_FINISH";
    static constexpr const char* RANK_GET_RANK_POSITION_FAULT = "RANK_GET_RANK_POSITION_FAULT";
    static constexpr const char* RANK_GET_RANK_ON_LIST_FINISH = "RANK_GET_RANK_ON_LIST_FINISH";
    static constexpr const char* RANK_GET_RANK_ON_LIST_FAULT = "RANK_GET_RANK_ON_LIST_FAULT";
    static constexpr const char* RANK_GET_RANK_MY_RESULT_FINISH = "RANK_GET_RANK_MY_RESULT_FINISH";
    static constexpr const char* SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG = "SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG";
    static constexpr const char* START_SHARE_TXT = "START_SHARE_TXT";
    static constexpr const char* START_IOS_SHARE = "START_IOS_SHARE";
    static constexpr const char* GIVE_UP_LOCAL_GAME = "GIVE_UP_LOCAL_GAME";
    static constexpr const char* GIVE_UP_TRICK_GAME = "GIVE_UP_TRICK_GAME";
    static constexpr const char* GET_SHOP_VO_SUCCESS = "GET_SHOP_VO_SUCCESS";
    static constexpr const char* GET_SHOP_VO_FAULT = "GET_SHOP_VO_FAULT";
    static constexpr const char* BEGIN_SHOP_BUY = "BEGIN_SHOP_BUY";
    static constexpr const char* GET_USER_DETAIL_SUCCESS = "GET_USER_DETAIL_SUCCESS";
    static constexpr const char* GET_USER_DETAIL_FAILT = "GET_USER_DETAIL_FAILT";
    static constexpr const char* CLEAR_RETURN_TABLE = "CLEAR_RETURN_TABLE";
    static constexpr const char* CAN_MERGE_USER = "CAN_MERGE_USER";
    static constexpr const char* GET_FACEBOOK_FRIENDS = "GET_FACEBOOK_FRIENDS";

    // Trick editor and trick lists
    static constexpr const char* TRICK_RESET_SHOT_LIMIT_AT_EDIT = "TRICK_RESET_SHOT_LIMIT_AT_EDIT";
    static constexpr const char* TRICK_ADD_BALL_VIEW_AT_EDIT = "TRICK_ADD_BALL_VIEW_AT_EDIT";
    static constexpr const char* TRICK_RESET_GUIDE_BALL_POSITION_AT_EDIT =
        "TRICK_RESET_GUIDE_BALL_POSITION_AT_EDIT";
    static constexpr const char* GET_BUDDYS_SUCCESS = "GET_BUDDYS_SUCCESS";
    static constexpr const char* TRICK_GET_LIST_SUCCESS = "TRICK_GET_LIST_SUCCESS";
    static constexpr const char* TRICK_GET_LIST_FAULT = "TRICK_GET_LIST_FAULT";
    static constexpr const char* TRICK_GET_RANK_COUNT_SUCCESS = "TRICK_GET_RANK_COUNT_SUCCESS";
    static constexpr const char* TRICK_GET_MY_LIST_SUCCESS = "TRICK_GET_MY_LIST_SUCCESS";
    static constexpr const char* TRICK_GET_MY_LIST_FAULT = "TRICK_GET_MY_LIST_FAULT";
    static constexpr const char* TRICK_UPDATE_RULES_AT_EDIT = "TRICK_UPDATE_RULES_AT_EDIT";
    static constexpr const char* TRICK_GET_PLAYED_TRICK_SUCCESS = "TRICK_GET_PLAYED_TRICK_SUCCESS";
    static constexpr const char* TRICK_GET_PLAYED_TRICK_FAIL = "TRICK_GET_PLAYED_TRICK_FAIL";

    // Chat, cues, limits, hearts, sync queue, clipboard and keep-alive
    static constexpr const char* OPEN_AMAZON_GC_LOGIN = "OPEN_AMAZON_GC_LOGIN";
    static constexpr const char* SHOW_MY_CHAT = "SHOW_MY_CHAT";
    static constexpr const char* SHOW_OPPO_CHAT = "SHOW_OPPO_CHAT";
    static constexpr const char* SET_GAME_SCENE_CHAT_BT_VISIBLE = "SET_GAME_SCENE_CHAT_BT_VISIBLE";
    static constexpr const char* SHOW_INFO_AT_GAMEOVER = "SHOW_INFO_AT_GAMEOVER";
    static constexpr const char* START_QQ_LOGIN = "START_QQ_LOGIN";
    static constexpr const char* CUE_FIX_IN_SHOP_SUCCESS = "CUE_FIX_IN_SHOP_SUCCESS";
    static constexpr const char* CUE_BUY_IN_SHOP_SUCCESS = "CUE_BUY_IN_SHOP_SUCCESS";
    static constexpr const char* CUE_GET_OWN_SHOPE_VO_SUCCESS = "CUE_GET_OWN_SHOPE_VO_SUCCESS";
    static constexpr const char* UPDATE_SELF_CUB = "UPDATE_SELF_CUB";
    static constexpr const char* UPDATE_OPPONENT_CUB = "UPDATE_OPPONENT_CUB";
    static constexpr const char* SET_MAX_POW = "SET_MAX_POW";
    static constexpr const char* SET_MAX_SPIN = "SET_MAX_SPIN";
    static constexpr const char* ONLINE_ROOM_CLOSE_AT_LEAVE_ONE = "ONLINE_ROOM_CLOSE_AT_LEAVE_ONE";
    static constexpr const char* CHANGE_MOBILE_CTR_MODE = "CHANGE_MOBILE_CTR_MODE";
    static constexpr const char* PC_GUEST_LOGIN = "PC_GUEST_LOGIN";
    static constexpr const char* HEAET_UPDATE_REMOTE_VAL = "HEAET_UPDATE_REMOTE_VAL";
    static constexpr const char* CHECK_LEVEL_UP_AWARD = "CHECK_LEVEL_UP_AWARD";
    static constexpr const char* TRICK_START_DEL_MY_BY_ID = "TRICK_START_DEL_MY_BY_ID";
    static constexpr const char* ADD_SYNC_DATAS = "ADD_SYNC_DATAS";
    static constexpr const char* COPY_TEXT_TO_CLIPBOARD = "COPY_TEXT_TO_CLIPBOARD";
    static constexpr const char* BEGIN_WATCH_TRICK_REVIEW = "START_WATCH_TRICK_REVIEW";
    static constexpr const char* COPY_TRICK_URL = "COPY_TRICK_URL";
    static constexpr const char* DUPL_IN_GAME_TRICK = "DUPL_IN_GAME_TRICK";
    static constexpr const char* POST_USE_AIM_IN_OVER = "POST_USE_AIM_IN_OVER";
    static constexpr const char* START_SHOW_OPPO_COUNT_DOWN = "START_SHOW_OPPO_COUNT_DOWN";
    static constexpr const char* KEEP_AMF_ALIVE = "START_SHOW_OPPO_COUNT_DOWN";
    static constexpr const char* SHOW_TASK_ADD_EXPS = "SHOW_TASK_ADD_EXPS";
    static constexpr const char* GET_SELF = "GET_SELF";
    static constexpr const char* ENTER_AT_ROOMINFO_CLICK = "ENTER_AT_ROOMINFO_CLICK";
    static constexpr const char* SHOW_LOGIN_BG = "SHOW_LOGIN_BG";
    static constexpr const char* THROTTLE_CHANGE = "THROTTLE_CHANGE";
    static constexpr const char* SHOW_HIT_BALL_TIPS = "SHOW_HIT_BALL_TIPS";

    // Game reviews
    static constexpr const char* REVIEW_GET_MY_RECORDS_COUNT_SUCCESS = "REVIEW_GET_MY_RECORDS_COUNT_SUCCESS";
    static constexpr const char* REVIEW_GET_MY_RECORDS_SUCCESS = "REVIEW_GET_MY_RECORDS_SUCCESS";
    static constexpr const char* REVIEW_GET_MY_RECORDS_FAIL = "REVIEW_GET_MY_RECORDS_FAIL";
    static constexpr const char* REVIEW_GET_MY_RECORDS_NO_MORE = "REVIEW_GET_MY_RECORDS_NO_MORE";
    static constexpr const char* REVIEW_GET_MY_SHARED_COUNT_SUCCESS = "REVIEW_GET_MY_SHARED_COUNT_SUCCESS";
    static constexpr const char* REVIEW_GET_MY_SHARED_SUCCESS = "REVIEW_GET_MY_SHARED_SUCCESS";
    static constexpr const char* REVIEW_GET_MY_SHARED_FAIL = "REVIEW_GET_MY_SHARED_FAIL";
    static constexpr const char* REVIEW_GET_MY_SHARED_NO_MORE = "REVIEW_GET_MY_SHARED_NO_MORE";
    static constexpr const char* REVIEW_START_WATCH_GAME_REVIEW = "REVIEW_START_WATCH_GAME_REVIEW";
    static constexpr const char* REVIEW_START_SHARE_GAME_REVIEW = "REVIEW_START_SHARE_GAME_REVIEW";
    static constexpr const char* SHOW_REVIEW_TITLE = "SHOW_REVIEW_TITLE";
    static constexpr const char* UPDATE_REVIEW_LEFT_SHOTS = "UPDATE_REVIEW_LEFT_SHOTS";
    static constexpr const char* REVIEW_PAUSE = "REVIEW_PAUSE";
    static constexpr const char* REVIEW_RESUME = "REVIEW_RESUME";
    static constexpr const char* REVIEW_UPDATE_SHARED_ID = "REVIEW_UPDATE_SHARED_ID";
    static constexpr const char* REVIEW_UPDATE_NEW_SAVED_ID = "REVIEW_UPDATE_NEW_SAVED_ID";

    // Every constant in declaration order: identifier and value.
    static constexpr size_t NOTIFICATION_COUNT = 284;
    static const std::array<std::pair<const char*, const char*>, NOTIFICATION_COUNT>& allNotifications();

    // Starts the application: the device globals get the edition flag and class prefixes, the
    // start-up command is registered under STARTUP, `registerAliases` runs (remote-call class
    // aliases), the utilities' debug switch follows the client's debug flag, then STARTUP is
    // sent with the root. The stage is null while the start-up commands run.
    void startup(std::any root, platform::mvc::CommandFactory startupCommand,
                 const std::function<void()>& registerAliases = {});
    const std::any& stage() const { return _stage; }
    void setStage(std::any stage) { _stage = std::move(stage); }

  private:
    VarevedGameFacade();
    std::any _stage;
};

}  // namespace billiard
