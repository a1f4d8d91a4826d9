/*
 * Turns the arguments of the match server into a set of options, a wish for help or an error text.
 * The list is walked once from left to right: an argument is split into name and value, the name
 * is checked against the known ones, and the checked value goes into a local set that starts from
 * the struct's defaults. That set is handed out after the last argument has passed, so a caller
 * gets no half-filled one. A new option has to be entered in the list of names, in the chain of
 * branches and in the usage text.
 */
#include "server/match/MatchOptions.h"

#include <cmath>
#include <cstdlib>

#include "server/common/OptionArg.h"

namespace server {

namespace {

// Splits at the last colon, so an IPv6 host may keep its own: "[::1]:9400" gives host "::1" and
// port 9400. Both outputs are written after the checks; a failed call leaves them as they were.
bool parseHostPort(const std::string& text, std::string& host, int& port) {
    auto colon = text.rfind(':');
    int64_t p = 0;
    // The test for no colon has to come first: npos + 1 wraps to 0, and the whole text would be
    // read as a port.
    if (colon == std::string::npos || colon == 0 ||
        !OptionArg::wholeNumber(text.substr(colon + 1), 1, 65535, p))
        return false;
    host = text.substr(0, colon);
    // Brackets come off only as a pair around at least one character; "[]" stays as typed.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    port = int(p);
    return true;
}

}  // namespace

// The defaults named here are plain text, not taken from the member initialisers of MatchOptions,
// so a changed default has to be changed in both places.
std::string MatchOptions::usage() {
    return "usage: orvanta-match [options]\n"
           "The loopback match server of Orvanta, for development and tests only: the framed TCP protocol\n"
           "of online matches in clear (no TLS), one thread. The first line on standard output is\n"
           "{\"match\":\"ready\",\"port\":N} once it listens.\n"
           "\n"
           "options:\n"
           "  --bind ADDR                 address to listen on (default 127.0.0.1)\n"
           "  --port N                    port, 0 for any free one (default 9500)\n"
           "  --lobby HOST:PORT           the lobby server that marks unfinished matches and books\n"
           "                              results (default: none, results are not booked)\n"
           "  --secret-file FILE          the 32-byte secret shared with the lobby server, made when\n"
           "                              missing (default server-data/server.secret)\n"
           "  --ledger FILE               SQLite file of the results and other calls the lobby has not\n"
           "                              taken yet (tried again until it does, across restarts), the\n"
           "                              room tokens used and the matches opened (default\n"
           "                              match-ledger.sqlite beside the secret file)\n"
           "  --turn-seconds N            the shot clock of a turn, 5 to 600 (default 30)\n"
           "  --robot-after-ms N          a player alone in an online room plays the computer after\n"
           "                              N ms (default 0: never)\n"
           "  --reentry-grace-ms N        how long the seat of a player who lost the connection is\n"
           "                              kept (default 60000)\n"
           "  --time-scale F              run every clock F times as fast, 0 < F <= 1000 (tests)\n"
           "  --test-drop USER@HC:shot|turn\n"
           "                              drop USER's connection once at hit count HC, while the balls\n"
           "                              move (shot) or while the shot is awaited (turn) (tests)\n"
           "  --test-delay-gameover-ms N  hold each result N ms before booking and sending it (tests)\n"
           "  --help                      this text\n";
}

// One of the three fields of the result is filled: options after a full walk, help or error at an
// early end. An option given twice keeps its last value.
MatchOptions::Parsed MatchOptions::parse(const std::vector<std::string>& args) {
    Parsed out;
    MatchOptions o;
    auto fail = [&](std::string why) {
        out.error = std::move(why);
        return out;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        OptionArg arg = OptionArg::at(args, i);
        const std::string& name = arg.name;
        // Ends the walk at once: what follows is not looked at, while a bad argument before it has
        // already returned its error.
        if (name == "--help" || name == "-h") {
            out.help = true;
            return out;
        }
        // A name listed here without a branch below would be accepted and then ignored.
        if (!arg.isOneOf({"--bind", "--port", "--lobby", "--secret-file", "--ledger", "--turn-seconds",
                          "--robot-after-ms", "--reentry-grace-ms", "--time-scale", "--test-drop",
                          "--test-delay-gameover-ms"}))
            return fail("unknown option " + name);
        if (!arg.takeValue(args, i)) return fail(name + " needs a value");
        const std::string& value = arg.value;
        if (value.empty()) return fail(name + " needs a value");
        int64_t n = 0;
        if (name == "--bind") {
            o.bind = value;
        } else if (name == "--port") {
            if (!OptionArg::wholeNumber(value, 0, 65535, n)) return fail("--port must be 0 to 65535");
            o.port = int(n);
        } else if (name == "--lobby") {
            if (!parseHostPort(value, o.lobbyHost, o.lobbyPort)) return fail("--lobby must be HOST:PORT");
        } else if (name == "--secret-file") {
            o.secretFile = value;
        } else if (name == "--ledger") {
            o.ledger = value;
        } else if (name == "--turn-seconds") {
            if (!OptionArg::wholeNumber(value, 5, 600, n)) return fail("--turn-seconds must be 5 to 600");
            o.turnSeconds = int(n);
        } else if (name == "--robot-after-ms") {
            if (!OptionArg::wholeNumber(value, 0, 86400000, n))
                return fail("--robot-after-ms must be 0 to 86400000");
            o.robotAfterMs = n;
        } else if (name == "--reentry-grace-ms") {
            if (!OptionArg::wholeNumber(value, 0, 86400000, n))
                return fail("--reentry-grace-ms must be 0 to 86400000");
            o.reentryGraceMs = n;
        } else if (name == "--time-scale") {
            // strtod stops at the first character it can't use, so "2x" fails on the leftover x
            // and "fast" on reading nothing. It does accept "nan", which would pass both range
            // tests, hence isfinite.
            char* end = nullptr;
            double f = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !std::isfinite(f) || f <= 0 || f > 1000)
                return fail("--time-scale must be a number above 0 and at most 1000");
            o.timeScale = f;
        } else if (name == "--test-drop") {
            // USER@HC:shot|turn
            auto at = value.find('@'), colon = value.rfind(':');
            // "42@3:shot" has its @ at 2 and its colon at 4, which gives user "42", count "3" and
            // a drop while the balls move. A colon before the @ is refused first, as the length
            // colon - at - 1 would wrap.
            TestDrop d;
            if (at == std::string::npos || at == 0 || colon == std::string::npos || colon < at ||
                !OptionArg::wholeNumber(value.substr(at + 1, colon - at - 1), 1, 1000000, n))
                return fail("--test-drop must be USER@HC:shot or USER@HC:turn");
            d.userId = value.substr(0, at);
            d.hitCount = int(n);
            const std::string when = value.substr(colon + 1);
            if (when != "shot" && when != "turn") return fail("--test-drop must end in :shot or :turn");
            d.atShot = when == "shot";
            o.testDrop = d;
        } else if (name == "--test-delay-gameover-ms") {
            if (!OptionArg::wholeNumber(value, 0, 600000, n))
                return fail("--test-delay-gameover-ms must be 0 to 600000");
            o.testDelayGameOverMs = n;
        }
    }
    out.options = o;
    return out;
}

}  // namespace server
