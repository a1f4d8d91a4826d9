/*
 * Splits absolute address text into its parts, joins it back, and builds or reads query strings.
 * parse() is the gate for the rest: isWeb(), mayCarrySecret(), forLog() and resolve() all go
 * through it, so text it refuses is refused by them too. The scheme and host are lowered there,
 * which is why later comparisons are plain string equality. resolve() joins a relative location to
 * the parsed base and puts the result through the same gate again. Nothing is shared between
 * calls.
 */
#include "platform/core/WebAddress.h"

#include <cctype>

#include "platform/core/AsciiText.h"

namespace platform {

namespace {

// 0 stands for a scheme without a known port; origin() then writes no port unless the address
// named one.
int defaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
    // Refuses blanks and control characters anywhere in the text. The cast keeps bytes from 0x80
    // up out of the control range where char is signed.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
    const size_t sep = text.find("://");
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    WebAddress a;
    a.scheme = asciiLower(text.substr(0, sep));
    // Indexing [0] relies on the check above that something stands before "://".
    if (!std::isalpha(static_cast<unsigned char>(a.scheme[0]))) return std::nullopt;
    for (char c : a.scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    std::string_view rest = text.substr(sep + 3);
    const size_t authEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authEnd);
    rest = authEnd == std::string_view::npos ? std::string_view() : rest.substr(authEnd);
    // Credentials in an address only ever serve to disguise its real host.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    std::string_view portText;
    // A bracketed host contains colons of its own, so the port is looked for only after the
    // closing bracket: "[::1]:8080" gives host "[::1]" and port 8080.
    if (authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        a.host = asciiLower(authority.substr(0, close + 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        const size_t colon = authority.find(':');
        a.host = asciiLower(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (a.host.empty() || a.host == "[]") return std::nullopt;
    a.port = defaultPort(a.scheme);
    if (!portText.empty()) {
        // Five digits reach at most 99999, so the sum below cannot overflow before the range
        // check.
        if (portText.size() > 5) return std::nullopt;
        int p = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return std::nullopt;
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) return std::nullopt;
        a.port = p;
    }
    // The fragment is cut off before the query is sought, because a '?' after '#' belongs to the
    // fragment: "/p#a?b" has fragment "a?b" and no query.
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        a.hasFragment = true;
        a.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const size_t q = rest.find('?');
    if (q != std::string_view::npos) {
        a.hasQuery = true;
        a.query = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    a.path = rest.empty() ? "/" : std::string(rest);
    return a;
}

bool WebAddress::isWeb(std::string_view text) {
    auto a = parse(text);
    return a && (a->scheme == "http" || a->scheme == "https");
}

// Works on the text alone and looks up no name. Brackets are optional for the IPv6 form, since
// parse() keeps them on the host.
bool WebAddress::isLoopbackHost(std::string_view hostText) {
    const std::string host = asciiLower(hostText);
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8 in dotted form, four plain decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0, digits = 0, value = 0;
    for (char c : host) {
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (++digits > 3 || value > 255) return false;
        } else {
            return false;
        }
    }
    return digits > 0 && parts == 3;
}

bool WebAddress::mayCarrySecret(std::string_view text) {
    auto a = parse(text);
    if (!a) return false;
    return a->scheme == "https" || (a->scheme == "http" && isLoopbackHost(a->host));
}

std::string WebAddress::forLog(std::string_view text) {
    auto a = parse(text);
    if (!a) return "(not a web address)";
    return a->origin() + a->path;
}

std::optional<std::string> WebAddress::resolve(std::string_view base, std::string_view location) {
    // An absolute location needs no base. It is returned rebuilt from its parts, so scheme and
    // host come back in lower case and a default port is dropped; one with a scheme other than
    // http or https gives none.
    if (auto abs = parse(location)) return isWeb(location) ? std::optional(abs->toString()) : std::nullopt;
    auto b = parse(base);
    if (!b || location.empty()) return std::nullopt;
    for (char c : location)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
    // A location with a scheme of its own that did not parse is no web address.
    const size_t colon = location.find(':');
    // A colon ahead of any "/?#" marks a scheme, so "mailto:x" is refused while "/a:b" goes on as
    // a path. With none of those characters present the search yields npos, which is greater than
    // any index.
    if (colon != std::string_view::npos && location.find_first_of("/?#") > colon) return std::nullopt;
    std::string out;
    // Must be tested before the single slash: "//host/p" names a new host and takes only the
    // base's scheme.
    if (location.rfind("//", 0) == 0) {
        out = b->scheme + ":" + std::string(location);
    } else if (location.front() == '/') {
        out = b->origin() + std::string(location);
    } else if (location.front() == '?') {
        out = b->origin() + b->path + std::string(location);
    } else {
        // Replaces what follows the last slash of the base path: "/a/b" with "c" gives "/a/c".
        // parse() leaves a path that starts with a slash, so one is found.
        const size_t slash = b->path.rfind('/');
        out = b->origin() + b->path.substr(0, slash + 1) + std::string(location);
    }
    if (!isWeb(out)) return std::nullopt;
    return out;
}

std::string WebAddress::encode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Iterating as unsigned char keeps isalnum() within its domain and both shifts within the 16
    // digits of kHex; a byte 0xE9 becomes "%E9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string WebAddress::decode(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text. "%4" at the end, or "%zz", fails a test and its
        // '%' is copied as an ordinary character.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += plusIsBlank && c == '+' ? ' ' : c;
    }
    return out;
}

WebAddress::Pairs WebAddress::parseQuery(std::string_view query) {
    Pairs pairs;
    size_t start = 0;
    // The last item sets start to size + 1, which ends the loop. "a=1&&b" yields a with "1" and b
    // with an empty value; the empty item between is passed over.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view item = query.substr(start, end - start);
        if (!item.empty()) {
            // Splitting happens before decoding, so an encoded "%3D" or "%26" stays part of its
            // name or value. Only the first '=' separates: "a=b=c" gives "b=c".
            const size_t eq = item.find('=');
            std::string name = decode(item.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : decode(item.substr(eq + 1));
            if (!name.empty()) pairs.emplace_back(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    return pairs;
}

std::string WebAddress::buildQuery(const Pairs& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out += '&';
        out += encode(name) + "=" + encode(value);
    }
    return out;
}

std::optional<std::string> WebAddress::value(const Pairs& pairs, std::string_view name) {
    for (const auto& [n, v] : pairs)
        if (n == name) return v;
    return std::nullopt;
}

std::string WebAddress::origin() const {
    std::string out = scheme + "://" + host;
    if (port != defaultPort(scheme)) out += ":" + std::to_string(port);
    return out;
}

// The flags, not the texts, decide on '?' and '#', so an address ending in a bare "?" keeps it.
std::string WebAddress::toString() const {
    std::string out = origin() + path;
    if (hasQuery) out += "?" + query;
    if (hasFragment) out += "#" + fragment;
    return out;
}

}  // namespace platform
