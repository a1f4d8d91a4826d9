#include "billiard/view/dialog/TrickDialogs.h"

#include "billiard/view/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TrickListMediator.h"
#include "billiard/view/dialog/TrickMyListMedaitor.h"
#include "billiard/view/dialog/TrickPlayDialogMediator.h"

namespace billiard {

void TrickDialogs::wire(TrickDialogServicesPtr services) {
    DialogUtils::DialogHook list;
    list.instance = [services]() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = TrickListMediator::mediator();
        return m ? m : TrickListMediator::create(services);
    };
    list.existing = []() -> std::shared_ptr<AbstractDialogMediator> { return TrickListMediator::mediator(); };
    list.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        const auto* room = data.size() > 0 ? std::any_cast<std::string>(&data[0]) : nullptr;
        const auto* start = data.size() > 1 ? std::any_cast<int>(&data[1]) : nullptr;
        if (!room || !start)
            DebugMediator::error("TrickDialogs: the trick list was opened with data it cannot read");
        static_cast<TrickListMediator&>(d).setData(room ? *room : std::string(), start ? *start : 0);
    };
    DialogUtils::wire(TrickListMediator::NAME, std::move(list));

    DialogUtils::DialogHook my;
    my.instance = [services]() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = TrickMyListMedaitor::mediator();
        return m ? m : TrickMyListMedaitor::create(services);
    };
    my.existing = []() -> std::shared_ptr<AbstractDialogMediator> { return TrickMyListMedaitor::mediator(); };
    DialogUtils::wire(TrickMyListMedaitor::CLASS_NAME, std::move(my));

    DialogUtils::DialogHook play;
    play.instance = [services]() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = TrickPlayDialogMediator::mediator();
        return m ? m : TrickPlayDialogMediator::create(services);
    };
    play.existing = []() -> std::shared_ptr<AbstractDialogMediator> {
        return TrickPlayDialogMediator::mediator();
    };
    play.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        TrickServerInfoVoPtr record;
        int id = -1;
        if (!data.empty()) {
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

void TrickDialogs::resetForTests() {
    unwire();
    TrickListMediator::resetForTests();
    TrickMyListMedaitor::resetForTests();
    TrickPlayDialogMediator::resetForTests();
}

}  // namespace billiard
