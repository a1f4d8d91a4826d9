/*
 * Carries remote calls as AMF packets in HTTP posts and turns each HTTP answer back into a result
 * or a fault. A call is encoded, started on the HTTP client and filed under its id; whichever
 * outcome comes first takes the entry out of that table before running a callback, so at most one
 * callback runs. Cookies and the announced keep-alive time are kept per host from each answer and
 * shape the next request to that host.
 */
#include "billiard/amf/http/AmfHttpRemotingTransport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "billiard/amf/CommVo.h"
#include "platform/amf/Amf3Codec.h"
#include "platform/amf/AmfPacketRemoting.h"
#include "platform/core/AsciiText.h"
#include "platform/core/LogText.h"
#include "platform/core/WebAddress.h"

namespace billiard {

namespace {

// A server's session cookies are few and short; more than this is not a session.
constexpr size_t kMaxCookiesPerHost = 16;
// Limits the name and value of one cookie taken together.
constexpr size_t kMaxCookieBytes = 4096;

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// Refuses control characters, spaces, semicolons and commas, which could break up the Cookie
// header the text is later joined into. Empty text passes, because an empty value is how a cookie
// is removed; the caller checks for an empty name itself.
bool cookieText(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x21 || c == 0x7F || c == ';' || c == ',') return false;
    return true;
}

RemotingFault fault(const std::string& type, int status, std::string details) {
    RemotingFault f;
    f.type = type;
    f.statusCode = status;
    f.details = std::move(details);
    return f;
}

// The server's idle wait starts as its answer leaves and a call takes a while to reach it: a kept
// connection is used again only well inside the announced time-out.
int64_t reuseMarginMs(int64_t limitMs) {
    // A limit of 5000 ms gives a margin of 1000, and one of 1000 ms gives 500, so a short limit is
    // never used up by its margin.
    return std::min<int64_t>(1000, limitMs / 2);
}

}  // namespace

std::set<std::string> AmfHttpRemotingTransport::defaultResendable() {
    // Reads, and the two posts of sync records, which the server applies once per record hash.
    return {"getSelf",
            "getSelfCoin",
            "getUserDetailVo",
            "getRankListByType",
            "getRankStrsByType",
            "getRankUserPositions",
            "getBuddysRankDetail",
            "getCueShopItemVos",
            "getFriendsTricks",
            "getMyRecordVos",
            "getMySharedVos",
            "getMyTrickInfoStr1109",
            "getMyTrickList1601",
            "getPlayedTricks",
            "getTrickRankCount",
            "getTrickServerInfoById1109",
            "getUnReviewTrickList",
            "getBallStrShotsStrToEdit",
            "countMyRecordVos",
            "countMyShared",
            "isAdminUser",
            "canMerge",
            "getShopVo1502",
            "postSyncDatas191"};
}

AmfHttpRemotingTransport::AmfHttpRemotingTransport(Options options)
    : _options(std::move(options)), _random(std::random_device{}()) {}

// The steady clock does not jump when the device's time is changed, which matters because only
// differences between two readings are used.
int64_t AmfHttpRemotingTransport::now() const {
    if (_options.nowMs) return _options.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs for each answer and replaces what was known: without a usable time-out in the header the
// limit goes back to 0, which means none is known. "timeout=5, max=100" gives 5000 ms.
void AmfHttpRemotingTransport::keepIdleLimit(const std::string& host,
                                             const platform::HttpClient::Response& r) {
    Kept& k = _kept[host];
    k.answeredAtMs = now();
    k.idleLimitMs = 0;
    const std::string v = platform::asciiLower(r.header("keep-alive"));
    const size_t at = v.find("timeout=");
    if (at == std::string::npos) return;
    int64_t seconds = 0;
    size_t i = at + 8;
    // Stops taking digits once the number reaches 86400, so a very long run of digits cannot
    // overflow.
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && seconds < 86400; ++i)
        seconds = seconds * 10 + (v[i] - '0');
    if (i > at + 8) k.idleLimitMs = seconds * 1000;
}

// With a limit of 5000 ms the margin is 1000, so from 4000 ms after the last answer a new
// connection is asked for. A host with no known limit never asks for one here.
bool AmfHttpRemotingTransport::needsFreshConnection(const std::string& host) const {
    auto it = _kept.find(host);
    if (it == _kept.end() || it->second.idleLimitMs <= 0) return false;
    const Kept& k = it->second;
    return now() - k.answeredAtMs >= k.idleLimitMs - reuseMarginMs(k.idleLimitMs);
}

