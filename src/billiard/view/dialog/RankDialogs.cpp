/*
 * Connects three dialogs to the shared openers by giving DialogUtils a hook for each class name. A
 * hook makes its dialog with the services captured here, so all three share one table. Only the
 * leaderboard list takes data, which is unpacked from untyped values before it reaches setDatas.
 */
#include "billiard/view/dialog/RankDialogs.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/RankAllDialogMediator.h"
#include "billiard/view/dialog/RankOneListDialogMediator.h"
#include "billiard/view/dialog/RateDialogMedaitor.h"

namespace billiard {

namespace {

// An absent value quietly gives the fallback, whereas one of another type than int also sets bad.
// The flag is never cleared here, so one check after several calls covers them all.
int intAt(const std::vector<std::any>& data, size_t i, int fallback, bool& bad) {
    if (i >= data.size()) return fallback;
    if (const auto* v = std::any_cast<int>(&data[i])) return *v;
    bad = true;
    return fallback;
}

}  // namespace

void RankDialogs::wire(RankDialogServicesPtr services) {
    auto all = DialogUtils::hookOf<RankAllDialogMediator>(
        [services] { return RankAllDialogMediator::create(services); });
    DialogUtils::wire(RankAllDialogMediator::NAME, std::move(all));

    auto one = DialogUtils::hookOf<RankOneListDialogMediator>(
        [services] { return RankOneListDialogMediator::create(services); });
    // Opening with just {3} gives type 3, catalog -1 and start 0. Unreadable values are logged,
    // yet the dialog is still set up with the fallbacks.
    one.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        bool bad = false;
        const int type = intAt(data, 0, 1, bad);
        const int catalog = intAt(data, 1, -1, bad);
        const int start = intAt(data, 2, 0, bad);
        if (bad)
            DebugMediator::error("RankDialogs: the leaderboard list was opened with data it cannot read");
        static_cast<RankOneListDialogMediator&>(d).setDatas(type, catalog, start);
    };
    DialogUtils::wire(RankOneListDialogMediator::NAME, std::move(one));

    DialogUtils::DialogHook rate;
    // A dialog that already exists is reused; create runs only when none is registered.
    rate.instance = [services]() -> std::shared_ptr<AbstractDialogMediator> {
        auto m = RateDialogMedaitor::medaitor();
        return m ? m : RateDialogMedaitor::create(services);
    };
    rate.existing = []() -> std::shared_ptr<AbstractDialogMediator> {
        return RateDialogMedaitor::medaitor();
    };
    DialogUtils::wire(RateDialogMedaitor::NAME, std::move(rate));
}

void RankDialogs::unwire() {
    for (const char* cls :
         {RankAllDialogMediator::NAME, RankOneListDialogMediator::NAME, RateDialogMedaitor::NAME})
        DialogUtils::unwire(cls);
}

}  // namespace billiard
