#pragma once

#include <string>

namespace platform::mvc {
class Facade;
}

namespace billiard {

// The commands of the PC edition's payment and web wall, registered when first needed.
class PcPayCommands {
  public:
    // Registers the command of "FACEBOOK_BUY_START", "GOTO_FACEBOOK" or "TRIALPAY_WALL_SHOW" when
    // it has none; false for any other name.
    static bool ensure(platform::mvc::Facade& facade, const std::string& note);
    // "TRIALPAY_WALL_COLLECT" and "GET_OFFERWALL_AWARD", for the whole run in every edition.
    static void registerCollectors(platform::mvc::Facade& facade);
};

}  // namespace billiard