AmfHttpRemotingTransport::~AmfHttpRemotingTransport() {
    // The request callbacks hold a pointer to this object, so requests still running are withdrawn
    // before it goes.
    for (auto& [id, call] : _calls) _http.cancel(call.request);
}

std::string AmfHttpRemotingTransport::hostKey(const std::string& url) {
    // Cookies are kept per host and port: the origin without its scheme.
    const auto address = platform::WebAddress::parse(url);
    if (!address) return "";
    return address->origin().substr(address->scheme.size() + 3);
}

// Removing the last cookie leaves an empty jar in the map, hence the second test.
bool AmfHttpRemotingTransport::hasSession(const std::string& url) const {
    auto it = _cookies.find(hostKey(url));
    return it != _cookies.end() && !it->second.empty();
}

std::string AmfHttpRemotingTransport::newMessageId() {
    // A version-4 UUID, as the framework's clients name their messages.
    const uint64_t a = _random(), b = _random();
    char out[37];
    // The literal 4 is the version digit. The mask and 0x8000 fix the top two bits of the fourth
    // group, so it begins with 8, 9, A or B: 0xFFFF becomes 0xBFFF. The text is 36 characters, and
    // the buffer has one more for the terminator.
    std::snprintf(out, sizeof out, "%08X-%04X-4%03X-%04X-%012llX", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xFFFF), unsigned(a & 0x0FFF), unsigned(((b >> 48) & 0x3FFF) | 0x8000),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return out;
}

std::string AmfHttpRemotingTransport::cookieHeader(const std::string& host) const {
    auto it = _cookies.find(host);
    if (it == _cookies.end()) return "";
    std::string h;
    for (const auto& [name, value] : it->second) h += (h.empty() ? "" : "; ") + name + "=" + value;
    return h;
}

// Takes over the Set-Cookie headers of one answer; a malformed or oversized cookie is skipped
// without affecting the others. Names are compared in lower case, so the HTTP client has to
// deliver them that way.
void AmfHttpRemotingTransport::keepCookies(const std::string& host, const platform::HttpClient::Response& r) {
    for (const auto& [name, value] : r.headers) {
        if (name != "set-cookie") continue;
        const std::string pair = value.substr(0, value.find(';'));
        // Splits at the first equals sign, so a value may contain more of them: "SID=ab=c; Path=/"
        // is kept as SID with the value "ab=c".
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(pair.substr(0, eq));
        const std::string val = trim(pair.substr(eq + 1));
        if (key.empty() || !cookieText(key) || !cookieText(val) || key.size() + val.size() > kMaxCookieBytes)
            continue;
        const std::string attributes = platform::asciiLower(value);
        auto& jar = _cookies[host];
        // An empty value or a zero max-age is the server's way of ending a cookie.
        if (val.empty() || attributes.find("max-age=0") != std::string::npos) {
            jar.erase(key);
            continue;
        }
        // A full jar turns away new names but still takes new values for names it holds, so a
        // running session can be renewed.
        if (jar.size() >= kMaxCookiesPerHost && !jar.count(key)) continue;
        jar[key] = val;
    }
}

