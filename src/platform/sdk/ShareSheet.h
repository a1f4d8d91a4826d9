#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The platform's share sheet: a text, or a picture file with a text, handed to the person to
// share as they like. The game releases it after every request. The desktop has no system sheet:
// the request is shown in a panel of the game's own with the text, the picture and a copy button.
class ShareSheet {
  public:
    struct Request {
        std::string title;
        std::string message;
        std::string pictureFile;  // empty: a text share
    };

    virtual ~ShareSheet() = default;
    // false when nothing could be shown (an empty title or message, or no sheet).
    virtual bool share(const Request& request) = 0;
    // Ends the request shown, if any.
    virtual void release() = 0;
};

// Test double: keeps the requests and counts the releases.
class RecordingShareSheet final : public ShareSheet {
  public:
    bool share(const Request& request) override {
        requests.push_back(request);
        return accept;
    }
    void release() override { ++releases; }
    std::vector<Request> requests;
    int releases = 0;
    bool accept = true;
};

}  // namespace platform
