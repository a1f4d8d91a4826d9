#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A web address taken apart: scheme://[user@]host[:port]/path?query#fragment. Only what the
// social stand-ins need; the scheme and host are kept in lower case.
struct WebAddress {
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    std::string scheme;
    std::string host;  // an IPv6 host keeps its brackets
    int port = 0;      // the explicit port, else the scheme's own
    std::string path;  // "/" when the address has none
    std::string query;
    std::string fragment;
    bool hasQuery = false;
    bool hasFragment = false;

    // None for text that is not an absolute address with a host.
    static std::optional<WebAddress> parse(std::string_view text);
    // http or https, with a host.
    static bool isWeb(std::string_view text);
    // localhost, 127.0.0.0/8 or ::1.
    static bool isLoopbackHost(std::string_view host);
    // Whether a secret (a token, a code, an open key) may travel in a request to this address:
    // only over https, or over plain http to this machine.
    static bool mayCarrySecret(std::string_view text);
    // The address without query and fragment, for log lines: those are where secrets travel.
    static std::string forLog(std::string_view text);
    // A redirect's Location against the address that answered it; none when it is no web address.
    static std::optional<std::string> resolve(std::string_view base, std::string_view location);

    // Percent-encoding of one query component (RFC 3986 unreserved characters stay).
    static std::string encode(std::string_view text);
    // Percent-decoding; '+' is a blank in form and query texts. Bad escapes stay as they are.
    static std::string decode(std::string_view text, bool plusIsBlank = true);
    // name=value pairs joined by '&', each decoded; empty names are skipped.
    static Pairs parseQuery(std::string_view query);
    static std::string buildQuery(const Pairs& pairs);
    // The first value of name, or none.
    static std::optional<std::string> value(const Pairs& pairs, std::string_view name);

    // scheme://host[:port] (the port only when it is not the scheme's own).
    std::string origin() const;
    std::string toString() const;
};

}  // namespace platform
