/*
 * Loads a trick's stored options into the option controls and hands the edited ones back when the
 * dialog is left. setData keeps the JSON text and notes whether it is an object; prepareShow,
 * which has to follow it, reads the members and sets the controls. Options that cannot be used are
 * logged and replaced by defaults.
 */
#include "billiard/view/dialog/TrickOptionDialogMediator.h"

#include <nlohmann/json.hpp>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

namespace {

// A member 1..3 of the options object; absent or 0 counts as 1. Throws for a value of another type.
int choiceOf(const nlohmann::json& o, const char* key) {
    // The contains check has to come first: operator[] on a const object is undefined for a
    // missing key.
    if (!o.contains(key) || o[key].is_null()) return 1;
    if (!o[key].is_number()) throw std::runtime_error(std::string(key) + " is not a number");
    int v = o[key].get<int>();
    return v == 0 ? 1 : v;
}
// Only the number 1 is a tick; 0, 2, null or an absent member are not. A JSON true is no number
// and throws.
bool tickedOf(const nlohmann::json& o, const char* key) {
    if (!o.contains(key) || o[key].is_null()) return false;
    if (!o[key].is_number()) throw std::runtime_error(std::string(key) + " is not a number");
    return o[key].get<int>() == 1;
}
}  // namespace

std::shared_ptr<TrickOptionDialogMediator> TrickOptionDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<TrickOptionDialogMediator>(NAME);
}

std::shared_ptr<TrickOptionDialogMediator> TrickOptionDialogMediator::create(Env env) {
    std::shared_ptr<TrickOptionDialogMediator> m(new TrickOptionDialogMediator(std::move(env)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

TrickOptionDialogMediator::TrickOptionDialogMediator(Env env)
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::dialogTitletsOptionTitle()), _env(std::move(env)) {
    _view = std::make_shared<UdTrickOption>();
    _dialogSpr = _view;
}

void TrickOptionDialogMediator::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        DebugMediator::error(line);
}

void TrickOptionDialogMediator::setData(const std::string& option, int trikcType) {
    _trickType = trikcType;
    _optionStr = option;
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception. Text such as [1] parses but is still refused, as it is not an object.
    nlohmann::json o = nlohmann::json::parse(option, nullptr, false);
    _optionsValid = !o.is_discarded() && o.is_object();
    if (!_optionsValid)
        logError("TrickOptionDialogMediator setData: the options are not a JSON object: " + option);
}

void TrickOptionDialogMediator::prepareShow() {
    AbstractDialogMediator::prepareShow();
    TrickOptionsComp* comp = _view->options();
    comp->setTrickType(_trickType);
    int gb = 1, st = 1;
    bool sio = false, pio = false, ynm = false;
    if (_optionsValid) {
        nlohmann::json o = nlohmann::json::parse(_optionStr, nullptr, false);
        try {
            gb = choiceOf(o, "gb");
            st = choiceOf(o, "st");
            sio = tickedOf(o, "sio");
            pio = tickedOf(o, "pio");
            ynm = tickedOf(o, "ynm");
        } catch (const std::exception& e) {
            logError(std::string("TrickOptionDialogMediator prepareShow: ") + e.what());
            // All or nothing: if gb was read as 2 and sio then throws, gb goes back to 1 with the
            // rest.
            gb = st = 1;
            sio = pio = ynm = false;
        }
    }
    comp->setGuideType(gb);
    comp->setShotType(st);
    comp->setTrickTypeOption();
    // The stored ticks win over what the passes cleared.
    comp->setChecks(sio, pio, ynm);
}

void TrickOptionDialogMediator::unShowOnExitBtClick(const std::string& buttonName) {
    // The options are read from the controls before the base class handles the exit, whichever
    // button caused it.
    if (_env.updateOption) _env.updateOption(_view->options()->getOptionObj());
    AbstractDialogMediator::unShowOnExitBtClick(buttonName);
}

}  // namespace billiard
