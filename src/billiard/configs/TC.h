#pragma once

#include <string>

namespace billiard {

// Animation durations and delayed calls in seconds; throttle intervals and the few delays
// named in ms are milliseconds. Only the three chat bubble times come from the configuration.
class TC {
  public:
    // What a run sets; one per ConfigTables, read from the installed one.
    struct Table {
        double chatSpShowDur = 0.3;
        double chatSpShowingDur = 5;
        double chatSpHideDur = 0.5;
    };

    static constexpr double TWEEN_BETWEEN = 0.2;
    static constexpr double TWEEN_OPPONENT_ROTATION = 0.4;
    static constexpr double TWEEN_OPPONENT_ROTATION_SLOW = 0.8;
    static constexpr double TWEEN_CUE_UPDATE_POW = 0.3;
    static constexpr double TWEEN_CUE_UPDATE_SPIN = 0.6;
    static constexpr double TWEEN_MOVE_GUIDE_BALL_POSITION = 0.5;
    static constexpr double TWEEN_CUE_MOVE_TABLE = 0.5;
    static constexpr double TWEEN_CUE_MOVE_FROM_TABLE_MOBILE = 0.5;
    static constexpr double TWEEN_CUE_WAVE = 0.4;
    static constexpr double DELAY_OPPONENT_ZERO_DATA = 0.9;
    static constexpr double DELAY_OPPONENT_FIRST_DATA = 0.5;
    static constexpr double DELAY_OPPONENT_SECOND_DATA = 1.1;
    static constexpr double DELAY_OPPONENT_THIRD_DATA = 1.6;
    static constexpr double DELAY_SELF_STOP_WAVE = 2.1;
    static constexpr double DELAY_LOCAL_STOP_WAVE = 0.2;
    static constexpr double DELAY_CUB_MOVE_FROM_TABLE = 0.6;
    static constexpr double DELAY_HITTING_BALL = 0.4;
    static constexpr double DELAY_WAVE_FAULT_HITTING_BALL = 0.8;
    static constexpr double DELAY_COMPUTER_START_HIT_BALL = 0.7;
    static constexpr double DELAY_UN_SHOW_START_GAME_DIALOG = 500;  // ms
    static constexpr double CHANGE_PLAYER_DELAY = 0.1;
    static constexpr double LOCAL_NEXT_ROUND_DELAY = 0.2;
    static constexpr double SHOW_CUE_CTR_BAR = 0.8;

    static constexpr double QIAO_TWEEN_TIME = 0.5;
    static constexpr double FLASH_QIAO_IN = 1;
    static constexpr double FLASH_QIAO_OUT = 0.5;
    static constexpr double VELO_MICRO_VISIBLE = 0.5;
    static constexpr double SHOW_TOP_TIPS_DURATION = 1;
    static constexpr double HIDE_TOP_TIPS_DURATION = 0.8;
    static constexpr double HIDE_TABLE_TIPS_DURATION = 0.6;
    static constexpr double DELAY_HIDE_TABLE_TIPS_DURATION = 2;
    static constexpr double WAVE_AIM_TIPS_IN_DUR = 0.5;
    static constexpr double WAVE_AIM_TIPS_OUT_DUR = 0.5;
    static constexpr double WAVE_AIM_TIPS_DIST = 5;
    static constexpr double DELAY_HIDE_AIM_TIPS = 5;
    static constexpr double HIDE_AIM_TIPS_DUR = 0.5;
    static constexpr double DELAY_SHOW_TAPJOY_TIPS = 1.5;
    static constexpr double DELAY_MAIN_SHOW_TAPJOY_TIPS = 10;
    static constexpr double TAP_BETWEEN = 200;  // ms

    // Online throttles, ms.
    static constexpr double UPDATE_TIME_PC_VELO = 800;
    static constexpr double UPDATE_TIME_GUIDE_POINT = 800;
    static constexpr double UPDATE_TIME_POWER = 500;
    static constexpr double FORCE_HIT_VO_SEND_DATA_DELAY = 6;
    static constexpr double MIN_SEND_NEED_RE_SEND_BETWEEN = 3000;
    static constexpr double MIN_SOCKET_ERR_BIG_ERR_BETWEEN = 15000;

    static constexpr double KEEP_UP_OFF_DELAY = 30000;  // ms

    // Chat bubble times, seconds.
    static double CHAT_SP_SHOW_DUR() { return table().chatSpShowDur; }
    static double CHAT_SP_SHOWING_DUR() { return table().chatSpShowingDur; }
    static double CHAT_SP_HIDE_DUR() { return table().chatSpHideDur; }
    static void setCHAT_SP_SHOW_DUR(double v) { table().chatSpShowDur = v; }
    static void setCHAT_SP_SHOWING_DUR(double v) { table().chatSpShowingDur = v; }
    static void setCHAT_SP_HIDE_DUR(double v) { table().chatSpHideDur = v; }

    // The three attributes of the timeConfig element as read ("" when the element or the
    // attribute is absent): each whole text becomes a number, "" gives 0 and a non-number NaN.
    static void setTimeConfig(const std::string& chatSpShowDur, const std::string& chatSpShowingDur,
                              const std::string& chatSpHideDur);
    // Whole-text number reading: blanks around it allowed, "" is 0, anything else NaN.
    static double textToNumber(const std::string& text);

  private:
    static Table& table();
};

}  // namespace billiard