RemotingTransport::CallId AmfHttpRemotingTransport::send(const std::string& endpointUrl,
                                                         const std::string& destination,
                                                         const std::string& method,
                                                         const std::vector<RemoteValue>& params,
                                                         std::function<void(RemotingAnswer)> onResult,
                                                         std::function<void(RemotingFault)> onFault) {
    const CallId id = _nextId++;
    // The reply is matched against this text in onAnswer, which ties it to the call: id 7 expects
    // an answer to "/7".
    const std::string responseUri = "/" + std::to_string(id);
    platform::AmfRemotingMessage m;
    m.destination = destination;
    m.operation = method;
    m.messageId = newMessageId();
    m.body = params;
    auto headers = platform::makeAmfObject();
    headers->dynamic = true;
    // The DSId goes out as "nil" on every call; the session is carried by the cookies instead.
    headers->dynamicMembers = {{"DSId", std::string("nil")}};
    m.headers = RemoteValue(headers);
    const std::vector<uint8_t> bytes = platform::AmfPacketRemoting::request(m, responseUri).encode();

    const std::string host = hostKey(endpointUrl);
    platform::HttpClient::Request req;
    req.method = "POST";
    req.url = endpointUrl;
    req.body.assign(bytes.begin(), bytes.end());
    req.contentType = platform::AmfPacket::CONTENT_TYPE;
    req.connectTimeoutMs = _options.connectTimeoutMs;
    req.maxBodyBytes = _options.maxAnswerBytes;
    req.followRedirects = false;
    req.maxIdleReuseSeconds = _options.maxIdleReuseSeconds;
    // After a lost connection it is unknown whether the server already ran the call, so only
    // methods listed as harmless to repeat may be sent twice.
    req.resendOnLostConnection = _options.resendable.count(method) > 0;
    req.freshConnection = needsFreshConnection(host);
    if (const std::string c = cookieHeader(host); !c.empty()) req.headers.emplace_back("Cookie", c);

    // Both callbacks look the call up by id, and the entry is made only after start() returns, so
    // this relies on them running later and not inside start().
    auto requestId = _http.start(
        req,
        [this, id, host, responseUri](const platform::HttpClient::Response& r) {
            onAnswer(id, host, responseUri, r);
        },
        [this, id](const std::string& message) {
            auto it = _calls.find(id);
            if (it == _calls.end()) return;
            // The callback is taken out and the entry erased before it runs, so it may send or
            // cancel calls without touching a half-finished entry.
            auto cb = std::move(it->second.onFault);
            _calls.erase(it);
            if (cb) cb(fault("ioError", 0, platform::LogText::cut(message)));
        });
    // Nothing has been filed yet, so a refusal leaves no trace and neither callback will run.
    if (requestId == 0) return 0;
    _calls[id] = Call{requestId, std::move(onResult), std::move(onFault)};
    return id;
}

void AmfHttpRemotingTransport::onAnswer(CallId id, const std::string& host, const std::string& responseUri,
                                        const platform::HttpClient::Response& r) {
    auto it = _calls.find(id);
    if (it == _calls.end()) return;
    Call call = std::move(it->second);
    _calls.erase(it);
    // The session follows the server's answer, whatever it says.
    keepCookies(host, r);
    // Cookies and idle time are stored before any callback runs, so a call sent from within one
    // already uses them. This holds for error answers too.
    keepIdleLimit(host, r);
    auto failWith = [&](RemotingFault f) {
        if (call.onFault) call.onFault(std::move(f));
    };
    // Only 200 can carry a reply packet; any other status is reported with its number and the body
    // is not read.
    if (r.status != 200)
        return failWith(fault("httpStatus", int(r.status), "HTTP status " + std::to_string(r.status)));
    std::string error;
    auto packet = platform::AmfPacket::decode(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size(),
                                              &error, _options.limits);
    if (!packet) return failWith(fault("fault", 200, "the answer is no AMF packet: " + error));
    auto reply = platform::AmfPacketRemoting::readReply(*packet, responseUri, &error);
    if (!reply) return failWith(fault("fault", 200, "the answer is not this call's: " + error));
    if (reply->isError) {
        // The server's texts are limited to 64 and 200 characters and made printable before they
        // go into the details, joined as "code: text", or the code alone when the text is empty.
        const std::string code = platform::printableName(reply->error.faultCode, 64);
        const std::string text = platform::printableName(reply->error.faultString, 200);
        return failWith(fault("fault", 200, code + (text.empty() ? "" : ": " + text)));
    }
    RemotingAnswer a;
    // The command is passed on as it came: a negative one is still delivered as a result here, and
    // judging it is left to the receiver.
    if (auto comm = CommVo::fromAmf(reply->result.body)) {
        a.isEnvelope = true;
        a.command = comm->command;
        a.message = std::move(comm->message);
    } else {
        a.isEnvelope = false;
        a.message = reply->result.body;
    }
    if (call.onResult) call.onResult(std::move(a));
}

// Erasing the entry is what silences the call: a late answer finds no id and returns. Unknown or
// finished ids are ignored.
void AmfHttpRemotingTransport::cancel(CallId id) {
    auto it = _calls.find(id);
    if (it == _calls.end()) return;
    _http.cancel(it->second.request);
    _calls.erase(it);
}

}  // namespace billiard
