/*
 * Brings a game from the start request to the running table, mostly by sending notifications
 * through the facade and asking StartServices and MatchServices for data. Normal games start at
 * once; time-mode games wait for a timer, then settle the ball scale and post the device report
 * before the scene changes. The remaining helpers check coins, describe a room, load the initial
 * libraries in sequence and work out version values. Delayed work uses the timers of the current
 * main loop, so that loop has to be running for it to happen.
 */
#include "billiard/controller/game/start/GameStartUtils.h"

#include <any>
#include <cmath>
#include <exception>
#include <memory>
#include <sstream>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/start/StartServices.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/game/GameStartHooks.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/TopTipsVo.h"
#include "common/math/Math2.h"
#include "common/math/NumberText.h"
#include "common/utils/StringUtils.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {
// Held by the facade under a key; report() returns a reference into it, so testPerform builds the
// text in place.
struct PerformReport {
    std::string postAns2;
};
}  // namespace

std::string& GameStartUtils::report() {
    return VarevedGameFacade::getInstance().keptPart<PerformReport>("GameStartUtils.postAns2").postAns2;
}

namespace {

using F = VarevedGameFacade;
platform::TimerService& timers() {
    return platform::MainLoop::instance().timers();
}
void send(const std::string& name, std::any body = {}) {
    VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

std::string num(double v) {
    return common::NumberText::format(v);
}

// Splits at any whitespace and yields no empty words, so blank text gives an empty list. Callers
// check the size before they index.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

void showTopTips(const std::string& text) {
    TopTipsVo tips;
    tips.tipsTxt = text;
    send(F::SHOW_TOP_TIPS, tips);
}

}  // namespace

// The scene change goes out first, then both seats and the balls, and only then the optional
// shuffle and the start. Without `balls` the ball notification has an empty body. The start
// dialogs close later, on a timer.
void GameStartUtils::startNormalGame(const Balls& balls, bool hideStartgameDialog, bool startGame,
                                     bool randomBall) {
    (void)hideStartgameDialog;  // every caller gives it; the active dialog decides what closes
    auto& ss = StartServices::current();
    auto& svc = MatchServices::current();
    send(F::CHANGE_SCENE, std::string("GAMEMAIN_NORMAL"));
    ss.closeMessageDialog();
    send(F::INIT_SEAT_1_DATA, svc.selfUserId());
    send(F::INIT_SEAT_2_DATA, svc.opponentUserId());
    if (balls)
        send(F::INIT_8_BALL_GAME_BALLS, *balls);
    else
        send(F::INIT_8_BALL_GAME_BALLS);
    // There may be no game proxy yet, hence the null check before the local friend game gets the
    // fixed cue.
    auto* game = AbstractGameDataProxy::proxy();
    if (game && game->isLocalVsFriend()) send(F::UPDATE_SELF_CUB, std::string("cue0"));
    if (randomBall) send(F::RANDOM_ROLL_TABLE_BALLS);
    if (startGame) {
        // Recording begins before the start notification, so it is already on when the game's
        // first events come.
        ss.startReviewRecording();
        send(F::START_PLAY_GAME);
    }
    svc.setIsGameOver(false);
    closeStartDialogsLater();
}

void GameStartUtils::closeStartDialogsLater() {
    auto& ss = StartServices::current();
    // The name is taken now and captured, so the timer closes this dialog even if another one has
    // become active by then.
    const std::string dialog = ss.activeStartDialog();
    auto* game = AbstractGameDataProxy::proxy();
    const bool local = game && game->isLocalGame();
    // A local multiple-mode game keeps its dialog until the dialog's own start button.
    if (!dialog.empty() && !(dialog == "StartGameMultipleModeMedaitor" && local))
        timers().setTimeout(CLOSE_DIALOG_DELAY_MS, [dialog] { send(F::UNSHOW_DIALOG, dialog); });
    // Whether a message dialog is showing is decided now; one opened during the delay does not get
    // a timer of its own here, but a timer already set would close it.
    if (ss.messageDialogShown())
        timers().setTimeout(CLOSE_DIALOG_DELAY_MS, [] { StartServices::current().closeMessageDialog(); });
}

// Settings and the dialog come at once, the rest after the delay. `balls` is captured by copy
// because the caller's reference may be gone when the timer fires. With the dialog shown, the two
// start notifications are left out.
void GameStartUtils::startTimeModeGame(const Balls& balls, bool showStartDialog) {
    auto& ss = StartServices::current();
    ss.applyTableSettings();
    if (showStartDialog) ss.showTimeModeStartDialog();
    timers().setTimeout(TIME_MODE_SCENE_DELAY_MS, [balls, showStartDialog] {
        // This has to come before postAnalyics, which sends the report text that testPerform
        // stores.
        testPerform();
        postAnalyics();
        send(F::CHANGE_SCENE, std::string("GAMEMAIN_TIME"));
        StartServices::current().closeMessageDialog();
        send(F::UPDATE_SELF_CUB, MatchServices::current().selectedCueId());
        if (balls)
            send(F::INIT_8_BALL_GAME_BALLS, *balls);
        else
            send(F::INIT_8_BALL_GAME_BALLS);
        if (!showStartDialog) {
            send(F::START_PLAY_GAME);
            send(F::START_TIMEMODE_GAME);
        }
    });
}

// Gives a fixed ball scale for devices that need no drawing test, or -1 when testPerform should
// measure. Outside iOS it is -1 every time.
double GameStartUtils::skipTestPerform() {
    if (!CC::IS_IOS_VER()) return -1;
    const std::string os = StartServices::current().osText();
    if (os.find("iPad1") != std::string::npos) return 1.5;
    if (os.find("iPod3") != std::string::npos || os.find("iPhone2") != std::string::npos) return 1;
    return -1;
}

// Settles the ball scale once per device: any stored number, -1 included, is used as it is and
// ends the method. Otherwise a fixed scale or a timed drawing test decides, and the result is
// stored, applied, tracked and kept as report text.
void GameStartUtils::testPerform() {
    auto& ss = StartServices::current();
    auto& svc = MatchServices::current();
    if (auto stored = svc.getConfigFromSO("cn_BALL_SCALE"); stored && stored->is_number()) {
        ss.setBallScale(stored->get<double>());
        return;
    }
    report().clear();  // each test writes its own report
    double scale = skipTestPerform();
    double seconds = 0;
    const int radius = ss.viewBallRadius();
    // Up to 2 seconds keeps scale 1, and 3 or more gives -1 at once. Between them a second test
    // decides: 2.5 and then 1.8 seconds keeps 1, and with radius 10 the report reads
    // "10,2,2.5;10,2,1.8:1".
    if (scale < 1) {
        scale = 1;
        seconds = ss.drawTest(radius, 450 * 2);
        report() = std::to_string(radius) + ",2," + num(seconds);
        if (seconds > 2) {
            if (seconds < 3) {
                seconds = ss.drawTest(radius, 450 * 2);
                report() += ";" + std::to_string(radius) + ",2," + num(seconds);
                if (seconds > 2) scale = -1;
            } else {
                scale = -1;
            }
        }
    }
    // The scale follows a colon. When the test was skipped nothing precedes it, as in ":1.5", and
    // the tracked seconds are 0.
    report() += ":" + num(scale);
    svc.setConfigToSO("cn_BALL_SCALE", scale);
    ss.setBallScale(scale);
    GAActionVo ga;
    ga.action = "testPerform_" + num(scale);
    ga.label = ss.screenLabel();
    ga.value = common::Math2::toInt(seconds);
    send(F::TRACKER_ACTION, ga);
    svc.setConfigToSO("ANS_STEP_2", postAns2());
}

// Reports in two steps: the first registers a new id with the server, the second posts the stored
// test report under that id. Each stored value marks how far the device got, so a later call
// resumes from there.
void GameStartUtils::postAnalyics() {
    auto& svc = MatchServices::current();
    auto& ss = StartServices::current();
    // Each step answers once: through the server, or through its time-out.
    auto once = [](std::function<void(std::optional<int>)> fn) {
        // The timer and the server's callback share this flag, and whichever comes first sets it.
        // An answer after the time-out is therefore ignored, even a successful one.
        auto fired = std::make_shared<bool>(false);
        auto timer = std::make_shared<platform::TimerId>(0);
        *timer = timers().setTimeout(REPORT_TIMEOUT_MS, [fired, fn] {
            if (*fired) return;
            *fired = true;
            MatchServices::current().logError("GameStartUtils", "device report timed out");
            // An empty result stands for the time-out, and both steps treat it like any answer
            // other than 1.
            fn(std::nullopt);
        });
        return [fired, timer, fn](std::optional<int> r) {
            if (*fired) return;
            *fired = true;
            timers().cancel(*timer);
            fn(r);
        };
    };
    // Does nothing without a stored id or with an empty report. It is also the end state, since a
    // confirmed post empties the report.
    auto step2 = [once] {
        auto& s = MatchServices::current();
        auto id = s.getConfigFromSO("ANS_STEP_1");
        auto text = s.getConfigFromSO("ANS_STEP_2");
        if (!id || !id->is_string() || !text || !text->is_string() || text->get<std::string>().empty())
            return;
        StartServices::current().postAns2(id->get<std::string>(), text->get<std::string>(),
                                          once([](std::optional<int> r) {
                                              // Only an answer of 1 empties the text, so a failed
                                              // post is tried again at the next call.
                                              if (r && *r == 1)
                                                  MatchServices::current().setConfigToSO("ANS_STEP_2", "");
                                          }));
    };
    auto stored = svc.getConfigFromSO("ANS_STEP_1");
    if (stored && stored->is_string() && !stored->get<std::string>().empty()) {
        step2();
        return;
    }
    const std::string id = ss.newUuid();
    ss.postAns1(id, once([id, step2](std::optional<int> r) {
                    if (!r || *r != 1) return;
                    // The id is stored only once the server has confirmed it; after a failure the
                    // next call makes a new one.
                    MatchServices::current().setConfigToSO("ANS_STEP_1", id);
                    step2();
                }));
}

// True, with nothing shown, when the coins reach the room's minimum. A player below it but above
// CC::MIN_COIN gets a tip; at or below MIN_COIN the player is taken to the lobby and shown the
// break dialog. `position` is used only for that dialog.
bool GameStartUtils::checkHasEnoughCoins(const std::string& roomType, const std::string& position) {
    auto& ss = StartServices::current();
    auto& svc = MatchServices::current();
    const int min = ss.getMinCoinByRoomType(roomType);
    if (ss.selfCoins() >= min) return true;
    if (ss.selfCoins() > CC::MIN_COIN()) {
        auto room = ss.roomByType(roomType);
        if (room && room->multipleMode)
            showTopTips(common::StringUtils::replaceAll(svc.text("topTipNotCoinMultiple"), "{val}",
                                                        std::to_string(min)));
        else
            showTopTips(svc.text("topTipNotCoin"));
        return false;
    }
    send(F::UNSHOW_ALL_DIALOG);
    // The dialogs are closed and the lobby is entered first, so that the break dialog opens last
    // and is not closed with the others.
    if (ss.currentScene() != "LOBBY") send(F::CHANGE_SCENE, std::string("LOBBY"));
    send(F::SHOW_BREAK_DIALOG, position);
    return false;
}

// The game type is read from the first two characters of the room type: "10801" gives room type
// 10801 and game type 10. Text that is not a number counts as 0, and an unknown room is treated as
// not local.
EnterGameVo GameStartUtils::genEnterGameVoByRoomType(const std::string& roomType) {
    EnterGameVo vo;
    auto& ss = StartServices::current();
    vo.roomType = static_cast<std::uint32_t>(common::Math2::toUint(std::strtod(roomType.c_str(), nullptr)));
    vo.gameType = common::Math2::toInt(std::strtod(roomType.substr(0, 2).c_str(), nullptr));
    vo.betCoin = ss.getBetByRoomType(roomType);
    auto room = ss.roomByType(roomType);
    vo.isLocalGame = room && room->isLocal;
    return vo;
}

bool GameStartUtils::isOnlineVsFriend(const EnterGameVo& vo) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    return vo.roomTypeStr().rfind("1080", 0) == 0;
}

