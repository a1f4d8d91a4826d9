/*
 * Turns the program's arguments into a CommandLine. parse() walks them once from left to right; an
 * option that takes a value consumes the next argument as well, and an argument that does not
 * start with a dash is taken as a link. The first bad argument ends the walk with no result and
 * one message, so a caller gets either complete options or an error. A repeated option overwrites
 * its earlier value, while links add up in order.
 */
#include "CommandLine.h"

#include <cctype>
#include <charconv>
#include <fstream>

#include "platform/core/WebAddress.h"
#include "platform/device/LaunchLinkChannel.h"

namespace orvanta {

std::string CommandLine::usage() {
    // Written by hand, apart from parse(): a new option needs its lines here too.
    return "usage: orvanta [--edition pc|pad|phone] [--size WxH] [--startup-report] [--frames N]\n"
           "               [--host-page ADDRESS] [--link-socket PATH] [--store-license FILE] [--help] "
           "[LINK]\n"
           "  --edition E       the edition to run: pc (1280x720, the default), pad (1024x768) or phone "
           "(540x960)\n"
           "  --size WxH        the stage and window size instead of the edition's own\n"
           "  --startup-report  start, print one JSON object about the start-up after the first interactive\n"
           "                    frame and exit (0; 1 when start-up stopped)\n"
           "  --frames N        stop after N frames\n"
           "  --host-page ADDRESS  the PC edition runs in a host page of the social network at ADDRESS\n"
           "                    (the providers' stand-in: http://localhost:8091); its log-in, invites,\n"
           "                    friends and feed go through that page\n"
           "  --link-socket PATH  where a running game takes the links of a second start (default: a\n"
           "                    user-only socket in $XDG_RUNTIME_DIR/orvanta, one per data folder)\n"
           "  --store-license FILE  the store's billing key (Base64) in place of the configured\n"
           "                    googlePlayLicense, for development: the store stand-in's\n"
           "                    store-license.txt (make providers writes build/providers-data/)\n"
           "  --help            this text\n"
           "  LINK              a link that opens the game (http://<site>/ad.html?vsfriend=CODE, "
           "?trickshot=ID,\n"
           "                    ?review=ID; orvanta://brower?... on iOS), as an invocation; when a game\n"
           "                    already runs, the link goes to it and this start ends\n"
           "One game runs a data folder ($ORVANTA_DATA_DIR): a second start on it ends at once, its link\n"
           "handed to the running game or, without one, that game's window called to the front.\n"
           "The language follows LANG (zh_CN.UTF-8: Chinese; otherwise English).\n"
           "With SDL_VIDEODRIVER=offscreen it draws until the first interactive frame, keeps it as\n"
           "build/screenshots/orvanta.png and exits; SDL_AUDIODRIVER=dummy plays no sound.\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error) {
    CommandLine c;
    c.options.lobbyOverHttp = true;  // the program talks to the configured lobby server
    auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value so that the loop does not read it again as an option or link. The
        // next argument is taken whatever it looks like. With `--frames 5` at index 0, i becomes 1
        // and the loop goes on at 2.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)name;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            // The walk goes on, so a bad argument after --help still gives an error.
            c.help = true;
        } else if (a == "--startup-report") {
            c.startupReport = true;
        } else if (a == "--edition") {
            auto v = value("--edition");
            if (!v) return fail("--edition needs a value: pc, pad or phone");
            auto e = parseEdition(*v);
            if (!e) return fail("unknown edition \"" + *v + "\": use pc, pad or phone");
            c.options.edition = *e;
        } else if (a == "--size") {
            auto v = value("--size");
            if (!v) return fail("--size needs a value such as 1280x720");
            auto s = parseSize(*v);
            if (!s) return fail("bad size \"" + *v + "\": use WxH with both sides from 1 to 8192");
            c.options.width = s->first;
            c.options.height = s->second;
        } else if (a == "--frames") {
            auto v = value("--frames");
            long n = -1;
            // ec reports a value without digits and one too large for a long, and both leave n at
            // -1; -5 parses but fails n < 0, and 0 is allowed.
            if (!v || std::from_chars(v->data(), v->data() + v->size(), n).ec != std::errc() || n < 0)
                return fail("--frames needs a whole number of frames");
            c.frames = n;
        } else if (a == "--host-page") {
            auto v = value("--host-page");
            if (!v || !platform::WebAddress::parse(*v) ||
                (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0))
                return fail("--host-page needs an http or https address such as http://localhost:8091");
            c.options.hostPageNetwork = *v;
        } else if (a == "--link-socket") {
            auto v = value("--link-socket");
            if (!v || v->empty()) return fail("--link-socket needs a path");
            c.options.linkSocket = *v;
        } else if (a == "--store-license") {
            auto v = value("--store-license");
            if (!v || v->empty()) return fail("--store-license needs a file");
            std::ifstream in(*v);
            // One byte more than the 4096 allowed: a read that fills the buffer shows that the
            // file is too long. A shorter file puts the stream in a fail state, and gcount() then
            // gives its true length; a file that did not open counts 0 and ends with an empty key.
            std::string text(4097, '\0');
            if (in) in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(in ? text.size() : static_cast<size_t>(in.gcount()));
            std::string key;
            // Line breaks and a final newline in the file do not become part of the key, though
            // they count towards the 4096, which is tested on text. The cast is needed because
            // isspace() is undefined for negative char values.
            for (char ch : text)
                if (!std::isspace(static_cast<unsigned char>(ch))) key += ch;
            if (key.empty() || text.size() > 4096)
                return fail("--store-license: cannot read a key from " + *v);
            c.options.storeLicense = key;
        } else if (!a.empty() && a[0] == '-') {
            // This branch has to come after the known options. A lone - ends here too, while an
            // empty argument goes on to the link check.
            return fail("unknown option " + a + " (see --help)");
        } else {
            if (!platform::LaunchLinkChannel::acceptableLink(a))
                return fail("the link is longer than " +
                            std::to_string(platform::LaunchLinkChannel::kMaxMessageBytes) +
                            " bytes or holds control characters");
            c.options.launchArgs.push_back(a);
        }
    }
    return c;
}

}  // namespace orvanta
