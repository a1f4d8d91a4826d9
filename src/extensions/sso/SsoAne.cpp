/*
 * Wraps a native log-in and share extension: requests go out through call(), and answers come back
 * as its return value or as statuses to onStatus. Tokens, user ids and status levels are checked
 * for form and length before a caller gets them, and bad ones become absent or empty. On iOS a
 * share takes two steps: onInvoke keeps the post id of the return link in _respondKey, and the
 * next SHARED_SUCCESS status hands it to the listener and clears it.
 */
#include "extensions/sso/SsoAne.h"

#include <cstdio>

#include "extensions/sso/WeiboEvent.h"
#include "platform/core/LogText.h"

namespace extensions {

namespace {
// Control characters and DEL fail; empty text and UTF-8 bytes pass. The char must be unsigned, as
// bytes from 0x80 up could otherwise be negative and count as below 0x20.
bool printable(const std::string& text, size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
}  // namespace

SsoAne::SsoAne(std::string extensionId, std::string logPrefix, Options options)
    : _id(std::move(extensionId)), _prefix(std::move(logPrefix)), _o(std::move(options)) {
    if (_o.contexts) _context = _o.contexts(_id);
    if (!_context) {
        error("the extension context " + _id + " is missing; its log-ins and shares do nothing");
        return;
    }
    // Statuses come from the main loop; none after this wrapper is gone.
    std::weak_ptr<bool> alive = _alive;
    _context->setStatusListener([this, alive](const std::string& code, const std::string& level) {
        if (alive.expired()) return;
        onStatus(code, level);
    });
}

SsoAne::~SsoAne() {
    if (_context) {
        // Taken off before dispose, so that closing the context does not report into a wrapper
        // that is being destroyed.
        _context->setStatusListener({});
        _context->dispose();
    }
}

bool SsoAne::isSupportedManufacturer(const std::string& manufacturer) {
    return manufacturer.find("iOS") != std::string::npos || manufacturer.find("Android") != std::string::npos;
}

bool SsoAne::isTokenText(const std::string& text) {
    if (text.empty() || text.size() > kMaxTokenBytes) return false;
    for (unsigned char c : text) {
        // These are the characters a URL carries without escaping.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == '~';
        if (!ok) return false;
    }
    return true;
}

bool SsoAne::isNumericId(const std::string& text) {
    if (text.empty() || text.size() > kMaxIdBytes) return false;
    return text.find_first_not_of("0123456789") == std::string::npos;
}

void SsoAne::setLogEnabled(bool on) {
    _logEnabled = on;
    trace(std::string("logEnabled :") + (on ? "true" : "false"));
}

void SsoAne::trace(const std::string& line) const {
    if (!_logEnabled || !_o.trace) return;
    _o.trace(_prefix + line);
}

void SsoAne::error(const std::string& line) const {
    if (_o.error)
        _o.error(_prefix + line);
    else
        std::fprintf(stderr, "%s%s\n", _prefix.c_str(), line.c_str());
}

nlohmann::json SsoAne::call(const std::string& function, const nlohmann::json& args) const {
    // The null result reads as no answer: accessToken and uid give none, isLogin gives false.
    // isSupported must be false without a context, which is dereferenced next.
    if (!isSupported()) return nullptr;
    return _context->call(function, args);
}

std::optional<std::string> SsoAne::accessToken() const {
    const nlohmann::json v = call("getAccessToken");
    if (!v.is_string()) return std::nullopt;
    const std::string token = v.get<std::string>();
    if (!isTokenText(token)) {
        error("the extension's token is not of the expected form and is not used");
        return std::nullopt;
    }
    return token;
}

std::optional<std::string> SsoAne::uid() const {
    const nlohmann::json v = call("getUid");
    if (!v.is_string()) return std::nullopt;
    const std::string id = v.get<std::string>();
    if (!isNumericId(id)) {
        error("the extension's user id is not 1 to 32 digits and is not used");
        return std::nullopt;
    }
    return id;
}

bool SsoAne::isLogin() const {
    const nlohmann::json v = call("isLogin");
    // The type test comes first because get<bool> throws on other JSON types.
    return v.is_boolean() && v.get<bool>();
}

void SsoAne::logout() {
    call("logout");
}

bool SsoAne::shareTxt(const std::string& text) {
    if (!isSupported()) return false;
    call("shareTxt", nlohmann::json::array({text}));
    return true;
}

// Gives the value of the query's id field, or the whole link if there is none: "a?id=42&f=1" gives
// "42". With several id fields the last one wins.
std::string SsoAne::postIdOfLink(const std::string& link) {
    std::string key = link;
    const size_t q = link.find('?');
    if (q == std::string::npos) return key;
    const std::string query = link.substr(q + 1);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (pair.rfind("id=", 0) == 0) {
            const size_t from = 3;
            // A second = ends the value, so "id=a=b" gives "a".
            const size_t next = pair.find('=', from);
            key = pair.substr(from, next == std::string::npos ? std::string::npos : next - from);
        }
        start = end + 1;
    }
    return key;
}

void SsoAne::onInvoke(const std::vector<std::string>& args) {
    if (!_o.ios || !isSupported() || args.empty()) return;
    const std::string& link = args.front();
    const std::string prefix = returnPrefix();
    // rfind from position 0 matches only at the start, so links with another prefix are left
    // alone.
    if (link.size() > kMaxLinkBytes || link.rfind(prefix, 0) != 0) return;
    std::string key = postIdOfLink(link);
    if (!printable(key, kMaxLevelBytes)) {
        error("a return link's post id is not of the expected form and is dropped");
        key.clear();
    }
    // Set before the call, so a status sent from within handleOpenURL already finds it.
    _respondKey = key;
    call("handleOpenURL", nlohmann::json::array({link}));
}

void SsoAne::onStatus(const std::string& code, const std::string& level) {
    // Log lines stop here and do not reach the listener.
    if (code == WeiboEvent::LOGGING) {
        trace(platform::LogText::cut(level));
        return;
    }
    // Levels of log-in statuses are the native side's reasons; none carries a secret, but cut
    // them all the same.
    trace(platform::LogText::cut(code, 40) + " , " + platform::LogText::cut(level, 80));
    std::string out = level;
    if (code == WeiboEvent::SHARED_SUCCESS) {
        if (_o.ios) {
            out = _respondKey.value_or("");
            // Used once: a later share without a return link must give an empty id, not this one.
            _respondKey.reset();
        }
        if (!printable(out, kMaxLevelBytes)) {
            error("a shared post's id is not of the expected form and is dropped");
            out.clear();
        }
    } else if (!printable(out, kMaxLevelBytes)) {
        // The text is dropped but the listener still gets the code.
        out.clear();
    }
    if (_listener) _listener(code, out);
}

}  // namespace extensions