bool GameStartUtils::isCreateVsFriendRoomUser(const EnterGameVo& vo) {
    return isOnlineVsFriend(vo) && !vo.entryCode.empty();
}

// Lets model code start these actions through hooks on the facade. The time-mode hook passes no
// balls and no dialog, so the game starts by itself once the delay is over.
void GameStartUtils::installHooks(platform::mvc::Facade& facade) {
    auto& hooks = GameStartHooks::of(facade);
    hooks.startTimeModeGame = [] { startTimeModeGame(std::nullopt, false); };
    hooks.checkHasEnoughCoins = [](const std::string& roomType, const std::string& position) {
        return checkHasEnoughCoins(roomType, position);
    };
}

// Loads the libraries strictly one after another and ends with one call, to `finishFunc` after the
// last or to `errorFunc` at the first failure or time-out, after which the rest are not loaded. An
// empty list finishes before this method returns.
void GameStartUtils::loadInitAssets(const std::vector<std::string>& list, std::function<void()> finishFunc,
                                    std::function<void(const std::string&)> errorFunc,
                                    const std::string& pcPrefix, const std::string& dateText) {
    if (list.empty()) {
        if (finishFunc) finishFunc();
        return;
    }
    // Shared by the timer and the loader callbacks, which outlive the call. `ended` keeps the
    // finish and the error from both being reported.
    struct State {
        std::vector<std::string> urls;
        size_t next = 0;
        bool ended = false;
        platform::TimerId timer = 0;
        std::function<void()> finish;
        std::function<void(const std::string&)> error;
    };
    auto st = std::make_shared<State>();
    for (const auto& src : list) st->urls.push_back(pcPrefix + src + ASSET_QUERY + dateText);
    st->finish = std::move(finishFunc);
    st->error = std::move(errorFunc);
    auto fail = [](const std::shared_ptr<State>& s, const std::string& why) {
        if (s->ended) return;
        s->ended = true;
        MatchServices::current().logError("GameStartUtils", "initial asset library not loaded: " + why);
        if (s->error) s->error(why);
    };
    // One library at a time, in list order.
    auto loadNext = std::make_shared<std::function<void()>>();
    *loadNext = [st, fail, weak = std::weak_ptr<std::function<void()>>(loadNext)] {
        if (st->ended) return;
        if (st->next >= st->urls.size()) {
            st->ended = true;
            if (st->finish) st->finish();
            return;
        }
        // Callbacks compare this with `next`, so a late or repeated answer for an earlier library
        // changes nothing.
        const size_t index = st->next;
        const std::string url = st->urls[index];
        st->timer =
            timers().setTimeout(LIBRARY_TIMEOUT_MS, [st, fail, url] { fail(st, url + " (timed out)"); });
        // The stored function holds only a weak pointer to itself, which avoids an ownership
        // cycle. This strong copy goes into the result callback and keeps the function alive until
        // the library answers.
        auto self = weak.lock();
        StartServices::current().loadLibrary(
            url,
            [st, index](double loaded, double total) {
                // The test written as !(total > 0) also turns away NaN, so there is no division by
                // an unknown size. Progress runs from 6 to 66 for each library: 50 of 100 bytes
                // shows 36.
                if (st->ended || st->next != index || !(total > 0)) return;
                send(F::UPDATE_LOADING_PRECENT, common::Math2::toInt(6 + 60 * loaded / total));
            },
            [st, fail, url, index, self](bool ok) {
                if (st->ended || st->next != index) return;
                // The timer belongs to this library alone and must go before the next one stores
                // its own id in the same field.
                timers().cancel(st->timer);
                if (!ok) {
                    fail(st, url);
                    return;
                }
                ++st->next;
                if (self) (*self)();
            });
    };
    (*loadNext)();
}

