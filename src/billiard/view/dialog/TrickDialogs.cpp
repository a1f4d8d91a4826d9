/*
 * Registers three dialogs with DialogUtils, each with a maker that runs later and holds its own
 * copy of the services pointer. Two of them also get a setData that unpacks the opener's std::any
 * list into typed arguments. unwire() goes through the same three names, so a dialog added to
 * wire() has to be added there too.
 */
#include "billiard/view/dialog/TrickDialogs.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TrickListMediator.h"
#include "billiard/view/dialog/TrickMyListMedaitor.h"
#include "billiard/view/dialog/TrickPlayDialogMediator.h"

namespace billiard {

void TrickDialogs::wire(TrickDialogServicesPtr services) {
    auto list =
        DialogUtils::hookOf<TrickListMediator>([services] { return TrickListMediator::create(services); });
    list.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        // any_cast wants the exact type: a room given as a string literal reads as null. What
        // cannot be read is replaced, so a list with just std::string("x") is logged and gives "x"
        // and row 0.
        const auto* room = data.size() > 0 ? std::any_cast<std::string>(&data[0]) : nullptr;
        const auto* start = data.size() > 1 ? std::any_cast<int>(&data[1]) : nullptr;
        if (!room || !start)
            DebugMediator::error("TrickDialogs: the trick list was opened with data it cannot read");
        static_cast<TrickListMediator&>(d).setData(room ? *room : std::string(), start ? *start : 0);
    };
    DialogUtils::wire(TrickListMediator::NAME, std::move(list));

    auto my = DialogUtils::hookOf<TrickMyListMedaitor>(
        [services] { return TrickMyListMedaitor::create(services); });
    DialogUtils::wire(TrickMyListMedaitor::CLASS_NAME, std::move(my));

    auto play = DialogUtils::hookOf<TrickPlayDialogMediator>(
        [services] { return TrickPlayDialogMediator::create(services); });
    play.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        TrickServerInfoVoPtr record;
        // Stays -1 when the second value is absent or no int; that case is not logged.
        int id = -1;
        if (!data.empty()) {
            // A shared record is used as it is, a plain one is copied, and an empty any silently
            // means no record.
            if (const auto* r = std::any_cast<TrickServerInfoVoPtr>(&data[0]))
                record = *r;
            else if (const auto* v = std::any_cast<TrickServerInfoVo>(&data[0]))
                record = std::make_shared<TrickServerInfoVo>(*v);
            else if (data[0].has_value())
                DebugMediator::error(
                    "TrickDialogs: the trick detail was opened with a record it cannot read");
        }
        if (data.size() > 1) {
            if (const auto* i = std::any_cast<int>(&data[1])) id = *i;
        }
        static_cast<TrickPlayDialogMediator&>(d).setData(record, id);
    };
    DialogUtils::wire(TrickPlayDialogMediator::NAME, std::move(play));
}

void TrickDialogs::unwire() {
    for (const char* cls :
         {TrickListMediator::NAME, TrickMyListMedaitor::CLASS_NAME, TrickPlayDialogMediator::NAME})
        DialogUtils::unwire(cls);
}

}  // namespace billiard
