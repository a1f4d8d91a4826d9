#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace billiard {

// One hint text and its kind.
class Tip {
  public:
    Tip(std::string tip, std::string type) : _tip(std::move(tip)), _type(std::move(type)) {}
    const std::string& tip() const { return _tip; }
    const std::string& type() const { return _type; }

  private:
    std::string _tip;
    std::string _type;
};

// Hint texts by kind. Nothing in the game loads it, so every kind answers the empty text.
class TipsCfg {
  public:
    static constexpr const char* HIT_BALL_TIPS = "0";
    static constexpr const char* WAIT_HIT_BALL_TIPS = "1";
    static constexpr const char* LOBBY_TIPS = "2";
    static constexpr const char* LOAD_TIPS = "3";

    static void initTips(const std::vector<Tip>& tips);
    // The tip at idx, or a random one of the kind when idx is out of range; "" for no tips.
    static std::string getTipByType(const std::string& type, int idx = -1);
    static int getTipByTypeCount(const std::string& type);
    static void setRandomSource(std::function<uint32_t()> source) { _random = std::move(source); }
    static void clear();

  private:
    static inline std::vector<Tip> _all;
    static inline std::unordered_map<std::string, std::vector<Tip>> _byType;
    static inline std::function<uint32_t()> _random;
};

}  // namespace billiard
