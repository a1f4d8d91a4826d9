#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WebAddress.h"
#include "platform/sdk/UrlOpener.h"

namespace testsupport {

// Plays the person at the browser: it is the "open URL" seam of the desktop web view, and it
// fetches pages and submits their forms over HTTP as a browser would (no redirect followed by
// itself; follow() does that). Addresses handed to openUrl may come from the main thread while
// another thread drives the pages.
class TestBrowser final : public platform::UrlOpener {
  public:
    struct Page {
        int status = 0;  // 0: no answer
        std::string address;
        std::string body;
        std::string location;  // the Location header of a redirect
        std::string contentType;
    };
    struct Form {
        std::string action;
        platform::WebAddress::Pairs hidden;
        std::vector<std::pair<std::string, std::string>> radios;  // name, value (in order)
        std::vector<std::pair<std::string, std::string>> checkboxes;
        std::vector<std::pair<std::string, std::string>> buttons;
    };

    bool openUrl(const std::string& address) override;
    // Runs on every address handed over, on the caller's thread.
    std::function<void(const std::string& address)> onOpen;
    bool accept = true;
    std::vector<std::string> opened() const;
    // The next address handed over, waiting up to timeout for it.
    std::optional<std::string> waitForOpen(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    Page get(const std::string& address) const;
    Page post(const std::string& address, const platform::WebAddress::Pairs& fields) const;
    // The page's form sent with its hidden fields and the given ones.
    Page submit(const Page& page, const platform::WebAddress::Pairs& fields) const;
    // Follows redirects (GET) up to maxHops; the last page.
    Page follow(Page page, int maxHops = 10) const;
    static std::optional<Form> form(const std::string& html);

    // The person at the browser on a log-in page: picks user (when the page asks) and answers
    // with decision, then follows the redirects home. The last page.
    Page consent(const std::string& address, const std::string& user,
                 const std::string& decision = "allow") const;

  private:
    mutable std::mutex _mutex;
    std::condition_variable _cv;
    std::vector<std::string> _opened;
    size_t _taken = 0;
};

}  // namespace testsupport
