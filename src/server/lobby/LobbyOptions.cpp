/*
 * Turns the command line of orvanta-lobby into a LobbyOptions value, or into a help flag or an
 * error text, and holds the help text that lists the options. parse walks the arguments once: it
 * handles the two flags first, checks the name against one list, takes the value, then converts
 * and range-checks it into a working copy. The first problem ends the walk. The copy is handed out
 * only after the whole line and the one rule between two options have passed, so a caller sees
 * either complete options or none.
 */
#include "server/lobby/LobbyOptions.h"

#include "server/common/OptionArg.h"

namespace server {

namespace {

// Reads decimal digits only, so a sign, a space or an empty text is refused. The limit of five
// characters keeps v at 99999 or less, which an int holds, and the range check after the loop then
// drops 65536 to 99999. Leading zeros count as characters: 00080 gives 80, but 000080 is refused.
// out is written only on success.
bool parsePort(const std::string& text, int& out) {
    if (text.empty() || text.size() > 5) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Each digit shifts the number one decimal place: 808 passes through 8, 80 and 808.
        v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    out = v;
    return true;
}

// A whole number in [low, high].
// Bytes, or KiB and MiB with a K or M after the number.
bool parseSize(std::string text, long long low, long long high, size_t& out) {
    // A unit of 1 means plain bytes. The suffix is only looked at here and taken off once the unit
    // is known.
    long long unit = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) unit = 1024;
    if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) unit = 1024 * 1024;
    // wholeNumber must see the bare number, so the suffix goes first: 4M becomes 4 with a unit of
    // 1048576.
    if (unit > 1) text.pop_back();
    int64_t v = 0;
    // The number is bounded by high before it is multiplied. With the callers' high of 4294967296
    // and the largest unit of 1048576 the product is at most 2^52, so it fits in 64 bits, and the
    // second test then holds the size in bytes to the range. 4096M is exactly the upper bound and
    // passes; 4097M does not.
    if (!OptionArg::wholeNumber(text, 0, high, v) || v * unit < low || v * unit > high) return false;
    out = size_t(v * unit);
    return true;
}

}  // namespace

// The defaults and ranges in this text are written out by hand. A change to a default in
// LobbyOptions or LobbyLimits, or to a range in parse, needs the same change here. The session
// default of 1440 minutes, for example, is the 24 hours of sessionIdleMs.
std::string LobbyOptions::usage() {
    return "usage: orvanta-lobby [options]\n"
           "The loopback lobby server of Orvanta, for development and tests only: AMF3 remote calls over\n"
           "plain HTTP (no TLS), state in SQLite. The first line on standard output is\n"
           "{\"lobby\":\"ready\",\"port\":N} once it listens.\n"
           "\n"
           "options:\n"
           "  --bind ADDR           address to listen on (default 127.0.0.1)\n"
           "  --port N              port, 0 for any free one (default 8080)\n"
           "  --data DIR            folder of the database and the secret (default server-data)\n"
           "  --config FILE         the game's config.xml: rooms, start values, tasks, and the\n"
           "                        configuration files served to clients (default assets/xml/config.xml)\n"
           "  --match HOST:PORT     the match server named in room answers (default 127.0.0.1:9500)\n"
           "  --secret-file FILE    the 32-byte secret shared with the match server, made when missing\n"
           "                        (default DIR/server.secret)\n"
           "  --wall-secret-file FILE  the 32-byte secret shared with the offer-wall and payment\n"
           "                        services (orvanta-providers), made when missing (default "
           "DIR/wall.secret)\n"
           "  --dev-accounts FILE   JSON list of development social accounts and roles\n"
           "  --call-log FILE       append one JSON line per call (no argument values)\n"
           "  --seed-players N      add N made-up players with game records (user ids 9000001 on),\n"
           "                        so the leaderboards have rows; at most 10000, kept once added\n"
           "  --seed-tricks FILE    add the development tricks of a JSON fixture (every trick type, an\n"
           "                        in-game trick, one awaiting an editor, plays); kept once added\n"
           "  --cue-pictures DIR    the cue pictures served as /cues2/<id>.png (default: the build's\n"
           "                        library pictures)\n"
           "  --store-license FILE  the store's public key in Base64 (the game's googlePlayLicense), which\n"
           "                        checks the signature of every store receipt; without it every receipt\n"
           "                        is refused. The diamond packs are the iap products of the\n"
           "                        mobile_config.xml beside --config\n"
           "  --trick-pre-publish   hold every published trick for an editor's review (state 2) instead of\n"
           "                        listing it at once (state 1)\n"
           "\n"
           "HTTP limits (a request past one gets a clear status and its connection is closed):\n"
           "  --max-connections N   open connections at once; one more is answered 503 with\n"
           "                        Retry-After (default 4096, kept below the process's file limit)\n"
           "  --idle-timeout MS     how long an open connection may wait for its next request, the\n"
           "                        first one included (default 5000)\n"
           "  --head-timeout MS     from a request's first byte to the end of its head (default 5000)\n"
           "  --body-timeout MS     from the end of the head to the end of the body (default 30000)\n"
           "  --max-body SIZE       a longer request body is answered 413 unread (default 4M; SIZE is\n"
           "                        bytes, or KiB or MiB with K or M)\n"
           "  --body-budget SIZE    request bodies being read or handled at once, by their declared\n"
           "                        length (a chunked one counts as --max-body); one past it is\n"
           "                        answered 503 with Retry-After, unread (default 32M, at least\n"
           "                        --max-body)\n"
           "  --workers N           threads that run the calls, which take the state one at a time;\n"
           "                        connections are served by one event loop (default 1)\n"
           "  --session-idle-minutes N  a log-in session unused this long ends (its calls answer -2 and\n"
           "                        the client logs in again), 1 to 525600 (default 1440)\n"
           "  --reports-per-day N   reports that need no log-in (postErr, postAns1, postAns2,\n"
           "                        postFeedback, postBallMoveBigError1175) kept a day per session, per\n"
           "                        device and per address, 0 to 1000000 (default 100)\n"
           "  --watches-per-day N   shared reviews whose watch count one device raises a day (a viewer\n"
           "                        counts once per review), 0 to 1000000 (default 200)\n"
           "  --help                this text\n";
}

