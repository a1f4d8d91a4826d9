/*
 * Turns each match dialog class into a hook of callables and registers it with DialogUtils under
 * the class's name. One callable returns the kept instance or creates it with the services, one
 * only looks it up, and an optional one unpacks the opener's std::any list and passes the typed
 * value to the dialog. The hooks share one services pointer, fixed when wire() runs. Data of an
 * unexpected type ends in badData() and, except for the friend-mode dialog, leaves the dialog's
 * setter uncalled.
 */
#include "billiard/view/dialog/MatchDialogs.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/ChoiceVsFriendModeDialogMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"
#include "billiard/view/dialog/GameOverTimeModeMediator.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/dialog/StartGameMultipleModeMedaitor.h"
#include "billiard/view/dialog/StartGameTimeModeMediator.h"
#include "billiard/view/dialog/StartGameVsFriendCreateMedaitor.h"

namespace billiard {

namespace {

// The pointer leads into the caller's vector, so it must not outlive that vector. Null means
// nothing was handed over, and as() passes that on.
const std::any* first(const std::vector<std::any>& data) {
    return data.empty() ? nullptr : &data.front();
}

void badData(const std::string& cls) {
    DebugMediator::error("MatchDialogs: " + cls + " was opened with data it cannot show");
}

template <class T>
const T* as(const std::any* a) {
    // The pointer form of any_cast answers null on a mismatch instead of throwing. The match is on
    // the exact type, so a stored EnterGameVoPtr is not found as an EnterGameVo.
    return a ? std::any_cast<T>(a) : nullptr;
}

// A class's hook: its instance made with the services, its own accessor, its data setter.
template <class M>
DialogUtils::DialogHook hook(MatchDialogServicesPtr services, std::shared_ptr<M> (*accessor)(),
                             std::function<void(M&, const std::vector<std::any>&)> setData) {
    DialogUtils::DialogHook h;
    h.instance = [services, accessor]() -> std::shared_ptr<AbstractDialogMediator> {
        // Asking the accessor first reuses a dialog that already exists; the services matter only
        // when one is created.
        auto m = accessor();
        return m ? m : M::create(services);
    };
    h.existing = [accessor]() -> std::shared_ptr<AbstractDialogMediator> { return accessor(); };
    // An empty setter must leave h.setData empty too: wrapping it would give a callable that
    // throws bad_function_call when used.
    if (setData) {
        h.setData = [setData](AbstractDialogMediator& d, const std::vector<std::any>& data) {
            // The cast is unchecked, so this setter may only be given the M that this hook's own
            // callables return.
            setData(static_cast<M&>(d), data);
        };
    }
    return h;
}

template <class M>
void setEnterGame(M& m, const std::vector<std::any>& data) {
    const std::any* a = first(data);
    // The vo may come by value or as a shared pointer. A null pointer fails the second test and is
    // reported like a wrong type, so it is not dereferenced.
    if (const auto* vo = as<EnterGameVo>(a)) {
        m.setData(*vo);
    } else if (const auto* p = as<EnterGameVoPtr>(a); p && *p) {
        m.setData(**p);
    } else {
        badData(M::NAME);
    }
}

template <class M>
void setGameOver(M& m, const std::vector<std::any>& data) {
    if (const auto* vo = as<DialogGameOverVo>(first(data))) {
        m.setData(*vo);
    } else {
        badData(M::NAME);
    }
}

}  // namespace

void MatchDialogs::wire(MatchDialogServicesPtr services) {
    // The default is settled before the first hook is built, so the hooks below capture the same
    // non-empty choice.
    if (!services) services = MatchDialogServices::game();
    DialogUtils::wire(StartGameDialogMediator::NAME,
                      hook<StartGameDialogMediator>(services, &StartGameDialogMediator::mediator,
                                                    &setEnterGame<StartGameDialogMediator>));
    DialogUtils::wire(StartGameMultipleModeMedaitor::NAME,
                      hook<StartGameMultipleModeMedaitor>(services, &StartGameMultipleModeMedaitor::medaitor,
                                                          &setEnterGame<StartGameMultipleModeMedaitor>));
    DialogUtils::wire(StartGameVsFriendCreateMedaitor::NAME,
                      hook<StartGameVsFriendCreateMedaitor>(
                          services, &StartGameVsFriendCreateMedaitor::medaitor,
                          [](StartGameVsFriendCreateMedaitor& m, const std::vector<std::any>& data) {
                              const std::any* a = first(data);
                              // The type alone picks the route: an Invite goes to setInvite, an
                              // EnterGameVo to setData. Unlike setEnterGame, a shared pointer is
                              // not accepted here.
                              if (const auto* invite = as<StartGameVsFriendCreateMedaitor::Invite>(a)) {
                                  m.setInvite(*invite);
                              } else if (const auto* vo = as<EnterGameVo>(a)) {
                                  m.setData(*vo);
                              } else {
                                  badData(StartGameVsFriendCreateMedaitor::NAME);
                              }
                          }));
    DialogUtils::wire(ChoiceVsFriendModeDialogMediator::NAME,
                      hook<ChoiceVsFriendModeDialogMediator>(
                          services, &ChoiceVsFriendModeDialogMediator::mediator,
                          [](ChoiceVsFriendModeDialogMediator& m, const std::vector<std::any>& data) {
                              const std::any* a = first(data);
                              if (const auto* vo = as<VsFriendStartVo>(a)) {
                                  m.setData(*vo);
                              } else {
                                  // Opening with no data or an empty any is normal and not logged.
                                  // In either case setData still runs with nullopt, so the dialog
                                  // is told that there is no start record.
                                  if (a && a->has_value()) badData(ChoiceVsFriendModeDialogMediator::NAME);
                                  m.setData(std::nullopt);
                              }
                          }));
    DialogUtils::wire(GameOverDialogMediator::NAME,
                      hook<GameOverDialogMediator>(services, &GameOverDialogMediator::mediator,
                                                   &setGameOver<GameOverDialogMediator>));
    DialogUtils::wire(GameOverMultipleModeMediator::NAME,
                      hook<GameOverMultipleModeMediator>(services, &GameOverMultipleModeMediator::mediator,
                                                         &setGameOver<GameOverMultipleModeMediator>));
    DialogUtils::wire(GameOverTimeModeMediator::NAME,
                      hook<GameOverTimeModeMediator>(services, &GameOverTimeModeMediator::mediator,
                                                     &setGameOver<GameOverTimeModeMediator>));
    DialogUtils::wire(StartGameTimeModeMediator::NAME,
                      hook<StartGameTimeModeMediator>(services, &StartGameTimeModeMediator::mediator, {}));
}

void MatchDialogs::unwire() {
    // This list has to match the names in wire(): a dialog added there needs its name here too, or
    // its hook stays registered.
    for (const char* cls : {StartGameDialogMediator::NAME, StartGameMultipleModeMedaitor::NAME,
                            StartGameVsFriendCreateMedaitor::NAME, ChoiceVsFriendModeDialogMediator::NAME,
                            GameOverDialogMediator::NAME, GameOverMultipleModeMediator::NAME,
                            GameOverTimeModeMediator::NAME, StartGameTimeModeMediator::NAME})
        DialogUtils::unwire(cls);
}

}  // namespace billiard
