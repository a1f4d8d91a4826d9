/*
 * Reads the room lists of the configuration into room objects and answers questions about them by
 * room type. The init methods fill separate online, local, trick and other lists, skipping a room
 * whose values do not read. setRoomConfigFromServer then corrects those objects in place, so it
 * has to follow the init calls. setTrickRoomInfoVo keeps prices, awards and rules and prepares
 * their tip texts in advance. Texts, shop names, win counts and dialogs come through the
 * environment, some of them with a built-in fallback.
 */
#include "billiard/model/RoomsConfigProxy.h"

#include <algorithm>
#include <cstdlib>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/game/TopTipsVo.h"
#include "common/math/NumberText.h"
#include "common/utils/StringUtils.h"

namespace billiard {

namespace {

RoomsConfigProxy* g_proxy = nullptr;

using common::StringUtils;

// Text of nothing but blanks gives an empty string, which wholeInt refuses and the list readers
// take as an empty entry.
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A whole number in 32 bits, or none for anything else (empty, fractions, words, overflow).
std::optional<int32_t> wholeInt(const std::string& raw) {
    const std::string s = trimmed(raw);
    if (s.empty()) return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    // Ten digits are enough for 32 bits and cannot overflow strtoll. 2147483648 passes here and is
    // refused by the range test below, while eleven digits are refused even when they are leading
    // zeros.
    if (s.size() - i > 10) return std::nullopt;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

// The whole numbers of a comma list; none when a value is missing or unreadable.
std::optional<std::vector<int32_t>> intRow(const std::string& text, size_t count) {
    // Values beyond the count are ignored, so a longer row still reads: \"1,2,3\" with a count of
    // 2 gives 1 and 2. A single bad value among the first ones refuses the whole row.
    auto parts = ConfigXml::split(text, ',');
    if (parts.size() < count) return std::nullopt;
    std::vector<int32_t> out;
    for (size_t i = 0; i < count; ++i) {
        auto v = wholeInt(parts[i]);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// Two characters from the given offset, or an empty string when the room type is too short for
// them: \"010203\" from 2 gives \"02\".
std::string digits(const std::string& roomType, size_t from) {
    return roomType.size() >= from + 2 ? roomType.substr(from, 2) : std::string();
}

// Compares the first two pairs of a room type; the last pair takes no part, so rooms that differ
// only there are of the same kind.
bool kind(const std::string& roomType, const char* game, const char* sort) {
    return digits(roomType, 0) == game && digits(roomType, 2) == sort;
}

// Fills one occurrence of a mark and leaves further ones; a text that uses a value twice would
// need a second call.
std::string fillFirst(const std::string& text, std::string_view mark, const std::string& value) {
    return StringUtils::replaceFirst(text, mark, value);
}

}  // namespace

RoomsConfigProxy::RoomsConfigProxy(RoomsEnv env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

RoomsConfigProxy::~RoomsConfigProxy() {
    // Only the instance still registered clears the pointer, so a replaced one can be destroyed
    // later without harm to its successor.
    if (g_proxy == this) g_proxy = nullptr;
}

RoomsConfigProxy* RoomsConfigProxy::proxy() {
    return g_proxy;
}

// The environment's text source replaces the built-in one entirely when set. In the built-in one
// an unknown name reads as an empty text.
std::string RoomsConfigProxy::text(const std::string& name) const {
    if (_env.text) return _env.text(name);
    return S::getByName(name).value_or("");
}

void RoomsConfigProxy::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        ModelLog::error(line);
}

std::string RoomsConfigProxy::shopName(int32_t itemType) const {
    const auto names = _env.shopItemNames ? _env.shopItemNames() : CC::SHOP_ITEM_NAMES();
    // Item types count from 1 and the names from 0, so type 3 reads names[2]. Type 0 and negative
    // types are refused before the index is formed.
    if (itemType >= 1 && static_cast<size_t>(itemType) <= names.size()) return names[itemType - 1];
    // A type the client does not know yet reads as no name rather than another item's.
    logError("RoomsConfigProxy: shop item type " + std::to_string(itemType) + " has no name");
    return {};
}

// Six characters, all of them digits; the tests on pairs of digits rely on this form.
bool RoomsConfigProxy::isRoomType(const std::string& t) {
    return t.size() == 6 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads one room element, with the attribute that holds its type and the numbers to read chosen by
// the section. A bad type or an unreadable number gives null and a log line, and callers go on
// with the next room. Lengths and levels outside their range are held to it instead, which keeps
// the room.
RoomVoPtr RoomsConfigProxy::readRoom(const pugi::xml_node& node, const char* typeAttr,
                                     const std::vector<const char*>& ints, const char* section) const {
    const std::string type = node.attribute(typeAttr).value();
    if (!isRoomType(type)) {
        logError(std::string("RoomsConfigProxy: ") + section + " room skipped, room type not six digits: '" +
                 type + "'");
        return nullptr;
    }
    // Holds just the attributes the section asked for, so the count tests further down can tell a
    // section without a setting from a setting of 0.
    std::map<std::string, int32_t> v;
    for (const char* name : ints) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) {
            v[name] = 0;  // an absent attribute reads as 0
            continue;
        }
        // Present but unreadable is treated more strictly than absent: an empty attribute or
        // \"1.5\" skips the whole room instead of reading as 0.
        auto n = wholeInt(a.value());
        if (!n) {
            logError(std::string("RoomsConfigProxy: ") + section + " room " + type + " skipped, " + name +
                     " is not a whole number: '" + a.value() + "'");
            return nullptr;
        }
        v[name] = *n;
    }
    auto room = std::make_shared<RoomVo>(type, v["bet"], v["minCoin"]);
    // Limits a value to 0 up to hi and logs when that changed it; -5 becomes 0, for example.
    auto held = [&](const char* name, int32_t hi) {
        int32_t x = v[name];
        int32_t c = std::clamp(x, 0, hi);
        if (c != x)
            logError(std::string("RoomsConfigProxy: room ") + type + " " + name + " " + std::to_string(x) +
                     " held to " + std::to_string(c));
        return c;
    };
    room->guideLength = held("gLen", MAX_LENGTH);
    room->targetLength = held("tLen", MAX_LENGTH);
    // A section that does not ask for one of these leaves the value the room was constructed with;
    // trick rooms, for one, get their power and spin from the server's configuration.
    if (v.count("pow")) room->maxPow = held("pow", MAX_LEVEL);
    if (v.count("spin")) room->maxSpin = held("spin", MAX_LEVEL);
    if (v.count("exp")) room->minExp = v["exp"];
    if (v.count("winExp")) room->winExp = v["winExp"];
    if (v.count("lostExp")) room->lostExp = v["lostExp"];
    room->isMultipleMode = std::string(node.attribute("multipleMode").value()) == "1";
    return room;
}

// Can be called again: the rooms, their types and the friend room are cleared together so that
// none outlives the others. New room objects replace the old, and corrections the server made to
// the old ones are not carried over.
void RoomsConfigProxy::initOnlineRooms(const std::vector<pugi::xml_node>& lists) {
    _online.clear();
    _onlineTypes.clear();
    _onlineVsFriend.reset();
    for (const auto& list : lists) {
        for (auto r = list.child("room"); r; r = r.next_sibling("room")) {
            auto room = readRoom(
                r, "roomType", {"bet", "minCoin", "gLen", "tLen", "pow", "spin", "exp", "winExp", "lostExp"},
                "online");
            if (!room) continue;
            room->isLocal = false;
            room->onlineUser = 0;
            _online.push_back(room);
            _onlineTypes.push_back(room->roomType);
            // Only the middle pair is compared, and of several matching rooms the last one read is
            // kept.
            if (digits(room->roomType, 2) == _ONLINE_VS_FRIEND_TYPE) _onlineVsFriend = room;
        }
    }
}

void RoomsConfigProxy::initLocalRooms(const std::vector<pugi::xml_node>& lists) {
    // The flag is set before anything is read, so only the first call counts, even if its lists
    // were empty. Corrections made to these rooms later are therefore not undone by reading again.
    if (_localRead) return;
    _localRead = true;
    const auto titles = ConfigXml::split(text("localRoomTitles"), ',');
    size_t position = 0;
    for (const auto& list : lists) {
        for (auto r = list.child("room"); r; r = r.next_sibling("room")) {
            auto room = readRoom(
                r, "type", {"bet", "minCoin", "gLen", "tLen", "pow", "spin", "exp", "robotLevel", "syncType"},
                "local");
            if (!room) continue;
            room->isLocal = true;
            // The lobby's tile order is the configuration's; a skipped row leaves no gap.
            if (position < titles.size()) room->title = titles[position];
            ++position;
            LocalExtra extra;
            // Kept as text besides the number check in readRoom, because an absent level must stay
            // different from \"0\": getLocalRobotType starts at 1 when the text is empty.
            extra.robotLevel = trimmed(r.attribute("robotLevel").value());
            extra.syncType = ConfigXml::toInt(r.attribute("syncType").value());
            // Keyed by room type, so for a repeated type the later row's extras remain, whereas
            // the lookups by type return the earlier room.
            _localExtras[room->roomType] = extra;
            _local.push_back(room);
        }
    }
    using X = ConfigXml;
    // Rooms are gathered from all lists, but the settings below come from the first list alone.
    pugi::xml_node list = lists.empty() ? pugi::xml_node() : lists.front();
    CC::setINIT_DIAMONDS(X::integer(list, "", "initDiamonds"));
    CC::setINIT_GOLDEN_COIN(X::integer(list, "", "initGoldenCoin"));
    // The lowest stake is taken from the first room that was read, not searched for; with no local
    // room the former value stays.
    if (!_local.empty()) CC::setMIN_COIN(_local.front()->bet);
    _mergeLimit = X::integer(list, "", "mergeLimit");
    _initAimTools = X::text(list, "", "initAimTools");
    // Both rows are indexed by a room's position in _local; getLocalRobotType reads them together.
    _levelUpCounts = StringUtils::stringToIntVector(X::text(list, "", "rUpdgradCount"));
    _levelUpLimits = StringUtils::stringToIntVector(X::text(list, "", "rUpdgradLimit"));
}

void RoomsConfigProxy::initTrickShotRooms(const std::vector<pugi::xml_node>& lists) {
    using X = ConfigXml;
    pugi::xml_node list = lists.empty() ? pugi::xml_node() : lists.front();
    // The paging settings are refreshed at each call; the rooms below are read just once, which
    // keeps the server's corrections to them.
    _trickPerPage = X::integer(list, "", "perPage");
    _trickMinBetween = X::integer(list, "", "minBetween");
    if (_trickRead) return;
    _trickRead = true;
    const auto titles = ConfigXml::split(text("roomTrickTitles"), ',');
    size_t position = 0;
    for (const auto& l : lists) {
        for (auto r = l.child("room"); r; r = r.next_sibling("room")) {
            auto room = readRoom(r, "roomType", {"bet", "minCoin", "gLen", "tLen"}, "trick");
            if (!room) continue;
            room->isLocal = true;
            // The position moves on only for rooms that were kept, and rooms beyond the last title
            // go without one.
            if (position < titles.size()) room->title = titles[position];
            ++position;
            _trick.push_back(room);
        }
    }
}

// Starts from an empty list at each call, so repeated reading replaces these rooms instead of
// doubling them.
void RoomsConfigProxy::initOtherRooms(const std::vector<pugi::xml_node>& lists) {
    _other.clear();
    for (const auto& list : lists) {
        for (auto r = list.child("room"); r; r = r.next_sibling("room")) {
            auto room = readRoom(r, "type", {"bet", "minCoin", "gLen", "tLen"}, "other");
            if (!room) continue;
            room->isLocal = true;
            _other.push_back(room);
        }
    }
}

// Takes the first list's settings only. The type rows are cleared and added again in document
// order, since their place in the list is their index.
void RoomsConfigProxy::initRobotConfig(const std::vector<pugi::xml_node>& lists) {
    pugi::xml_node node = lists.empty() ? pugi::xml_node() : lists.front();
    _robotTypeJam.clear();
    for (auto t = node.child("type"); t; t = t.next_sibling("type"))
        _robotTypeJam.push_back(StringUtils::stringToIntVector(t.attribute("val").value()));
    _robotAimJam = StringUtils::stringToIntVector(node.attribute("aimJam").value());
    _robotTypePoint = StringUtils::stringToIntVector(node.attribute("typePoint").value());
    _robotAimTools = StringUtils::stringToIntVector(node.attribute("aimTools").value());
}

// Applies one part of the server's text to one list of rooms. Entries are read first and then
// matched; a bad entry is logged and left out without stopping the others, and a room without an
// entry keeps its values.
void RoomsConfigProxy::correctRooms(const std::vector<RoomVoPtr>& rooms, const std::string& part,
                                    const char* section) {
    struct Entry {
        int32_t type, guide, target, spin, power;
    };
    std::vector<Entry> entries;
    for (const auto& raw : ConfigXml::split(part, ';')) {
        if (trimmed(raw).empty()) continue;
        auto row = intRow(raw, 5);
        // The number alone would not show a wrong length, as a leading zero is lost in it, so the
        // first field is also checked as six digits of text.
        if (!row || !isRoomType(trimmed(ConfigXml::split(raw, ',')[0]))) {
            logError(std::string("setRoomConfigFromServer: ") + section + " entry skipped: '" + raw + "'");
            continue;
        }
        // The fields come as type, guide, target, spin, power: spin stands before power here, the
        // reverse of the order used when a room is read.
        entries.push_back({(*row)[0], (*row)[1], (*row)[2], (*row)[3], (*row)[4]});
    }
    for (const auto& room : rooms) {
        const int32_t type = ConfigXml::toInt(room->roomType);
        // From the end, so that of two entries of one type the later corrects the first room.
        for (size_t k = entries.size(); k-- > 0;) {
            if (entries[k].type != type) continue;
            room->guideLength = std::clamp(entries[k].guide, 0, MAX_LENGTH);
            room->targetLength = std::clamp(entries[k].target, 0, MAX_LENGTH);
            room->maxSpin = std::clamp(entries[k].spin, 0, MAX_LEVEL);
            room->maxPow = std::clamp(entries[k].power, 0, MAX_LEVEL);
            // A used entry is removed, so each corrects one room at most. With two rooms and two
            // entries of the same type, the first room takes the later entry and the second room
            // the earlier one.
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
}

// The text has parts separated by '#': online rooms, local rooms, trick rooms and an optional one
// for the default cue. Parts are applied as they are reached, so when one is missing the
// corrections before it stay and the rest is not tried. An empty text changes nothing.
void RoomsConfigProxy::setRoomConfigFromServer(const std::string& roomConfigs) {
    if (roomConfigs.empty()) return;
    const auto parts = ConfigXml::split(roomConfigs, '#');
    const char* names[] = {"online", "local"};
    const std::vector<RoomVoPtr>* lists[] = {&_online, &_local};
    for (size_t i = 0; i < 2; ++i) {
        if (i >= parts.size()) {
            logError("setRoomConfigFromServer " + roomConfigs + " : no " + names[i] + " part");
            return;
        }
        correctRooms(*lists[i], parts[i], names[i]);
    }
    if (parts.size() < 3) {
        logError("setRoomConfigFromServer " + roomConfigs + " : no trick part");
        return;
    }
    // The first readable entry serves every trick room; its room type is not compared.
    for (const auto& raw : ConfigXml::split(parts[2], ';')) {
        if (trimmed(raw).empty()) continue;
        auto row = intRow(raw, 5);
        if (!row) {
            logError("setRoomConfigFromServer: trick entry skipped: '" + raw + "'");
            continue;
        }
        for (const auto& room : _trick) {
            room->guideLength = std::clamp((*row)[1], 0, MAX_LENGTH);
            room->targetLength = std::clamp((*row)[2], 0, MAX_LENGTH);
            room->maxSpin = std::clamp((*row)[3], 0, MAX_LEVEL);
            room->maxPow = std::clamp((*row)[4], 0, MAX_LEVEL);
        }
        // One readable entry is enough; the loop goes past this point only for blank or unreadable
        // ones.
        break;
    }
    // The fourth part is passed on unread, and only when the trick part before it exists.
    if (parts.size() >= 4 && _env.updateDefaultCueFromServer) _env.updateDefaultCueFromServer(parts[3]);
}

// Takes over the trick settings sent at log-in and builds the tip texts from them. Each list is
// read entry by entry, and unreadable entries are logged and left out. The pre-publish rule is
// handled last because an empty or unreadable one ends the method, leaving its tips unset while
// prices, awards and the support flag are already in place.
void RoomsConfigProxy::setTrickRoomInfoVo(const TrickRoomInfoVo& info) {
    // Each log-in's information replaces the one before.
    _reviewPriceVal.clear();
    _reviewPrices.clear();
    _finishAwards.clear();
    _finishTips.clear();
    _prePublishRule.clear();
    _prePublishTips.reset();
    _prePublishAwardTips.reset();
    _publishShareTips.reset();

    for (const auto& raw : ConfigXml::split(info.reviewPriceConfig, ';')) {
        if (trimmed(raw).empty()) continue;
        auto row = intRow(raw, 2);
        if (!row) {
            logError("setTrickRoomInfoVo: review price skipped: '" + raw + "'");
            continue;
        }
        // The list keeps each price in the order sent, repeats included; in the lookup by type the
        // last price of a type wins.
        _reviewPriceVal.push_back((*row)[1]);
        _reviewPrices[(*row)[0]] = (*row)[1];
    }
    _finishLimit = info.finishLimit;
    for (const auto& raw : ConfigXml::split(info.finishAwardConfig, ';')) {
        if (trimmed(raw).empty()) continue;
        auto row = intRow(raw, 3);
        if (!row) {
            logError("setTrickRoomInfoVo: finish award skipped: '" + raw + "'");
            continue;
        }
        _finishAwards.push_back(*row);
    }
    // The first three awards give one line each. A row with no amount gives no line but keeps its
    // place, so the fourth award is still found at index 3.
    for (size_t i = 0; i < 3 && i < _finishAwards.size(); ++i) {
        const auto& r = _finishAwards[i];
        if (r[1] <= 0) continue;
        // With the row 2,5,10 the mark {val1} becomes 10 and {val2} becomes 5 followed by the name
        // of item type 2.
        std::string line = fillFirst(text("trickFinishTips3"), "{val1}", std::to_string(r[2]));
        line = fillFirst(line, "{val2}", std::to_string(r[1]) + " " + shopName(r[0]));
        _finishTips += line + "\n";
    }
    // The fourth award has its own text, which also takes the third row's last number as {val0}
    // and the finish limit as {val3}.
    if (_finishAwards.size() > 3 && _finishAwards[3][1] > 0) {
        const auto& each = _finishAwards[3];
        const int32_t last = _finishAwards.size() > 2 ? _finishAwards[2][2] : 0;
        std::string line = fillFirst(text("trickFinishTipsEach"), "{val0}", std::to_string(last));
        line = fillFirst(line, "{val1}", std::to_string(each[2]));
        line = fillFirst(line, "{val2}", std::to_string(each[1]) + " " + shopName(each[0]));
        line = fillFirst(line, "{val3}", std::to_string(_finishLimit));
        _finishTips += line;
    }
    _supportTrick = info.supportTrickVer;

    if (info.prePublishConfig.empty()) return;
    auto rule = intRow(info.prePublishConfig, 5);
    if (!rule) {
        logError("setTrickRoomInfoVo: pre-publish rule unreadable: '" + info.prePublishConfig + "'");
        return;
    }
    const auto& p = *rule;
    for (int32_t v : p) _prePublishRule.push_back(std::to_string(v));
    // The second number is sent in tenths so that it can stay whole: 25 gives 2.5 in the tips.
    const std::string a = std::to_string(p[0]), tenths = common::NumberText::format(p[1] / 10.0),
                      c = std::to_string(p[2]), count = std::to_string(p[4]);
    const std::string item = shopName(p[3]);
    std::string tips = fillFirst(text("prePublishRule"), "{val1}", a);
    tips = fillFirst(tips, "{val2}", tenths);
    tips = fillFirst(tips, "{val3}", c);
    // The line breaks are put in after the values, and at each {n}, unlike the marks that are
    // filled once.
    _prePublishTips = StringUtils::replaceAll(tips, "{n}", "\n");
    // With a count of 0 there is no award to announce, and the tip stays unset from the reset at
    // the start.
    if (p[4] > 0) {
        std::string award = fillFirst(text("prePublishAwardRule"), "{val2}", item);
        _prePublishAwardTips = fillFirst(award, "{val1}", count);
    }
    std::string share = fillFirst(text("sysInfoPubishTrickFinish"), "{val1}", a);
    share = fillFirst(share, "{val2}", tenths);
    // This text numbers its marks differently from the award rule: here the item is {val4} and the
    // count {val3}.
    share = fillFirst(share, "{val4}", item);
    _publishShareTips = fillFirst(share, "{val3}", count);
}

// This test and the ones after it go by the digits alone and need no configuration. A type too
// short for a pair gives an empty pair.
bool RoomsConfigProxy::isOnlineVsFriendRoom(const std::string& t) {
    return kind(t, _PRIFIX_8BALL, _ONLINE_VS_FRIEND_TYPE);
}
bool RoomsConfigProxy::isLocalVsFriendRoom(const std::string& t) {
    return kind(t, _PRIFIX_8BALL, _ROOM_TYPE_LOCAL_VS_FRIEND);
}
bool RoomsConfigProxy::isTimeModeRoom(const std::string& t) {
    return kind(t, _PRIFIX_TIME_MODE_, _ROOM_TYPE_TIME_MODE);
}
bool RoomsConfigProxy::isTrickFriendCreated(const std::string& t) {
    return kind(t, _PRIFIX_TRICKSHOT, _TRICK_ROOM_TYPE_FRIEND_CREATED);
}
bool RoomsConfigProxy::isTrickMy(const std::string& t) {
    return kind(t, _PRIFIX_TRICKSHOT, _TRICK_ROOM_TYPE_MY);
}
// Only the first pair counts, so it holds for trick rooms of whatever sort.
bool RoomsConfigProxy::isTrickRoom(const std::string& t) {
    return digits(t, 0) == _PRIFIX_TRICKSHOT;
}
bool RoomsConfigProxy::isReviewRoom(const std::string& t) {
    return digits(t, 0) == _PRIFIX_REVIEW;
}

// Asks whether the type is in the online list that was read, so it is false for all types until
// initOnlineRooms has run.
bool RoomsConfigProxy::isOnlineRoom(const std::string& t) const {
    return std::find(_onlineTypes.begin(), _onlineTypes.end(), t) != _onlineTypes.end();
}

int32_t RoomsConfigProxy::getTrickTypeByRoomType(const std::string& t) {
    // The middle pair as a number: 03 gives 3, which is the form getTrickTypeNameByType takes.
    return ConfigXml::toInt(digits(t, 2));
}

std::string RoomsConfigProxy::getTrickTypeNameByType(int32_t type) const {
    switch (type) {
        case 1:
            return text("trickTypeOneBall");
        case 2:
            return text("trickTypeAllBalls");
        case 3:
            return text("trickTypeRedBalls");
        case 97:
            return text("prePublishTitle");
        default:
            return {};
    }
}

// Searches online, local, trick and other rooms in that order, and the first match wins. The room
// returned is the shared object itself, so later corrections from the server show in it, and
// changes by a caller reach everyone else.
RoomVoPtr RoomsConfigProxy::getRoomVoByRoomType(const std::string& t) const {
    for (const auto* list : {&_online, &_local, &_trick, &_other})
        for (const auto& r : *list)
            if (r->roomType == t) return r;
    return nullptr;
}

RoomVoPtr RoomsConfigProxy::getOnlineRoomVoByRoomType(const std::string& t) const {
    for (const auto& r : _online)
        if (r->roomType == t) return r;
    return nullptr;
}

// Looks at online and local rooms only; a trick or other room gives -1 like an unknown type, which
// keeps it apart from a stake of 0.
int32_t RoomsConfigProxy::getBetByRoomType(const std::string& t) const {
    for (const auto* list : {&_online, &_local})
        for (const auto& r : *list)
            if (r->roomType == t) return r->bet;
    return -1;
}

int32_t RoomsConfigProxy::getMinCoinByRoomType(const std::string& t) const {
    for (const auto* list : {&_online, &_local})
        for (const auto& r : *list)
            if (r->roomType == t) return r->minCoin;
    return -1;
}

// The result is the position in _local, or -1, which must be tested before it is used as an index.
int RoomsConfigProxy::getRobotRoomIdxByRoomType(const std::string& t) const {
    for (size_t i = 0; i < _local.size(); ++i)
        if (_local[i]->roomType == t) return static_cast<int>(i);
    return -1;
}

// Returns the first local room whose middle pair matches, whatever its other digits are.
RoomVoPtr RoomsConfigProxy::getRobotRoomVoByRoomMidType(const std::string& mid) const {
    for (const auto& r : _local)
        if (digits(r->roomType, 2) == mid) return r;
    return nullptr;
}

bool RoomsConfigProxy::isLocalMulitRoom(const std::string& t) const {
    // Goes by the middle pair, so a type outside the local list can also match a local room here.
    auto r = getRobotRoomVoByRoomMidType(digits(t, 2));
    return r && r->isMultipleMode;
}

int32_t RoomsConfigProxy::getSyncTypeByRoomType(const std::string& t) const {
    auto it = _localExtras.find(t);
    return it == _localExtras.end() ? 0 : it->second.syncType;
}

const std::string& RoomsConfigProxy::robotLevelText(const std::string& t) const {
    // Returning a reference needs an object that outlives the call; one shared empty string serves
    // the rooms without extras.
    static const std::string none;
    auto it = _localExtras.find(t);
    return it == _localExtras.end() ? none : it->second.robotLevel;
}

// Starts from the room's configured level, or 1 when none is given, and adds one for each full set
// of wins up to a limit. With level 2, a count of 5 and a limit of 3, 12 wins give 12 / 5 = 2 and
// so level 4; 40 wins give 8, held to 3, and so level 5. A room outside the local list keeps its
// starting level.
int32_t RoomsConfigProxy::getLocalRobotType(const std::string& t) const {
    int32_t level = 1;
    const std::string& given = robotLevelText(t);
    if (!given.empty()) level = ConfigXml::toInt(given);
    const int i = getRobotRoomIdxByRoomType(t);
    if (i < 0) return level;
    const size_t at = static_cast<size_t>(i);
    // A room beyond the end of either row reads as 0 and so never levels up.
    const int32_t count = at < _levelUpCounts.size() ? _levelUpCounts[at] : 0;
    const int32_t limit = at < _levelUpLimits.size() ? _levelUpLimits[at] : 0;
    // No count (or a zero one) means the room never levels up.
    if (count <= 0 || limit <= 0) return level;
    const int32_t wins = _env.localWins ? _env.localWins(t) : 0;
    if (wins >= count) level += std::min(limit, wins / count);
    return level;
}

RoomVoPtr RoomsConfigProxy::getRoomTypeByExp(int32_t exp) const {
    // The experience must equal the room's minimum exactly; a value between two rooms finds
    // nothing.
    for (const auto& r : _online)
        if (r->minExp == exp) return r;
    return nullptr;
}

std::optional<std::string> RoomsConfigProxy::getTrickRoomTypeByType(int32_t trickType) const {
    // The first trick room of the type serves; none means that no such room was read.
    for (const auto& r : _trick)
        if (getTrickTypeByRoomType(r->roomType) == trickType) return r->roomType;
    return std::nullopt;
}

int32_t RoomsConfigProxy::getReviewPriceByType(int32_t type) const {
    auto it = _reviewPrices.find(type);
    // A type without a configured price gives 0, which a caller cannot tell from a price set to 0.
    return it == _reviewPrices.end() ? 0 : it->second;
}

// Passes silently when the feature is supported. Otherwise it returns false and shows the upgrade
// message at most once: the dialog goes before the top tip when both are asked for, and with
// neither the caller gets only the result. Without a dialog the message is logged, whereas the top
// tip falls back to a notification.
bool RoomsConfigProxy::supportCheck(bool flag, const std::string& tab, bool showDialog, bool showTopTips) {
    if (flag) return true;
    const std::string msg = fillFirst(text("tipsNeedUpgrade"), "{val}", tab);
    if (showDialog) {
        if (_env.showUpgradeDialog)
            _env.showUpgradeDialog(msg);
        else
            logError("RoomsConfigProxy: no upgrade dialog for: " + msg);
    } else if (showTopTips) {
        if (_env.showTopTips)
            _env.showTopTips(msg);
        else
            sendNotification(VarevedGameFacade::SHOW_TOP_TIPS, TopTipsVo(msg));
    }
    return false;
}

bool RoomsConfigProxy::isSupportOnlineRoom(bool showDialog, bool showTopTips) {
    return supportCheck(_supportOnline, text("roomTab2"), showDialog, showTopTips);
}

bool RoomsConfigProxy::isSupportTrickshotRoom(bool showDialog, bool showTopTips) {
    // The flag is the one setTrickRoomInfoVo last stored, so the answer can change with the next
    // log-in.
    return supportCheck(_supportTrick, text("roomTab3"), showDialog, showTopTips);
}

}  // namespace billiard
