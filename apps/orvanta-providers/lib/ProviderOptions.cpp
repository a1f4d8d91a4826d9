/*
 * Turns the command line into ProviderOptions and writes the help text. parse() walks the
 * arguments once, filling a local copy that starts from the defaults, and checks the ports against
 * each other at the end. Its result carries one of three outcomes: a help request, an error text,
 * or the options, which are set only when everything passed. Nothing is opened here, so files and
 * folders named by the options are not checked for existence.
 */
#include "ProviderOptions.h"

#include "TestUsers.h"
#include "platform/core/WebAddress.h"

namespace providers {

namespace {

// Reads digits only, so signs, spaces and an empty text are refused. "8091" builds up as 8, 80,
// 809, 8091. port is written only on success and keeps its default otherwise.
bool readPort(const std::string& text, int& port) {
    // Five digits at most keep p at 99999 or below, so the sum cannot overflow an int before the
    // range check; "65536" passes here and fails there.
    if (text.empty() || text.size() > 5) return false;
    int p = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
    }
    if (p > 65535) return false;
    port = p;
    return true;
}

}  // namespace

ProviderOptions::Parsed ProviderOptions::parse(const std::vector<std::string>& args) {
    Parsed out;
    ProviderOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parsing at once, so later arguments are not examined, while an error in an
        // earlier one has already returned.
        if (a == "--help" || a == "-h") {
            out.help = true;
            return out;
        }
        // Each name listed here needs its own branch below. The last branch takes whatever is left
        // as --signed-in, so a name added only to this list would silently set the signed-in user.
        const bool takesValue = a == "--social-port" || a == "--weibo-port" || a == "--store-port" ||
                                a == "--wall-port" || a == "--data" || a == "--signed-in" || a == "--lobby" ||
                                a == "--wall-secret-file" || a == "--wall-keys";
        if (!takesValue) {
            out.error = "unknown option " + a;
            return out;
        }
        if (i + 1 >= args.size()) {
            out.error = a + " needs a value";
            return out;
        }
        // The next argument is the value whatever it looks like, and the increment keeps the loop
        // from reading it as an option: "--data --help" names a folder called --help.
        const std::string& v = args[++i];
        if (a == "--social-port" || a == "--weibo-port" || a == "--store-port" || a == "--wall-port") {
            // Binds to the field to be set, so one check serves the four ports. The last arm
            // stands for --wall-port, the only name left by the condition above.
            int& port = a == "--social-port"  ? o.socialPort
                        : a == "--weibo-port" ? o.weiboPort
                        : a == "--store-port" ? o.storePort
                                              : o.wallPort;
            if (!readPort(v, port)) {
                out.error = a + " takes a port from 0 to 65535, not " + v;
                return out;
            }
        } else if (a == "--data") {
            if (v.empty()) {
                out.error = "--data needs a folder";
                return out;
            }
            o.dataDir = v;
        } else if (a == "--lobby") {
            // Only plain http to a loopback host is accepted, which keeps completion reports on
            // this machine. The origin alone is kept, so a path typed after it is not carried
            // along.
            auto addr = platform::WebAddress::parse(v);
            if (!addr || addr->scheme != "http" || !platform::WebAddress::isLoopbackHost(addr->host)) {
                out.error =
                    "--lobby takes the lobby server's address on this machine, such as http://127.0.0.1:8080";
                return out;
            }
            o.lobbyBase = addr->origin();
        } else if (a == "--wall-secret-file" || a == "--wall-keys") {
            if (v.empty()) {
                out.error = a + " needs a file";
                return out;
            }
            (a == "--wall-secret-file" ? o.wallSecretFile : o.wallKeysFile) = v;
        } else {
            o.signedIn = v;
        }
    }
    // Compared after the loop, so the order of options does not matter and defaults count too:
    // --social-port 8092 alone clashes with the micro-blog's default. Port 0 is exempt, because
    // two servers asking for any free port get different ones.
    if (o.socialPort != 0 && o.socialPort == o.weiboPort) {
        out.error = "the social and micro-blog ports must differ";
        return out;
    }
    if (o.storePort != 0 && (o.storePort == o.socialPort || o.storePort == o.weiboPort)) {
        out.error = "the store's port must differ from the others";
        return out;
    }
    // Each check compares its port with those handled before it, so together they cover all pairs
    // of the four. A further port needs a check against all the earlier ones.
    if (o.wallPort != 0 &&
        (o.wallPort == o.socialPort || o.wallPort == o.weiboPort || o.wallPort == o.storePort)) {
        out.error = "the offer wall's port must differ from the others";
        return out;
    }
    out.options = o;
    return out;
}

std::string ProviderOptions::usage() {
    std::string users;
    // The separator is chosen before the key is appended, so the first user gets none and the list
    // has no trailing comma.
    for (const auto& u : TestUsers::all()) users += (users.empty() ? "" : ", ") + u.key;
    // The ports, the lobby address and the folder are written out by hand here; a changed default
    // in ProviderOptions has to be changed in this text as well.
    return "usage: orvanta-providers [--social-port 8091] [--weibo-port 8092] [--store-port 8093]\n"
           "                         [--wall-port 8094] [--data DIR] [--signed-in USER] [--lobby ADDRESS]\n"
           "                         [--wall-secret-file FILE] [--wall-keys FILE]\n"
           "Loopback stand-ins of the social network (log-in dialog, graph, app requests, feed, log-out,\n"
           "token inspection, the host page's dialogs under /canvas/ with its payment and web offer\n"
           "wall), the micro-blog and QQ, the store (diamond packs, the purchase page, signed receipts,\n"
           "consume) and the mobile offer wall, for development and tests only. They listen on 127.0.0.1\n"
           "and print {\"providers\":\"ready\",\"social\":N,\"weibo\":M,\"store\":K,\"wall\":W} once they "
           "do.\n"
           "  --social-port N  the social network's port (0: any free one)\n"
           "  --weibo-port N   the micro-blog's and QQ's port (0: any free one)\n"
           "  --store-port N   the store's port (0: any free one)\n"
           "  --wall-port N    the mobile offer wall's port (0: any free one)\n"
           "  --lobby ADDRESS  the lobby server completed offers are reported to (default\n"
           "                   http://127.0.0.1:8080)\n"
           "  --wall-secret-file FILE  the secret shared with the lobby server (its --wall-secret-file);\n"
           "                   without it no offer is reported and no payment look-up answered\n"
           "  --wall-keys FILE the offer-wall SDK keys accepted, one a line (default: any key of the\n"
           "                   service's form: 60 letters and digits with one dash)\n"
           "  --data DIR       where providers.sqlite, walls.sqlite, store.sqlite and the store's signing\n"
           "                   key store-key.pem are kept, with its public half, the development billing\n"
           "                   key, in store-license.txt (default provider-data)\n"
           "  --signed-in USER a test user signed in at the browser on every network, consent given\n"
           "                   (one of " +
           users +
           ")\n"
           "  --help           this text\n";
}

}  // namespace providers
