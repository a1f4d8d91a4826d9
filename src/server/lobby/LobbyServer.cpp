/*
 * Builds the lobby server and carries requests from HTTP to the call handlers and back. create
 * loads the files, opens the database, makes the stores and registers the call groups, and gives
 * up at the first failure; start then opens the port. For each request route picks a handler from
 * the method and path. A remoting packet is decoded, run through the call table, logged and
 * wrapped in a reply, while match results and offer reports come in as signed calls from this
 * machine. Work on the shared state runs under one mutex, so calls take turns however many worker
 * threads there are.
 */
#include "server/lobby/LobbyServer.h"

#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "billiard/amf/CommVo.h"
#include "platform/amf/Amf3Codec.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketRemoting.h"
#include "server/common/ServerCrypto.h"
#include "server/common/ServerSecret.h"
#include "server/common/SystemWallClock.h"
#include "server/lobby/DevAccountVerifier.h"
#include "server/lobby/GameCalls.h"
#include "server/lobby/LobbyCalls.h"
#include "server/lobby/LoginCalls.h"
#include "server/lobby/MatchBook.h"
#include "server/lobby/OtherCalls.h"
#include "server/lobby/PaymentChecker.h"
#include "server/lobby/ReceiptCalls.h"
#include "server/lobby/ReceiptDesk.h"
#include "server/lobby/ReviewCalls.h"
#include "server/lobby/ShopCalls.h"
#include "server/lobby/SyncApplier.h"
#include "server/lobby/TrickCalls.h"
#include "server/lobby/WallPayCalls.h"
#include "server/lobby/WallPayDesk.h"

