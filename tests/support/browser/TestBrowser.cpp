/*
 * Plays the browser's part in a test: it records the addresses the program asks to open, then
 * fetches pages, fills in their forms and follows redirects over HTTP. Openings go into a list
 * guarded by a mutex, from which waitForOpen hands them out in order. The page methods leave that
 * list alone and pass a Page from one step to the next, and consent chains them into a whole
 * visit. An address or form that cannot be parsed gives a page with status 0.
 */
#include "TestBrowser.h"

#include <httplib.h>

#include <cstring>
#include <regex>

namespace testsupport {

using platform::WebAddress;

namespace {

// The ampersand entity comes last, so "&amp;lt;" ends as "&lt;" and is not decoded twice. For the
// same reason each search resumes after the replaced text.
std::string unescapeHtml(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + std::strlen(to)))
            s.replace(at, std::strlen(from), to);
    }
    return s;
}

// The HTTP library hands the Location header over percent-decoded; a browser would take it as
// sent. Blanks and bytes outside the address set are encoded again (an encoded '&' or '=' cannot
// be told apart any more: the stand-ins' answers carry none).
std::string asSent(const std::string& location) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up pass the range test and index kHex properly: 0xC3
    // becomes "%C3". A '%' is kept, which leaves escapes already present intact.
    for (unsigned char c : location) {
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

TestBrowser::Page fromResult(const std::string& address, const httplib::Result& r) {
    TestBrowser::Page page;
    page.address = address;
    if (!r) return page;
    page.status = r->status;
    page.body = r->body;
    page.location = asSent(r->get_header_value("Location"));
    page.contentType = r->get_header_value("Content-Type");
    return page;
}

std::unique_ptr<httplib::Client> clientFor(const WebAddress& a) {
    // The literal address skips name lookup, which may offer ::1 first, where a server bound to
    // IPv4 alone does not answer.
    auto client = std::make_unique<httplib::Client>(a.host == "localhost" ? "127.0.0.1" : a.host, a.port);
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(10, 0);
    // Redirects must come back as pages of their own, so that a test can inspect the Location and
    // follow() can count hops.
    client->set_follow_location(false);
    return client;
}

std::string target(const WebAddress& a) {
    return a.path + (a.hasQuery ? "?" + a.query : std::string());
}

}  // namespace

// The lock ends before the callback runs, so onOpen may call opened() on this object without a
// deadlock.
bool TestBrowser::openUrl(const std::string& address) {
    {
        std::lock_guard lock(_mutex);
        _opened.push_back(address);
    }
    _cv.notify_all();
    if (onOpen) onOpen(address);
    return accept;
}

std::vector<std::string> TestBrowser::opened() const {
    std::lock_guard lock(_mutex);
    return _opened;
}

// Entries stay in _opened and _taken marks how many were handed out, so an address opened before
// the wait is returned at once, and a second call gives the second address.
std::optional<std::string> TestBrowser::waitForOpen(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    if (!_cv.wait_for(lock, timeout, [&] { return _opened.size() > _taken; })) return std::nullopt;
    return _opened[_taken++];
}

TestBrowser::Page TestBrowser::get(const std::string& address) const {
    auto a = WebAddress::parse(address);
    if (!a) return Page{0, address, {}, {}, {}};
    return fromResult(address, clientFor(*a)->Get(target(*a)));
}

TestBrowser::Page TestBrowser::post(const std::string& address, const WebAddress::Pairs& fields) const {
    auto a = WebAddress::parse(address);
    if (!a) return Page{0, address, {}, {}, {}};
    return fromResult(address, clientFor(*a)->Post(target(*a), WebAddress::buildQuery(fields),
                                                   "application/x-www-form-urlencoded"));
}

TestBrowser::Page TestBrowser::submit(const Page& page, const WebAddress::Pairs& fields) const {
    auto f = form(page.body);
    if (!f) return Page{0, page.address, {}, {}, {}};
    auto action = WebAddress::resolve(page.address, f->action);
    if (!action) return Page{0, page.address, {}, {}, {}};
    // Hidden fields go first and the caller's are appended: a name present in both is sent twice,
    // not replaced.
    WebAddress::Pairs all = f->hidden;
    all.insert(all.end(), fields.begin(), fields.end());
    return post(*action, all);
}

// Every hop is a GET, whatever request led to the redirect. The result can still be a redirect,
// when maxHops is used up or the Location does not resolve.
TestBrowser::Page TestBrowser::follow(Page page, int maxHops) const {
    for (int hop = 0; hop < maxHops && page.status >= 300 && page.status < 400 && !page.location.empty();
         ++hop) {
        auto next = WebAddress::resolve(page.address, page.location);
        if (!next) break;
        page = get(*next);
    }
    return page;
}

// The patterns expect this exact attribute order and double quotes. The action is that of the
// first matching form, while inputs and buttons are gathered from the whole page.
std::optional<TestBrowser::Form> TestBrowser::form(const std::string& html) {
    std::smatch m;
    if (!std::regex_search(html, m, std::regex(R"re(<form method="post" action="([^"]*)">)re")))
        return std::nullopt;
    Form f;
    f.action = unescapeHtml(m[1]);
    // A named object because the iterator keeps a pointer to the regex, which therefore has to
    // outlive the loop.
    const std::regex input(R"re(<input type="(hidden|radio|checkbox)" name="([^"]*)" value="([^"]*)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), input); it != std::sregex_iterator();
         ++it) {
        const std::string type = (*it)[1], name = unescapeHtml((*it)[2]), value = unescapeHtml((*it)[3]);
        if (type == "hidden") f.hidden.emplace_back(name, value);
        if (type == "radio") f.radios.emplace_back(name, value);
        if (type == "checkbox") f.checkboxes.emplace_back(name, value);
    }
    const std::regex button(R"re(<button type="submit" name="([^"]*)" value="([^"]*)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), button); it != std::sregex_iterator(); ++it)
        f.buttons.emplace_back(unescapeHtml((*it)[1]), unescapeHtml((*it)[2]));
    return f;
}

TestBrowser::Page TestBrowser::consent(const std::string& address, const std::string& user,
                                       const std::string& decision) const {
    Page page = get(address);
    // No consent page was shown, for example because the server redirected straight away, so there
    // is nothing to submit.
    if (page.status != 200) return follow(page);
    auto f = form(page.body);
    if (!f) return page;
    WebAddress::Pairs fields;
    // The user is sent only if the page offers that choice; otherwise the form goes out with the
    // decision but no user.
    for (const auto& [name, value] : f->radios)
        if (name == "user" && value == user) fields.emplace_back("user", user);
    fields.emplace_back("decision", decision);
    return follow(submit(page, fields));
}

}  // namespace testsupport
