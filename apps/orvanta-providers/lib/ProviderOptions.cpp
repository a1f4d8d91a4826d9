#include "ProviderOptions.h"

#include "TestUsers.h"

namespace providers {

namespace {

bool readPort(const std::string& text, int& port) {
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
        if (a == "--help" || a == "-h") {
            out.help = true;
            return out;
        }
        const bool takesValue = a == "--social-port" || a == "--weibo-port" || a == "--store-port" ||
                                a == "--data" || a == "--signed-in";
        if (!takesValue) {
            out.error = "unknown option " + a;
            return out;
        }
        if (i + 1 >= args.size()) {
            out.error = a + " needs a value";
            return out;
        }
        const std::string& v = args[++i];
        if (a == "--social-port" || a == "--weibo-port" || a == "--store-port") {
            int& port = a == "--social-port" ? o.socialPort : a == "--weibo-port" ? o.weiboPort : o.storePort;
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
        } else {
            o.signedIn = v;
        }
    }
    if (o.socialPort != 0 && o.socialPort == o.weiboPort) {
        out.error = "the social and micro-blog ports must differ";
        return out;
    }
    if (o.storePort != 0 && (o.storePort == o.socialPort || o.storePort == o.weiboPort)) {
        out.error = "the store's port must differ from the others";
        return out;
    }
    out.options = o;
    return out;
}

std::string ProviderOptions::usage() {
    std::string users;
    for (const auto& u : TestUsers::all()) users += (users.empty() ? "" : ", ") + u.key;
    return "usage: orvanta-providers [--social-port 8091] [--weibo-port 8092] [--store-port 8093] [--data "
           "DIR]\n"
           "                         [--signed-in USER]\n"
           "Loopback stand-ins of the social network (log-in dialog, graph, app requests, feed, log-out,\n"
           "token inspection, the host page's dialogs under /canvas/), the micro-blog and QQ, and the\n"
           "store (diamond packs, the purchase page, signed receipts, consume), for development and\n"
           "tests only. They listen on 127.0.0.1 and print {\"providers\":\"ready\",\"social\":N,\n"
           "\"weibo\":M,\"store\":K} once they do.\n"
           "  --social-port N  the social network's port (0: any free one)\n"
           "  --weibo-port N   the micro-blog's and QQ's port (0: any free one)\n"
           "  --store-port N   the store's port (0: any free one)\n"
           "  --data DIR       where providers.sqlite, store.sqlite and the store's signing key\n"
           "                   store-key.pem are kept, with its public half, the development billing\n"
           "                   key, in store-license.txt (default provider-data)\n"
           "  --signed-in USER a test user signed in at the browser on every network, consent given\n"
           "                   (one of " +
           users +
           ")\n"
           "  --help           this text\n";
}

}  // namespace providers
