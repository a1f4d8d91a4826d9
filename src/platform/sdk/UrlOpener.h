#pragma once

#include <string>
#include <vector>

namespace platform {

// Opens a web page in the user's browser. The desktop web view goes through this seam, so tests
// can play the person at the browser.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // false when no browser took the address.
    virtual bool openUrl(const std::string& address) = 0;
};

// Test double: keeps the addresses it was given and answers `accept`.
class RecordingUrlOpener final : public UrlOpener {
  public:
    bool openUrl(const std::string& address) override {
        opened.push_back(address);
        return accept;
    }
    std::vector<std::string> opened;
    bool accept = true;
};

}  // namespace platform