// Later options overwrite earlier ones of the same name, since each one just assigns its field.
// Every early return leaves out.options empty, so the caller has to look at help and error before
// it uses the options.
LobbyOptions::Parsed LobbyOptions::parse(const std::vector<std::string>& args) {
    Parsed out;
    // The working copy starts with the defaults of the struct, and options not named on the line
    // keep them.
    LobbyOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        OptionArg arg = OptionArg::at(args, i);
        const std::string& name = arg.name;
        // Help wins over whatever follows it, as the rest is not read. A mistake before it has
        // already returned an error.
        if (name == "--help" || name == "-h") {
            out.help = true;
            return out;
        }
        // A flag takes no value, so it must be handled before takeValue, which would ask for one.
        // Written with an inline value it does not match here, and as the list below lacks it, it
        // is reported as unknown.
        if (name == "--trick-pre-publish" && !arg.inlineValue) {
            o.trickPrePublish = true;
            continue;
        }
        // An option that takes a value needs both an entry in this list and a branch below.
        // Without the entry it is refused as unknown; with the entry alone its value would be
        // taken and then dropped without a word.
        if (!arg.isOneOf({"--bind",
                          "--port",
                          "--data",
                          "--config",
                          "--match",
                          "--secret-file",
                          "--dev-accounts",
                          "--call-log",
                          "--store-license",
                          "--seed-players",
                          "--seed-tricks",
                          "--cue-pictures",
                          "--wall-secret-file",
                          "--max-connections",
                          "--idle-timeout",
                          "--head-timeout",
                          "--body-timeout",
                          "--max-body",
                          "--body-budget",
                          "--workers",
                          "--session-idle-minutes",
                          "--reports-per-day",
                          "--watches-per-day"})) {
            out.error = "unknown option " + name;
            return out;
        }
        if (!arg.takeValue(args, i)) {
            out.error = name + " needs a value";
            return out;
        }
        const std::string& value = arg.value;
        if (name == "--bind") {
            // The general check for empty values at the end of the loop leaves --bind out, so the
            // address is tested here with a message of its own.
            if (value.empty()) {
                out.error = "--bind needs an address";
                return out;
            }
            o.bind = value;
        } else if (name == "--port") {
            // 0 is accepted here, as it asks for any free port.
            if (!parsePort(value, o.port)) {
                out.error = "--port must be 0 to 65535";
                return out;
            }
        } else if (name == "--data") {
            o.dataDir = value;
        } else if (name == "--config") {
            o.configFile = value;
        } else if (name == "--match") {
            // The last colon splits the value, so a host may hold colons itself: [::1]:9500 gives
            // the host [::1] and the port 9500. A value without a colon, or with nothing before
            // it, is refused.
            auto colon = value.rfind(':');
            // Unlike --port, a match port of 0 is refused: clients are told this number and have
            // to connect to it.
            int port = 0;
            if (colon == std::string::npos || colon == 0 || !parsePort(value.substr(colon + 1), port) ||
                port == 0) {
                out.error = "--match must be HOST:PORT";
                return out;
            }
            o.matchHost = value.substr(0, colon);
            o.matchPort = port;
        } else if (name == "--secret-file") {
            o.secretFile = value;
        } else if (name == "--wall-secret-file") {
            o.wallSecretFile = value;
        } else if (name == "--dev-accounts") {
            o.devAccountsFile = value;
        } else if (name == "--call-log") {
            o.callLogFile = value;
        } else if (name == "--seed-players") {
            int n = 0;
            // The order of these tests matters. std::stoi throws on text without a number and on
            // one too large for an int, so it runs only after the value is known to be one to five
            // digits. 10000 passes and 10001 is refused.
            if (value.empty() || value.size() > 5 ||
                value.find_first_not_of("0123456789") != std::string::npos ||
                (n = std::stoi(value)) > MAX_SEED_PLAYERS) {
                out.error = "--seed-players must be 0 to " + std::to_string(MAX_SEED_PLAYERS);
                return out;
            }
            o.seedPlayers = n;
        } else if (name == "--seed-tricks") {
            o.seedTricksFile = value;
        } else if (name == "--cue-pictures") {
            o.cuePicturesDir = value;
        } else if (name == "--store-license") {
            o.storeLicenseFile = value;
        } else if (name == "--max-connections" || name == "--workers") {
            int64_t n = 0;
            // The two options share one branch and differ in the upper bound, the message and the
            // field.
            const bool workers = name == "--workers";
            if (!OptionArg::wholeNumber(value, 1, workers ? 64 : 1000000, n)) {
                out.error = name + (workers ? " must be 1 to 64" : " must be 1 to 1000000");
                return out;
            }
            if (workers)
                o.http.workers = int(n);
            else
                o.http.maxConnections = size_t(n);
        } else if (name == "--idle-timeout" || name == "--head-timeout" || name == "--body-timeout") {
            int64_t ms = 0;
            if (!OptionArg::wholeNumber(value, 1, 3600000, ms)) {
                out.error = name + " must be 1 to 3600000 milliseconds";
                return out;
            }
            // The chosen field is bound by reference, so the assignment below changes o.http
            // itself. A plain auto would set a copy and lose the value.
            auto& field = name == "--idle-timeout"   ? o.http.idle
                          : name == "--head-timeout" ? o.http.head
                                                     : o.http.body;
            field = std::chrono::milliseconds(ms);
        } else if (name == "--max-body" || name == "--body-budget") {
            size_t bytes = 0;
            // 4LL << 30 is 4294967296 bytes, the 4096M of the message. The shift has to be done in
            // 64 bits, as the result does not fit in an int.
            if (!parseSize(value, 1, 4LL << 30, bytes)) {
                out.error = name + " must be a size from 1 byte to 4096M (like 4M)";
                return out;
            }
            (name == "--max-body" ? o.http.maxBodyBytes : o.http.bodyBudgetBytes) = bytes;
        } else if (name == "--session-idle-minutes") {
            int64_t n = 0;
            if (!OptionArg::wholeNumber(value, 1, 525600, n)) {
                out.error = "--session-idle-minutes must be 1 to 525600";
                return out;
            }
            // n is 64 bits wide for this product: the longest time, 525600 minutes, is 31536000000
            // ms and would overflow 32 bits. The default of 1440 gives 86400000 ms.
            o.limits.sessionIdleMs = n * 60 * 1000;
        } else if (name == "--reports-per-day" || name == "--watches-per-day") {
            int64_t n = 0;
            // 0 is a valid count here, unlike for the limits above.
            if (!OptionArg::wholeNumber(value, 0, 1000000, n)) {
                out.error = name + " must be 0 to 1000000";
                return out;
            }
            (name == "--reports-per-day" ? o.limits.reportsPerDay : o.limits.watchesPerDay) = int32_t(n);
        }
        // Path options are stored unchecked, so an empty value is caught here. In LobbyOptions an
        // empty path means not given, and an empty --secret-file would otherwise quietly select
        // the file in the data folder.
        if (value.empty() && name != "--bind") {
            out.error = name + " needs a value";
            return out;
        }
    }
    // This waits for the end of the loop so that the two options may come in either order. Equal
    // sizes pass. Raising --max-body above the budget means raising --body-budget too: with the
    // 32M budget of the help text, --max-body 64M alone is refused.
    if (o.http.bodyBudgetBytes < o.http.maxBodyBytes) {
        out.error = "--body-budget must hold at least one body of --max-body";
        return out;
    }
    out.options = o;
    return out;
}

}  // namespace server