// Sets both forms of the client version. The PC string carries the user type and a fixed mobile
// version; the others carry the device type and `verMobile`, with the last flag true only off iOS.
void GameStartUtils::initVerData(const std::string& verConfig, const std::string& verLang,
                                 const std::string& verMobile, int userType) {
    const std::string os = SC::CLIENT_OS_VERSION().value_or("");
    if (CC::IS_PC_VER()) {
        CC::setClientVerStr(CC::composeFullVerStr(os, std::to_string(userType), 3, verConfig, verLang,
                                                  CC::LANG(), "160423_1", false));
    } else {
        CC::setClientVerStr(CC::composeFullVerStr(os, std::to_string(CC::clientDeviceType()), 3, verConfig,
                                                  verLang, CC::LANG(), verMobile, !CC::IS_IOS_VER()));
    }
    CC::setClientVerInt(getVerInt(SC::VERSION_STR));
}

// Packs up to three dotted parts into one number that sorts like the version: "1.24.1" gives
// 1000000000 + 240000000 + 100000 = 1240100000. The order holds only while the second and third
// parts stay below 100, as "1.100.0" equals "2.0.0". Parts after the third are ignored, and a part
// out of range is logged and gives -1.
std::int64_t GameStartUtils::getVerInt(const std::string& verStr) {
    try {
        std::int64_t total = 0;
        const std::int64_t weights[3] = {1000000000LL, 10000000LL, 100000LL};
        size_t begin = 0;
        // `begin` may equal the size, as after the dot in "1.", which reads an empty part as 0.
        // Once the last part is done it is one past the size and the loop stops.
        for (int part = 0; part < 3 && begin <= verStr.size(); ++part) {
            size_t end = verStr.find('.', begin);
            if (end == std::string::npos) end = verStr.size();
            const std::string text = verStr.substr(begin, end - begin);
            char* stop = nullptr;
            // Leading digits are enough, so "24b" counts 24. An overflowing number is clamped by
            // strtoll and then fails the range check.
            long long v = std::strtoll(text.c_str(), &stop, 10);
            if (stop == text.c_str()) v = 0;  // a missing or non-numeric part counts 0
            if (v < 0 || v > 1000000) throw std::out_of_range("version part out of range: " + text);
            total += v * weights[part];
            begin = end + 1;
        }
        return total;
    } catch (const std::exception& e) {
        MatchServices::current().logError("GameStartUtils.getVerInt", e.what());
        return -1;
    }
}

// Takes the third word up to its first dot, so "iPhone OS 9.3" gives 9; without a dot the whole
// word is read. Windows text gives a fixed 6, and anything else or a short iPhone text gives -1.
int GameStartUtils::getIOSMainVer(const std::string& osText) {
    auto w = words(osText);
    if (!w.empty() && w[0] == "iPhone") {
        if (w.size() < 3) return -1;
        return common::Math2::toInt(std::strtod(w[2].substr(0, w[2].find('.')).c_str(), nullptr));
    }
    if (!w.empty() && w[0] == "Windows") return 6;
    return -1;
}

// Returns the third word unchanged, "9.3" for "iPhone OS 9.3". Unlike getIOSMainVer it has no
// value for Windows text.
std::optional<std::string> GameStartUtils::getIOSFullVer(const std::string& osText) {
    auto w = words(osText);
    if (w.size() >= 3 && w[0] == "iPhone") return w[2];
    return std::nullopt;
}

}  // namespace billiard
