/*
 * Builds small HTML pages as strings: message() escapes its text and wraps it in a paragraph, then
 * page() sets that body into a fixed frame and escapes the title. There is no shared state.
 * Callers only have to keep apart plain text, which gets escaped, and ready markup, which page()
 * inserts as it stands.
 */
#include "HtmlPage.h"

namespace providers {

std::string HtmlPage::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Chained replacements would have to treat '&' first; a single pass over the input has no such
    // order, since the ampersands written to out are not looked at again.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string HtmlPage::page(const std::string& title, const std::string& body) {
    return "<!doctype html>\n<html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta name=\"referrer\" content=\"no-referrer\"><title>" +
           escape(title) +
           "</title><style>body{font-family:sans-serif;max-width:32em;margin:2em auto;padding:0 1em}"
           "label{display:block;margin:.4em 0}button{margin:.8em .4em 0 0;padding:.4em 1.2em}"
           ".note{color:#666;font-size:.9em}</style></head><body><h1>" +
           escape(title) + "</h1>\n" + body +
           "\n<p class=\"note\">Orvanta's loopback stand-in, for development only.</p>" + "</body></html>\n";
}

std::string HtmlPage::message(const std::string& title, const std::string& text) {
    return page(title, "<p>" + escape(text) + "</p>");
}

}  // namespace providers
