/*
 * Splits the command line in two: the provider options are checked and kept here, and every other
 * argument passes through in order for the server's own parser. take() does the work in one pass,
 * then checks the combinations that depend on more than one option. A non-empty socialBase is the
 * single switch: enabled() reads it, and makeVerifier() yields a verifier only when it is set.
 * settings() copies the three strings into the form the verifier takes.
 */
#include "ProviderCheckOptions.h"

#include <cctype>

#include "platform/core/WebAddress.h"
#include "server/common/OptionArg.h"

namespace lobbyapp {

namespace {

constexpr const char* kProviders = "--providers";
constexpr const char* kWeiboApp = "--weibo-app";
constexpr size_t kMaxAppKeyBytes = 64;

// An unsigned char is used because isalnum is undefined for negative values, which a plain char
// can hold for bytes above 127.
bool isAppKey(const std::string& s) {
    if (s.empty() || s.size() > kMaxAppKeyBytes) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

}  // namespace

bool ProviderCheckOptions::isProviderBase(const std::string& text) {
    // The length limit comes first, so an overlong text is refused before it is parsed.
    if (text.size() > 2048) return false;
    auto a = platform::WebAddress::parse(text);
    if (!a || (a->scheme != "http" && a->scheme != "https")) return false;
    // The verifier appends its own paths: a base is an origin, nothing more.
    if (a->path != "/" || a->hasQuery || a->hasFragment || text.find('@') != std::string::npos) return false;
    return platform::WebAddress::mayCarrySecret(text);
}

server::ProviderCredentialVerifier::Settings ProviderCheckOptions::settings() const {
    server::ProviderCredentialVerifier::Settings s;
    s.socialBase = socialBase;
    s.weiboBase = weiboBase;
    s.weiboAppKey = weiboAppKey;
    return s;
}

std::shared_ptr<server::CredentialVerifier> ProviderCheckOptions::makeVerifier() const {
    // A null result is a normal answer here: it means that no provider check was asked for.
    if (!enabled()) return nullptr;
    return std::make_shared<server::ProviderCredentialVerifier>(settings());
}

// Options are set only at the very end, so each early return leaves them empty with error filled
// in; rest may then hold only the arguments read so far.
ProviderCheckOptions::Taken ProviderCheckOptions::take(const std::vector<std::string>& args) {
    Taken out;
    ProviderCheckOptions o;
    bool devAccounts = false, weiboApp = false;
    for (size_t i = 0; i < args.size(); ++i) {
        server::OptionArg arg = server::OptionArg::at(args, i);
        const std::string& name = arg.name;
        if (name != kProviders && name != kWeiboApp) {
            // Every other option but --help takes a value: pass it on untouched, so a value that
            // looks like one of these options stays the value it is.
            out.rest.push_back(args[i]);
            if (name == "--dev-accounts") devAccounts = true;
            // Both words move together: for "--x --providers" the second is pushed as the value of
            // --x and i steps past it, so it is never read as an option. With "--x=1" the value is
            // inline and nothing more is taken.
            if (!arg.inlineValue && name.rfind("--", 0) == 0 && name != "--help" && i + 1 < args.size())
                out.rest.push_back(args[++i]);
            continue;
        }
        if (!arg.takeValue(args, i)) {
            out.error = name + " needs a value";
            return out;
        }
        const std::string& value = arg.value;
        if (name == kProviders) {
            // Only the first comma splits: "A,B,C" gives "A" and "B,C", and the second part must
            // still pass as one address. Without a comma the second part is empty.
            auto comma = value.find(',');
            const std::string social = value.substr(0, comma);
            const std::string weibo = comma == std::string::npos ? std::string() : value.substr(comma + 1);
            if (!isProviderBase(social) || !isProviderBase(weibo)) {
                out.error = std::string(kProviders) +
                            " must be SOCIAL,WEIBO: two http(s)://host[:port] addresses, plain http to "
                            "this machine only";
                return out;
            }
            o.socialBase = social;
            o.weiboBase = weibo;
        } else {
            if (!isAppKey(value)) {
                out.error = std::string(kWeiboApp) + " must be 1 to 64 letters, digits, '-', '_' or '.'";
                return out;
            }
            o.weiboAppKey = value;
            weiboApp = true;
        }
    }
    // These checks wait until the loop has ended so that the order of the options does not matter:
    // --weibo-app may stand before --providers.
    if (weiboApp && !o.enabled()) {
        out.error = std::string(kWeiboApp) + " needs " + kProviders;
        return out;
    }
    if (devAccounts && o.enabled()) {
        out.error = std::string(kProviders) + " and --dev-accounts exclude each other";
        return out;
    }
    out.options = o;
    return out;
}

std::string ProviderCheckOptions::usage(const std::string& serverUsage) {
    const std::string lines =
        "  --providers SOCIAL,WEIBO\n"
        "                        check social log-ins with the providers instead of --dev-accounts:\n"
        "                        the social network's address, then the micro-blog's and QQ's, e.g.\n"
        "                        http://127.0.0.1:8091,http://127.0.0.1:8092 (plain http to this\n"
        "                        machine only, else https)\n"
        "  --weibo-app KEY       the micro-blog app key of the game's config.xml: its codes are exchanged\n"
        "                        and only its tokens taken (default: tokens of any app, no codes)\n";
    std::string out = serverUsage;
    // The search includes the two leading spaces, so the new lines go in at the start of the help
    // line's indentation and leave it intact. A usage text without that line gets them at its end.
    const auto help = out.find("  --help");
    out.insert(help == std::string::npos ? out.size() : help, lines);
    return out;
}

}  // namespace lobbyapp
