/*
 * Builds the offer wall's HTML by walking the fixed offers and comparing each with the visitor's
 * completions, escaping the text it inserts.
 */
#include "WallPages.h"

#include "HtmlPage.h"

namespace providers {

std::string WallPages::offerList(const std::string& title, const std::vector<WallState::Completion>& done,
                                 const Form& form, const std::string& notice) {
    std::string body;
    if (!notice.empty()) body += "<p class=\"notice\">" + HtmlPage::escape(notice) + "</p>";
    body += "<ul class=\"offers\">";
    for (const auto& o : WallState::offers()) {
        bool completed = false;
        // A completion counts only once it is reported. One that was recorded but not reported
        // keeps its button, so the visitor can post it again.
        for (const auto& d : done) completed = completed || (d.offerId == o.id && d.reported);
        body += "<li><b>" + HtmlPage::escape(o.title) + "</b> &mdash; " + std::to_string(o.diamonds) +
                " diamonds ";
        if (completed) {
            body += "<span class=\"done\">done</span>";
        } else {
            body += "<form method=\"post\" action=\"" + HtmlPage::escape(form.action) + "\">";
            // The hidden fields are repeated in each offer's form, because a browser submits only
            // the form whose button was pressed.
            for (const auto& [name, value] : form.hidden)
                body += "<input type=\"hidden\" name=\"" + HtmlPage::escape(name) + "\" value=\"" +
                        HtmlPage::escape(value) + "\">";
            body += "<input type=\"hidden\" name=\"offer\" value=\"" + HtmlPage::escape(o.id) +
                    "\"><button type=\"submit\">Complete</button></form>";
        }
        body += "</li>";
    }
    body += "</ul><p><a class=\"close\" href=\"" + HtmlPage::escape(form.closeAddress) + "\">Close</a></p>";
    return HtmlPage::page(title, body);
}

}  // namespace providers