namespace server {

namespace {

// error may be null when the caller does not want the text.
bool setError(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// A verifier that knows nobody: every social log-in is answered without a user.
class NoAccounts final : public CredentialVerifier {
  public:
    std::optional<VerifiedIdentity> verify(const SocialCredential&) override { return std::nullopt; }
};

// The key includes the equals sign and must stand at the start or after a space or semicolon, so a
// longer cookie name with the same ending does not match. With the key sid= and the header a=1;
// sid=ab; b=2 the match is at 5 and the end at 11, which leaves 11 - 5 - 4 = 2 characters, ab. The
// first match decides: if its value is not a well-formed id, the result is empty and later cookies
// are not tried.
std::string sessionOf(const std::string& cookies) {
    const std::string key = std::string(LobbyServer::SESSION_COOKIE) + "=";
    size_t at = 0;
    while ((at = cookies.find(key, at)) != std::string::npos) {
        if (at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';') {
            size_t end = cookies.find(';', at);
            std::string v = cookies.substr(
                at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
            return SessionStore::wellFormedId(v) ? v : std::string();
        }
        // Moving past the rejected match lets the search go on; without it find would return the
        // same place forever.
        at += key.size();
    }
    return {};
}

// Returns false only when the file cannot be opened, and then leaves out as it was. Binary mode
// keeps pictures from being changed by line-end conversion.
bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool loopback(const std::string& addr) {
    return addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1";
}

}  // namespace

// The route handlers hold this and use the stores, so the HTTP server has to stop before the
// members are destroyed.
LobbyServer::~LobbyServer() {
    stop();
}

// The fallback is standard error, because the first line on standard output is kept for the ready
// message.
void LobbyServer::log(const std::string& line) const {
    if (_log)
        _log(line);
    else
        std::cerr << "orvanta-lobby: " << line << std::endl;
}

// The order of the steps is a chain of needs: config, secret and database first, then the stores
// built on them, then the context, then the call groups that use it. A failure returns null, and
// the unique_ptr frees what was made up to there. Seeded rows and secret files already written
// stay.
std::unique_ptr<LobbyServer> LobbyServer::create(const LobbyOptions& options, Extras extras,
                                                 std::string* error) {
    std::unique_ptr<LobbyServer> s(new LobbyServer());
    s->_options = options;
    s->_log = std::move(extras.log);
    // A clock from extras is only pointed to, so its owner must keep it alive as long as the
    // server. Otherwise the server makes and owns a system clock.
    if (extras.clock) {
        s->_clock = extras.clock;
    } else {
        s->_ownClock = std::make_unique<SystemWallClock>();
        s->_clock = s->_ownClock.get();
    }
    std::string why;
    auto config = LobbyConfig::load(options.configFile, &why);
    if (!config) {
        setError(error, why);
        return nullptr;
    }
    s->_config = std::make_unique<LobbyConfig>(std::move(*config));
    auto secret = ServerSecret::load(options.secretPath(), &why);
    if (!secret) {
        setError(error, "secret: " + why);
        return nullptr;
    }
    // :memory: is SQLite's name for a database that lives only as long as its connection. Only the
    // database is replaced this way; the secrets are still loaded from their paths.
    s->_db = LobbyDatabase::open(extras.inMemory ? std::filesystem::path(":memory:") : options.databasePath(),
                                 &why);
    if (!s->_db) {
        setError(error, why);
        return nullptr;
    }
    // A verifier from extras comes before the accounts file, which is then not read at all.
    if (extras.verifier) {
        s->_verifier = extras.verifier;
    } else if (!options.devAccountsFile.empty()) {
        auto dev = DevAccountVerifier::load(options.devAccountsFile, &why);
        if (!dev) {
            setError(error, why);
            return nullptr;
        }
        s->_verifier = std::make_shared<DevAccountVerifier>(std::move(*dev));
    } else {
        s->_verifier = std::make_shared<NoAccounts>();
    }
    if (!s->_callLog.open(options.callLogFile, &why)) {
        setError(error, why);
        return nullptr;
    }
    const platform::Clock& clock = *s->_clock;
    // Room tokens and internal calls are signed with the same secret, the one shared with the
    // match server.
    s->_tokens = std::make_unique<RoomTokenSigner>(*secret, clock);
    s->_internal = std::make_unique<InternalCallSigner>(*secret, clock);
    s->_accounts = std::make_unique<AccountStore>(*s->_db, *s->_config, clock);
    s->_sessions = std::make_unique<SessionStore>(*s->_db, clock);
    s->_rooms = std::make_unique<RoomDesk>(*s->_db, *s->_config, *s->_tokens, options.matchHost,
                                           options.matchPort, clock);
    s->_tricks = std::make_unique<TrickStore>(*s->_db, clock);
    s->_tricks->setPrePublish(options.trickPrePublish);
    // keep is the number after the last comma of reviewSettings, or 30 when there is no comma. For
    // 5,10,45 the last comma is at 4, so atoi reads from 5 on and gives 45.
    int32_t keep = 30;
    if (auto last = s->_config->reviewSettings.rfind(','); last != std::string::npos)
        keep = std::atoi(s->_config->reviewSettings.c_str() + last + 1);
    s->_reviews = std::make_unique<ReviewStore>(*s->_db, clock, keep);
    s->_ranks = std::make_unique<RankBoard>(*s->_db, clock);
    s->_shop = std::make_unique<ShopStore>(*s->_db, *s->_config);
    s->_awards = std::make_unique<AwardDesk>(*s->_db, *s->_config, clock);
    // The callbacks hold this plain pointer and not s, which is moved out on return. The object
    // itself stays where it is, so the pointer remains valid.
    LobbyServer* self = s.get();
    // The values are given in the order of the context's members, so the two lists must change
    // together. All the objects named here must exist by now.
    s->_ctx.reset(new LobbyContext{*s->_db, *s->_config, clock, *s->_accounts, *s->_sessions, *s->_rooms,
                                   *s->_tricks, *s->_reviews, *s->_ranks, *s->_shop, *s->_awards,
                                   *s->_verifier, [self](const std::string& line) { self->log(line); }});
    // The server keeps its own hold on the judge, since the context gets only a plain pointer.
    // That pointer is null when extras bring no judge.
    s->_trickJudge = extras.trickJudge;
    s->_ctx->trickJudge = s->_trickJudge.get();
    s->_ctx->limits = options.limits;
    s->_sessions->setIdleLimitMs(options.limits.sessionIdleMs);
    if (!s->_shop->seed()) {
        setError(error, "cannot seed the shop table");
        return nullptr;
    }
    // seedPlayers runs only for a count above 0, so a normal start adds no made-up players.
    if (options.seedPlayers > 0 && !s->_ranks->seedPlayers(options.seedPlayers, &why)) {
        setError(error, why);
        return nullptr;
    }
    if (!options.seedTricksFile.empty()) {
        std::ifstream in(options.seedTricksFile);
        std::stringstream text;
        text << in.rdbuf();
        // A file that could not be opened leaves in failed, and seedFixture is then skipped. why
        // would say nothing about that case, so the message below is chosen by the state of in.
        if (!in || !s->_tricks->seedFixture(text.str(), &why)) {
            setError(error, in ? why : "cannot read " + options.seedTricksFile.string());
            return nullptr;
        }
    }
    // The call groups below are handed the table, the context and in part this applier, so all
    // three are made before the first registration.
    s->_sync = std::make_unique<SyncApplier>(*s->_ctx);
    s->_table = std::make_unique<CallTable>(*s->_ctx);
    LoginCalls::registerAll(*s->_table, *s->_ctx, *s->_sync);
    LobbyCalls::registerAll(*s->_table, *s->_ctx);
    GameCalls::registerAll(*s->_table, *s->_ctx);
    OtherCalls::registerAll(*s->_table, *s->_ctx, *s->_sync);
    ShopCalls::registerAll(*s->_table, *s->_ctx, *s->_sync);
    TrickCalls::registerAll(*s->_table, *s->_ctx);
    ReviewCalls::registerAll(*s->_table, *s->_ctx);
    // The wall and payment services hold a secret of their own, never the one of room tokens.
    auto wallSecret = ServerSecret::load(options.wallSecretPath(), &why);
    if (!wallSecret) {
        setError(error, "wall secret: " + why);
        return nullptr;
    }
    s->_wallSigner = std::make_unique<InternalCallSigner>(*wallSecret, clock);
    s->_wallPay = std::make_unique<WallPayDesk>(*s->_db, clock, WallPayDesk::readPacks(options.configFile));
    // The desk needs its tables before the calls that use it are registered; a failure ends the
    // start.
    if (!s->_wallPay->ready()) {
        setError(error, "cannot make the payment and offer-wall tables");
        return nullptr;
    }
    // Ready-made payments from extras come first, then a checker for the given service base,
    // signed with the wall secret. With neither, _payments stays empty and the calls get a null
    // pointer.
    if (extras.payments) {
        s->_payments = extras.payments;
    } else if (!extras.paymentServiceBase.empty()) {
        ProviderPaymentChecker::Settings ps;
        ps.socialBase = extras.paymentServiceBase;
        ps.log = [self](const std::string& line) { self->log(line); };
        s->_payments = std::make_shared<ProviderPaymentChecker>(ps, *wallSecret, clock);
    }
    WallPayCalls::registerAll(*s->_table, *s->_ctx, *s->_wallPay, s->_payments.get());
    // openReceipts has already written the error text, so nothing is added here. It also makes the
    // desk that the next line hands to the receipt calls.
    if (!s->openReceipts(error)) return nullptr;
    ReceiptCalls::registerAll(*s->_table, *s->_ctx, *s->_receipts);
    s->_matchBook = std::make_unique<MatchBook>(*s->_db, *s->_accounts, *s->_config, options.matchHost,
                                                options.matchPort, clock);
    return s;
}

// Missing packs are tolerated, but a key file that was named and cannot be read stops the server,
// as does a failure to prepare the table.
bool LobbyServer::openReceipts(std::string* error) {
    std::string why;
    // The file is looked for beside the main one: assets/xml/config.xml leads to
    // assets/xml/mobile_config.xml.
    const auto mobileConfig = _options.configFile.parent_path() / "mobile_config.xml";
    auto packs = ReceiptDesk::readPacks(mobileConfig, &why);
    if (!packs) {
        // Without the packs no receipt can pay; the rest of the server still works.
        log("store receipts: " + why + "; every receipt is refused");
        // An empty set has to be put in place, because packs is dereferenced below in either case.
        packs.emplace();
    }
    // Stays null when no key file was named; the desk is still built, so the receipt calls have
    // something to work with.
    std::shared_ptr<const platform::StoreSignatureKey> key;
    if (!_options.storeLicenseFile.empty()) {
        key = ReceiptDesk::readKeyFile(_options.storeLicenseFile, &why);
        if (!key) {
            setError(error, "--store-license: " + why);
            return false;
        }
    }
    _receipts = std::make_unique<ReceiptDesk>(*_db, std::move(key), std::move(*packs));
    if (!_receipts->prepare()) {
        setError(error, "cannot make the store credit table");
        return false;
    }
    return true;
}

// The entry for callers that do not hold _mutex. remotingPacket already holds it and uses dispatch
// directly, as coming through here would lock it a second time.
LobbyAnswer LobbyServer::call(LobbyCall& c) {
    std::lock_guard lock(_mutex);
    return dispatch(c);
}

// The caller must hold _mutex.
LobbyAnswer LobbyServer::dispatch(LobbyCall& c) {
    LobbyAnswer a = _table->dispatch(c);
    // Written after the call has run, so the entry carries its outcome and the user id as the call
    // left it. An error is logged as FAULT in place of a command number. Argument values are not
    // among the fields.
    _callLog.write({_clock->nowMs(), c.secure ? SECURE_PATH : PLAIN_PATH, c.destination, c.method, c.userId,
                    a.isError ? LobbyAnswer::FAULT : a.command});
    return a;
}

// There are two kinds of failure. A packet that cannot be read gets status 400 and no AMF body, as
// there is no request to answer. A call that fails still gets a proper AMF reply with a fault
// inside, so the client can match it to its request.
LobbyServer::PacketReply LobbyServer::remotingPacket(const std::string& path, const uint8_t* body,
                                                     size_t size, const std::string& sessionId,
                                                     const std::string& remoteAddr) {
    PacketReply out;
    std::string why;
    // Decoded under the lock too: a hostile packet's values can take several times its bytes, so
    // one packet is decoded at a time.
    std::lock_guard lock(_mutex);
    auto packet = platform::AmfPacket::decode(body, size, &why);
    // readRequest runs only on a decoded packet, and why holds the reason of whichever step
    // failed.
    auto request = packet ? platform::AmfPacketRemoting::readRequest(*packet, &why) : std::nullopt;
    if (!request) {
        // The reason may repeat text from the packet, so it goes through printableName with a
        // bound of 200 before it reaches the log.
        log("a remoting packet on " + path + " was refused: " + platform::printableName(why, 200));
        out.status = 400;
        return out;
    }
    LobbyCall c;
    c.destination = request->message.destination;
    c.method = request->message.operation;
    c.args = request->message.body;
    // secure says which of the two paths was asked for. It does not mean that the connection was
    // encrypted.
    c.secure = path == SECURE_PATH;
    c.sessionId = sessionId;
    c.remoteAddr = remoteAddr;
    LobbyAnswer a = dispatch(c);
    const double now = double(_clock->nowMs());
    const std::string messageId = ServerCrypto::randomHex(16);
    // A client that names its id gets the same one back; one without an id is given a new random
    // one.
    const std::string clientId =
        request->message.clientId.empty() ? ServerCrypto::randomHex(16) : request->message.clientId;
    platform::AmfPacket reply;
    if (a.isError) {
        platform::AmfErrorMessage e;
        e.messageId = messageId;
        // The request's message id comes back as the correlation id, which is how the client ties
        // a reply to its call. The acknowledgement below does the same.
        e.correlationId = request->message.messageId;
        e.clientId = clientId;
        e.destination = request->message.destination;
        e.timestamp = now;
        e.faultCode = a.errorCode;
        e.faultString = a.errorText;
        reply = platform::AmfPacketRemoting::fault(request->responseUri, e);
    } else {
        platform::AmfAcknowledgeMessage ack;
        ack.messageId = messageId;
        ack.correlationId = request->message.messageId;
        ack.clientId = clientId;
        ack.destination = request->message.destination;
        ack.timestamp = now;
        // The command number and the message travel together in the body. An answer without
        // isError is an acknowledgement whatever its command is, so the client has to read the
        // command to learn how the call went.
        billiard::CommVo envelope;
        envelope.command = a.command;
        envelope.message = a.message;
        ack.body = envelope.toAmf();
        reply = platform::AmfPacketRemoting::result(request->responseUri, ack);
    }
    out.body = reply.encode();
    // Passed out separately because the session id travels in a cookie, which the route handler
    // sets, and not in the packet.
    out.newSessionId = c.newSessionId;
    return out;
}

// Only chooses a handler from the method and path; the body is not at hand yet. The handler runs
// later, so it must own copies of what it needs from path and m, which are gone by then. An empty
// route means that nothing here serves the request.
HttpServer::Route LobbyServer::route(const std::string& method, const std::string& path) {
    using Lane = HttpServer::Lane;
    if (method == "POST" && (path == PLAIN_PATH || path == SECURE_PATH)) {
        // Runs on a worker because a call may wait for _mutex and for the database, which would
        // hold up all connections on the event loop.
        return {[this](HttpRequest& req, HttpResponse& res) {
                    PacketReply r =
                        remotingPacket(req.path, reinterpret_cast<const uint8_t*>(req.body.data()),
                                       req.body.size(), sessionOf(req.header("Cookie")), req.remoteAddr);
                    res.status = r.status;
                    // The cookie is sent only when the call made a new session, so other replies
                    // leave the client's cookie alone. HttpOnly hides it from page scripts, and
                    // SameSite=Strict keeps browsers from sending it with requests from other
                    // sites.
                    if (!r.newSessionId.empty())
                        res.headers.emplace_back("Set-Cookie", std::string(SESSION_COOKIE) + "=" +
                                                                   r.newSessionId +
                                                                   "; Path=/; HttpOnly; SameSite=Strict");
                    if (r.status == 200)
                        res.setContent(std::string(r.body.begin(), r.body.end()),
                                       platform::AmfPacket::CONTENT_TYPE);
                    else
                        res.setContent("bad remoting packet", "text/plain");
                },
                Lane::Workers};
    }
    // This answer needs no lock and no file, so it can run on the event loop itself.
    if (method == "GET" && path == CHECK_PATH)
        return {[](HttpRequest&, HttpResponse& res) { res.setContent("ok", "text/html"); }, Lane::Loop};
    std::smatch m;
    // The configuration files the client refreshes from this host, by their fixed names only.
    static const std::regex configFile(
        R"(/mc/config_[0-9.]+/xml/(config|lang_en|lang_zh-CN|mobile_config|xml_ver)\.xml)");
    // The version in the path is matched but not used: /mc/config_1.2.3/xml/lang_en.xml and the
    // same path with another version both give lang_en.xml from the config folder. The file is
    // read anew for each request, so an edit shows without a restart.
    if (method == "GET" && std::regex_match(path, m, configFile)) {
        return {[this, file = _config->folder / (m[1].str() + ".xml")](HttpRequest&, HttpResponse& res) {
            if (!readFile(file, res.body)) {
                res.status = 404;
                return;
            }
            res.contentType = "text/xml; charset=utf-8";
        }};
    }
    // Cue pictures by plain id only: the name can reach no other file.
    static const std::regex cuePicture(R"(/cues2/([A-Za-z0-9_]{1,32})\.png)");
    if (method == "GET" && std::regex_match(path, m, cuePicture)) {
        // A folder from the options wins over the one set at build time. If both are absent dir
        // stays empty, and each picture request gets 404.
        std::filesystem::path dir = _options.cuePicturesDir;
#ifdef CUE_PICTURES_DIR
        if (dir.empty()) dir = CUE_PICTURES_DIR;
#endif
        // For /cues2/12.png the captured name is 12.png. The extension is added here, as the
        // pattern's group holds the id alone.
        return {[dir, name = m[1].str() + ".png"](HttpRequest&, HttpResponse& res) {
            if (dir.empty() || !readFile(dir / name, res.body)) {
                res.status = 404;
                return;
            }
            res.contentType = "image/png";
        }};
    }
    if (method == "POST" && path == MatchBook::PATH) {
        // The signature covers the method, the path and the body together with the time header, so
        // a changed body no longer matches.
        return {[this](HttpRequest& req, HttpResponse& res) {
            // Only the match server on this machine, signed with the shared secret.
            if (!loopback(req.remoteAddr) ||
                !_internal->verify("POST", MatchBook::PATH, req.body,
                                   req.header(InternalCallSigner::TIME_HEADER),
                                   req.header(InternalCallSigner::SIGNATURE_HEADER))) {
                log("an internal call was refused (not loopback or not signed)");
                res.status = 403;
                return;
            }
            // The lock is taken only after the checks, so a refused call does not wait for the
            // state or hold it up.
            std::lock_guard lock(_mutex);
            MatchBook::Reply r = _matchBook->handle(req.body);
            res.status = r.status;
            res.setContent(r.body, "application/json");
        }};
    }
    if (method == "POST" && path == OFFER_WALL_PATH) {
        return {[this](HttpRequest& req, HttpResponse& res) {
            // Only the wall service on this machine, signed with the wall secret.
            if (!loopback(req.remoteAddr) ||
                !_wallSigner->verify("POST", OFFER_WALL_PATH, req.body,
                                     req.header(InternalCallSigner::TIME_HEADER),
                                     req.header(InternalCallSigner::SIGNATURE_HEADER))) {
                log("an offer report was refused (not loopback or not signed)");
                res.status = 403;
                return;
            }
            // reportOffer takes _mutex itself, so this handler must not hold it.
            res.status = reportOffer(req.body);
            res.setContent(res.status == 200 ? "{\"ok\":true}" : "{\"ok\":false}", "application/json");
        }};
    }
    return {};
}

int LobbyServer::reportOffer(const std::string& body) {
    std::lock_guard lock(_mutex);
    std::string why;
    WallPayDesk::Report r = _wallPay->reportOffer(body, &why);
    // Only Refused becomes 400; the other results of the desk all count as received and give 200.
    if (r == WallPayDesk::Report::Refused) {
        log("an offer report was refused: " + why);
        return 400;
    }
    return 200;
}

// Returns the port in use, or a negative number with error filled by the HTTP server. A second
// call while the server runs changes nothing and returns the same port.
int LobbyServer::start(std::string* error) {
    if (_http) return _port;
    _http = std::make_unique<HttpServer>(
        _options.http,
        [this](const std::string& method, const std::string& path) { return route(method, path); },
        [this](const std::string& line) { log(line); });
    _port = _http->start(_options.bind, _options.port, error);
    // Dropping the failed server clears the mark that start and stop test, so start can be tried
    // again.
    if (_port < 0) _http.reset();
    return _port;
}

// Does nothing when the server is not running, so the destructor may call it after an earlier
// stop. Do not call it while holding _mutex: a handler still at work may be waiting for that lock.
void LobbyServer::stop() {
    if (!_http) return;
    _http->stop();
    _http.reset();
}

}  // namespace server
