#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ExtensionContext.h"

namespace extensions {

// What the micro-blog's and QQ's wrappers share: the extension context made by id, named calls,
// the statuses passed on (a native log line is only logged) and, on iOS, the post id read from
// the link by which the service returned to the game. Without a context, or on a device without
// the native half, no call is made and the getters give null, false or -1. Values the native
// side hands back are checked before anyone sees them: a token, code or id of the wrong form is
// logged (never its text) and read as none.
class SsoAne {
  public:
    using StatusListener = std::function<void(const std::string& code, const std::string& level)>;
    using LogSink = std::function<void(const std::string& line)>;

    static constexpr size_t kMaxTokenBytes = 512;
    static constexpr size_t kMaxIdBytes = 32;
    static constexpr size_t kMaxLevelBytes = 128;
    static constexpr size_t kMaxLinkBytes = 2048;

    struct Options {
        // Makes the context; none: the wrapper stays without one.
        platform::ExtensionContextFactory contexts;
        // The device has the native half: iOS, Android, or the desktop's stand-in of it.
        bool supported = false;
        bool ios = false;
        LogSink trace;  // the trace output, only while logEnabled is on
        LogSink error;  // always; standard error when not set
    };

    virtual ~SsoAne();
    SsoAne(const SsoAne&) = delete;
    SsoAne& operator=(const SsoAne&) = delete;

    // The device's manufacturer text names a platform with the native half.
    static bool isSupportedManufacturer(const std::string& manufacturer);
    // 1 to 512 characters of the URL-safe set.
    static bool isTokenText(const std::string& text);
    // 1 to 32 decimal digits.
    static bool isNumericId(const std::string& text);

    bool hasContext() const { return _context != nullptr; }
    // Calls reach the native side.
    bool isSupported() const { return _context && _o.supported; }
    bool logEnabled() const { return _logEnabled; }
    void setLogEnabled(bool on);
    void setStatusListener(StatusListener listener) { _listener = std::move(listener); }

    std::optional<std::string> accessToken() const;
    std::optional<std::string> uid() const;
    bool isLogin() const;
    void logout();
    // False when the native side could not be asked: no status will follow.
    bool shareTxt(const std::string& text);

    // The application was opened by a link (iOS): the service's own return links only.
    void onInvoke(const std::vector<std::string>& args);
    const std::optional<std::string>& respondKey() const { return _respondKey; }

    // The post id in a return link: the last "id=" pair of its query, else the whole link.
    static std::string postIdOfLink(const std::string& link);

  protected:
    SsoAne(std::string extensionId, std::string logPrefix, Options options);
    // The start of the service's return links ("wb" + app key, "tencent" + app id).
    virtual std::string returnPrefix() const = 0;
    nlohmann::json call(const std::string& function,
                        const nlohmann::json& args = nlohmann::json::array()) const;
    void trace(const std::string& line) const;
    void error(const std::string& line) const;

  private:
    void onStatus(const std::string& code, const std::string& level);

    std::string _id;
    std::string _prefix;
    Options _o;
    std::unique_ptr<platform::ExtensionContext> _context;
    StatusListener _listener;
    bool _logEnabled = false;
    std::optional<std::string> _respondKey;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace extensions
