/*
 * Gives lobby tests real room data and a recording set of lobby services. LobbyRooms parses the
 * configuration once and builds the online, robot and trick room lists and the level table from
 * it. LobbyCalls hands out services that answer from its public fields and write what they are
 * asked into one ordered log; its level lookup goes through LobbyRooms. A test sets the fields,
 * gives the services to the lobby part it tries and then reads the log.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/configs/S.h"
#include "billiard/model/data/client/RoomVo.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "billiard/view/fui/comp/lobby/RoomList.h"
#include "platform/gfx/PixelImage.h"

// The rooms and levels of the shipped configuration, read as the room catalogue reads them, and
// services that record what the lobby asks for instead of opening it.
struct LobbyRooms {
    // An empty string gives no parts, and a comma at the very end adds none; two commas in a row
    // give an empty part between them.
    static std::vector<std::string> split(const std::string& s) {
        std::vector<std::string> out;
        std::stringstream ss(s);
        for (std::string part; std::getline(ss, part, ',');) out.push_back(part);
        return out;
    }
    static pugi::xml_document& config() {
        static pugi::xml_document doc;
        // The static makes the load run once, on the first call, and everyone shares the document.
        // If the file cannot be read the document stays empty, so the room lists come out empty
        // and each level is 1.
        static bool loaded =
            doc.load_file((std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml").c_str());
        (void)loaded;
        return doc;
    }
    // The attribute with the room type is passed in because local rooms call it "type" and the
    // other two lists "roomType". A missing number reads as 0, and multiple mode is on only for
    // exactly "1".
    static billiard::RoomVoPtr room(const pugi::xml_node& n, const char* typeAttr, bool local) {
        auto r =
            std::make_shared<billiard::RoomVo>(n.attribute(typeAttr).as_string(), n.attribute("bet").as_int(),
                                               n.attribute("minCoin").as_int(), local);
        r->guideLength = n.attribute("gLen").as_int();
        r->targetLength = n.attribute("tLen").as_int();
        r->maxPow = n.attribute("pow").as_int();
        r->maxSpin = n.attribute("spin").as_int();
        r->minExp = n.attribute("exp").as_int();
        r->isMultipleMode = std::string(n.attribute("multipleMode").as_string()) == "1";
        return r;
    }
    // The catalogue's three lists, in configuration order, with their titles in the loaded language.
    static billiard::RoomList::Rooms shipped() {
        // Each call builds new room objects, so a test may change them freely, but rooms from two
        // calls are never the same pointer.
        billiard::RoomList::Rooms rooms;
        auto root = config().child("config");
        for (auto n : root.child("onlineRooms").children("room")) {
            auto r = room(n, "roomType", false);
            r->winExp = n.attribute("winExp").as_int();
            r->lostExp = n.attribute("lostExp").as_int();
            rooms.online.push_back(r);
        }
        auto titles = split(billiard::S::localRoomTitles());
        for (auto n : root.child("localRooms").children("room")) {
            auto r = room(n, "type", true);
            // The list's size before the push is the index of the room being added, so the title
            // has to be set first. Rooms beyond the last title keep the one they were made with.
            if (rooms.robot.size() < titles.size()) r->title = titles[rooms.robot.size()];
            rooms.robot.push_back(r);
        }
        auto trickTitles = split(billiard::S::roomTrickTitles());
        for (auto n : root.child("trickShotRooms").children("room")) {
            auto r = room(n, "roomType", true);
            if (rooms.trick.size() < trickTitles.size()) r->title = trickTitles[rooms.trick.size()];
            rooms.trick.push_back(r);
        }
        return rooms;
    }
    // The level of an experience value by the shipped level table: the highest level begun, at least 1.
    static int32_t level(int32_t exp) {
        auto starts = split(config().child("config").child("userLevel").attribute("level").as_string());
        int32_t lvl = 1;
        // Runs through the whole table and keeps the last start reached: with starts 0, 100 and
        // 300, an experience of 150 passes the first two and gives level 2.
        for (size_t i = 0; i < starts.size(); ++i)
            if (exp >= std::stoi(starts[i])) lvl = static_cast<int32_t>(i + 1);
        return lvl;
    }
};

// What the lobby asked of the rest of the game, in order.
struct LobbyCalls {
    // All recording services write here, so the order of calls of different kinds can be checked
    // too.
    std::vector<std::string> log;
    std::vector<billiard::RoomVoPtr> entered;
    std::map<std::string, billiard::LobbyServices::Record> records;
    int32_t highScore = 0;
    int32_t coins = 0;
    int32_t showMinCoin = 2000;
    int64_t now = 0;
    bool pc = false, wallAnswers = true, muted = false;
    std::function<void()> duringWall;  // runs inside the wall's call (a wall that reports back at once)

    // The services hold a pointer to this object, so it must outlive them and stay where it is.
    // They read the fields on each call, so a test can change coins, time or answers after handing
    // them out.
    std::shared_ptr<billiard::LobbyServices> services() {
        auto s = std::make_shared<billiard::LobbyServices>();
        s->levelByExp = [](int32_t exp) { return LobbyRooms::level(exp); };
        s->expAddFinishTrick = [] { return 5; };
        s->localRoomRecord = [this](const std::string& t) {
            auto it = records.find(t);
            // A room type without an entry gets a default record.
            return it == records.end() ? billiard::LobbyServices::Record{} : it->second;
        };
        s->timeModeHighScore = [this] { return highScore; };
        s->enterRoom = [this](const billiard::RoomVoPtr& r) {
            // A null room is recorded as well, and logged as "enter null".
            entered.push_back(r);
            log.push_back("enter " + (r ? r->roomType : std::string("null")));
        };
        s->selfCoins = [this] { return coins; };
        s->dailyAwardShowMinCoin = [this] { return showMinCoin; };
        s->nowMs = [this] { return now; };
        s->showShopDialog = [this](int t, int p) {
            log.push_back("shop " + std::to_string(t) + "," + std::to_string(p));
        };
        s->showAwardDialog = [this] { log.push_back("award"); };
        s->showRankPositionDialog = [this] { log.push_back("rank"); };
        s->showTaskListDialog = [this] { log.push_back("tasks"); };
        s->showMyReviewListDialog = [this] { log.push_back("reviews"); };
        s->showOwnDetail = [this] { log.push_back("detail"); };
        s->captureMain2D = [this](int w, int h) {
            log.push_back("capture " + std::to_string(w) + "x" + std::to_string(h));
            // Only the size is filled in. The feedback entry logs the width, which shows whether
            // the captured picture was handed on.
            auto img = std::make_shared<platform::PixelImage>();
            img->width = w;
            img->height = h;
            return img;
        };
        s->showFeedbackDialog = [this](std::shared_ptr<platform::PixelImage> img) {
            log.push_back(std::string("feedback ") + (img ? std::to_string(img->width) : "none"));
        };
        s->isSupportBuyDiamonds = [] { return false; };
        s->isPcVer = [this] { return pc; };
        s->showOfferWall = [this](const std::string& placement) {
            log.push_back("wall " + placement);
            // The call is logged first, so anything the hook sets off comes later in the log. The
            // answer is read after the hook, which may therefore still change it.
            if (duringWall) duringWall();
            return wallAnswers;
        };
        s->showWebOfferWall = [this] {
            log.push_back("web wall");
            if (duringWall) duringWall();
            return wallAnswers;
        };
        s->mute = [this] { return muted; };
        s->changeMute = [this] {
            // Flipped before logging, so the entry names the new state: "mute on" after the first
            // call.
            muted = !muted;
            log.push_back(std::string("mute ") + (muted ? "on" : "off"));
        };
        return s;
    }
};
