/*
 * Turns the game's config.xml into a LobbyConfig and answers lookups on the result. Loading reads
 * the whole file and hands the text to the parser, which copies what it needs out of the XML tree,
 * so the tree can go when parsing ends. Only unreadable XML or a lacking config root fails; absent
 * sections and attributes fall back to zero, an empty list or the struct's default. The lookups
 * return pointers into the config's own containers, which stay good only while the config lives
 * and those containers are unchanged.
 */
#include "server/lobby/LobbyConfig.h"

#include <charconv>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

namespace server {

namespace {

// Reads the leading number and ignores what follows, so "12ab" gives 12. Text that does not start
// with a digit or a minus sign, a leading space included, gives 0. The 64-bit step lets values
// beyond int32 be clamped: "3000000000" becomes 2147483647. A number too large even for 64 bits
// gives 0.
int32_t toInt(const char* text) {
    int64_t v = 0;
    const char* end = text + std::char_traits<char>::length(text);
    auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc()) return 0;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// pugixml returns an empty string for an absent attribute or a null node, so both read as 0 and
// callers need no check of their own.
int32_t attrInt(const pugi::xml_node& n, const char* name) {
    return toInt(n.attribute(name).value());
}

// Positions are kept: "1,,2" gives 1, 0, 2, because an empty item reads as 0. Empty text gives an
// empty list, and a separator at the very end adds no item.
std::vector<int32_t> intList(const std::string& text, char sep) {
    std::vector<int32_t> out;
    std::stringstream ss(text);
    for (std::string item; std::getline(ss, item, sep);) out.push_back(toInt(item.c_str()));
    return out;
}

// The attribute holding the room type is a parameter because local rooms call it "type" and the
// other two lists "roomType".
LobbyRoom readRoom(const pugi::xml_node& n, const char* typeAttr) {
    LobbyRoom r;
    r.roomType = n.attribute(typeAttr).value();
    r.bet = attrInt(n, "bet");
    r.minCoin = attrInt(n, "minCoin");
    r.guideLength = attrInt(n, "gLen");
    r.targetLength = attrInt(n, "tLen");
    r.maxPow = attrInt(n, "pow");
    r.maxSpin = attrInt(n, "spin");
    r.minExp = attrInt(n, "exp");
    r.winExp = attrInt(n, "winExp");
    r.lostExp = attrInt(n, "lostExp");
    r.syncType = attrInt(n, "syncType");
    r.multipleMode = std::string(n.attribute("multipleMode").value()) == "1";
    return r;
}

std::vector<LobbyTask> readTasks(const pugi::xml_node& section) {
    std::vector<LobbyTask> out;
    // The values are matched to LobbyTask by position, so their order must follow the order of its
    // fields.
    for (auto t : section.children("task"))
        out.push_back({attrInt(t, "id"), attrInt(t, "targetType"), attrInt(t, "targetVal"),
                       attrInt(t, "awardType"), attrInt(t, "awardVal"), attrInt(t, "addExp"),
                       attrInt(t, "nextId")});
    return out;
}

// Rooms that fail this test are dropped without an error. Later code counts on it: vsFriendRoom
// compares characters 2 and 3 of the type, and std::string::compare throws when the start position
// lies past the end.
bool isSixDigits(const std::string& s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<LobbyConfig> LobbyConfig::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto c = parse(ss.str(), error);
    // A bare file name has an empty parent path, which becomes "." so that sibling files can be
    // found from the working directory.
    if (c) c->folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    return c;
}

std::optional<LobbyConfig> LobbyConfig::parse(const std::string& xml, std::string* error) {
    pugi::xml_document doc;
    auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        if (error) *error = std::string("config.xml is not XML: ") + result.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("config");
    if (!root) {
        if (error) *error = "config.xml has no config element";
        return std::nullopt;
    }
    LobbyConfig c;
    for (auto r : root.child("onlineRooms").children("room")) {
        LobbyRoom room = readRoom(r, "roomType");
        if (isSixDigits(room.roomType)) c.onlineRooms.push_back(room);
    }
    // The tables may lie under the root or under configs. Both are read in that order, so for a
    // room type in both places the one under configs wins.
    for (pugi::xml_node parent : {root, root.child("configs")})
        for (auto m : parent.child("multipleConfig").children("mulitple")) {
            LobbyMultiple t;
            // Index 0 stands for a run of two, so the attributes read are combo2 to combo8, and
            // below same2 to same5.
            for (size_t i = 0; i < t.combo.size(); ++i)
                t.combo[i] = attrInt(m, ("combo" + std::to_string(i + 2)).c_str());
            for (size_t i = 0; i < t.onShot.size(); ++i)
                t.onShot[i] = attrInt(m, ("same" + std::to_string(i + 2)).c_str());
            t.foulAdd = attrInt(m, "foulAdd");
            t.foulMax = attrInt(m, "foulsMax");
            c.multipleTables[m.attribute("roomType").value()] = t;
        }
    pugi::xml_node local = root.child("localRooms");
    for (auto r : local.children("room")) {
        LobbyRoom room = readRoom(r, "type");
        // Local rooms get fixed experience values, which replace whatever readRoom found in the
        // XML.
        room.winExp = 3;
        room.lostExp = 1;
        if (isSixDigits(room.roomType)) c.localRooms.push_back(room);
    }
    for (auto r : root.child("trickShotRooms").children("room")) {
        LobbyRoom room = readRoom(r, "roomType");
        if (isSixDigits(room.roomType)) c.trickRooms.push_back(room);
    }
    c.initDiamonds = attrInt(local, "initDiamonds");
    c.initCoins = attrInt(local, "initGoldenCoin");
    // Tested for presence rather than value, so an explicit 0 is kept and only an absent attribute
    // leaves the default of 5.
    if (local.attribute("mergeLimit")) c.mergeLimit = attrInt(local, "mergeLimit");
    auto aims = intList(local.attribute("initAimTools").value(), ',');
    // Items after the third are ignored, and places a shorter list does not reach stay 0.
    for (size_t i = 0; i < 3 && i < aims.size(); ++i) c.initAimTools[i] = aims[i];

    pugi::xml_node configs = root.child("configs");
    // Zero, negative or absent limits leave the default of 24 games.
    if (int32_t limit = attrInt(configs.child("localGame"), "playLimitPerDay"); limit > 0)
        c.localGameLimit = limit;
    for (auto f : configs.child("feedsConfig").children("feed"))
        c.feedDiamonds[attrInt(f, "id")] = attrInt(f, "addDiamonds");
    c.invitePersonDiamonds = attrInt(configs.child("invite"), "personDiamonds");
    // When the element exists, the default text is replaced as a whole, so an attribute it lacks
    // becomes 0 and not the default's number.
    if (pugi::xml_node rc = configs.child("gameReviewConfig")) {
        c.reviewSettings = std::to_string(attrInt(rc, "watchedAwardCount")) + "," +
                           std::to_string(attrInt(rc, "watchedAwardType")) + "," +
                           std::to_string(attrInt(rc, "watchedAwardVal")) + "," +
                           std::to_string(attrInt(rc, "watchedAwardLimit")) + "," +
                           std::to_string(attrInt(rc, "maxKeepRecordCount"));
    }

    c.normalTasks = readTasks(root.child("normalTasks"));
    c.dailyTasks = readTasks(root.child("dailyTasks"));
    pugi::xml_node level = root.child("userLevel");
    c.levelExp = intList(level.attribute("level").value(), ',');
    c.expFinishTrick = attrInt(level, "winTrickshot");
    pugi::xml_node heart = root.child("userHeart");
    std::stringstream hearts(heart.attribute("maxHeart").value());
    // Rows are split by semicolons and then by commas: "5,0;6,100" gives 5 hearts from experience
    // 0 and 6 from 100. A row without exactly two numbers is skipped.
    for (std::string row; std::getline(hearts, row, ';');) {
        auto v = intList(row, ',');
        if (v.size() == 2) c.maxHearts.emplace_back(v[0], v[1]);
    }
    if (int32_t ms = attrInt(heart, "recoverTime"); ms > 0) c.heartRecoverMs = ms;
    if (pugi::xml_node cue = root.child("cuesConfig").child("cue0")) {
        c.defaultCue[0] = attrInt(cue, "gLen");
        c.defaultCue[1] = attrInt(cue, "tLen");
        c.defaultCue[2] = attrInt(cue, "aim");
        c.defaultCue[3] = attrInt(cue, "spin");
        c.defaultCue[4] = attrInt(cue, "power");
    }
    return c;
}

const LobbyRoom* LobbyConfig::onlineRoom(const std::string& roomType) const {
    for (const auto& r : onlineRooms)
        if (r.roomType == roomType) return &r;
    return nullptr;
}

const LobbyRoom* LobbyConfig::localRoom(const std::string& roomType) const {
    for (const auto& r : localRooms)
        if (r.roomType == roomType) return &r;
    return nullptr;
}

// Looks for types with "10" in front and "80" in the middle, such as "108001". When several rooms
// match, the last one in the file is returned; when none does, null.
const LobbyRoom* LobbyConfig::vsFriendRoom() const {
    const LobbyRoom* found = nullptr;
    for (const auto& r : onlineRooms)
        if (r.roomType.compare(0, 2, "10") == 0 && r.roomType.compare(2, 2, "80") == 0) found = &r;
    return found;
}

const LobbyMultiple* LobbyConfig::multipleTable(const std::string& roomType) const {
    auto it = multipleTables.find(roomType);
    return it == multipleTables.end() ? nullptr : &it->second;
}

// Daily and normal tasks are searched apart, so the same id may stand in both lists. A duplicate
// within one list is hidden by the first.
const LobbyTask* LobbyConfig::task(bool daily, int32_t id) const {
    for (const auto& t : daily ? dailyTasks : normalTasks)
        if (t.id == id) return &t;
    return nullptr;
}

// The last row whose threshold is reached wins, which is why the rows must rise. With rows (5, 0)
// and (6, 100), experience 150 gives 6. Experience below the first threshold gives the first row's
// hearts, and an empty table gives 5.
int32_t LobbyConfig::maxHeartFor(int32_t exp) const {
    int32_t most = maxHearts.empty() ? 5 : maxHearts.front().first;
    for (const auto& [hearts, fromExp] : maxHearts)
        if (exp >= fromExp) most = hearts;
    return most;
}

// The level is the index of the last threshold reached: with 0, 100, 300, experience 150 gives
// level 1. The thresholds must rise for this to hold.
int32_t LobbyConfig::levelFor(int32_t exp) const {
    int32_t level = 0;
    for (size_t i = 0; i < levelExp.size(); ++i)
        if (exp >= levelExp[i]) level = int32_t(i);
    return level;
}

// Four sections are joined by "#", with rooms split by ";" and fields by ",". Empty room lists
// still leave their separators: with no rooms and the default cue the text is "###cue0,3,3,1,0,0".
// In a room, spin comes before power, unlike the order in which readRoom reads them.
std::string LobbyConfig::roomConfigsText() const {
    auto rows = [](const std::vector<LobbyRoom>& rooms) {
        std::string out;
        for (const auto& r : rooms) {
            if (!out.empty()) out += ";";
            out += r.roomType + "," + std::to_string(r.guideLength) + "," + std::to_string(r.targetLength) +
                   "," + std::to_string(r.maxSpin) + "," + std::to_string(r.maxPow);
        }
        return out;
    };
    std::string cue = "cue0";
    for (int32_t v : defaultCue) cue += "," + std::to_string(v);
    return rows(onlineRooms) + "#" + rows(localRooms) + "#" + rows(trickRooms) + "#" + cue;
}

}  // namespace server
