#pragma once

namespace platform {
class HostPage;
}

namespace billiard {

// The PC edition's bridge to the web page that hosts it: each operation calls one function of
// the page. Without a page (the mobile editions, or none installed yet) the calls do nothing.
class ExternalUtils {
  public:
    // The page the calls go to; the owner keeps it alive while it is installed.
    static void setHostPage(platform::HostPage* page);
    static platform::HostPage* hostPage();

    // Asks the page to fall back to its older client: after an error of the GPU stage, or when
    // the rendering context runs on a software driver.
    static void backToV1CauseError();
    static void backToV1CauseSoftware();
    // ... or when the frame rate it measured is too low for the game.
    static void backToV1CauseSlow();
};

}  // namespace billiard
