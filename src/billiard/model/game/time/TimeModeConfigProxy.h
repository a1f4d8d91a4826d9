#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <pugixml.hpp>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The time mode's parameters from the configuration and the device's best records, kept in the
// common store under "HIGH_TIMEMODE".
class TimeModeConfigProxy : public platform::mvc::Proxy {
public:
    static constexpr const char* NAME = "TimeModeConfigProxy";
    static constexpr const char* HIGH_TIMEMODE = "HIGH_TIMEMODE";
    static constexpr std::array<const char*, 8> _SAVE_TYPES{"score", "time", "hitCount", "inPocketHitCount",
                                                            "inPocketBalls", "multiplier", "combo", "rack"};

    TimeModeConfigProxy();
    ~TimeModeConfigProxy() override;
    static TimeModeConfigProxy* proxy() { return _proxy; }

    // Reads the attributes of the `timeMode` element; a missing one reads as 0 (empty type).
    void init(const pugi::xml_node& timeMode);
    // The shipped values, for runs without a configuration file.
    void initShipped();

    // Merges one finished game into the best records; writes only when a kind improved.
    void saveGameRecord(int score, int time, int hitCount, int hitInPocket, int inPocketBalls, double mul, int combo,
                        int rack);
    int getHighScore() const;
    int getHighTime() const;

    // When the records were saved (ms since 1970); the wall clock unless replaced.
    void setClock(std::function<double()> nowMs) { _now = std::move(nowMs); }

    const std::string& roomType() const { return _roomType; }
    int timeLimit() const { return _timeLimit; }
    int addTime() const { return _addTime; }
    int pointBase() const { return _pointBase; }
    int pointWithStar() const { return _pointWithStar; }
    int pointWithBall() const { return _pointWithBall; }
    int comboMCount() const { return _comboMCount; }
    double comboMAdd() const { return _comboMAdd; }
    double sameInMAdd() const { return _sameInMAdd; }
    int sameInOverBalls() const { return _sameInOverBalls; }
    int guideSubM() const { return _guideSubM; }
    int guideSubT() const { return _guideSubT; }
    int restoreBalls() const { return _restoreBalls; }
    int useAimAddT() const { return _useAimAddT; }
    void setTimeLimit(int v) { _timeLimit = v; }
    void setAddTime(int v) { _addTime = v; }
    void setPointBase(int v) { _pointBase = v; }
    void setPointWithStar(int v) { _pointWithStar = v; }
    void setPointWithBall(int v) { _pointWithBall = v; }
    void setComboMCount(int v) { _comboMCount = v; }
    void setComboMAdd(double v) { _comboMAdd = v; }
    void setSameInMAdd(double v) { _sameInMAdd = v; }
    void setSameInOverBalls(int v) { _sameInOverBalls = v; }
    void setRestoreBalls(int v) { _restoreBalls = v; }
    void setUseAimAddT(int v) { _useAimAddT = v; }

private:
    static TimeModeConfigProxy* _proxy;
    std::function<double()> _now;
    std::string _roomType;
    int _timeLimit = 0, _addTime = 0, _pointBase = 0, _pointWithStar = 0, _pointWithBall = 0, _comboMCount = 0;
    double _comboMAdd = 0, _sameInMAdd = 0;
    int _sameInOverBalls = 0, _guideSubM = 0, _guideSubT = 0, _restoreBalls = 0, _useAimAddT = 0;
};

}  // namespace billiard
