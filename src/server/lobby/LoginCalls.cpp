/*
 * Registers the loginRemoting handlers that log a player in or out and that store client reports.
 * A log-in handler picks its arguments by position and goes through guest (device id alone) or
 * social (credential checked by the verifier); both end in accept, which opens the session,
 * applies the carried sync records, saves the account and fills the answer. The handlers share one
 * Login object that holds only references, so the LobbyContext and the SyncApplier must outlive
 * the call table. Reports bypass accept and add a row to the reports table.
 */
#include "server/lobby/LoginCalls.h"

#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/OpenAppParamsVo.h"
#include "billiard/model/data/server/TrickRoomInfoVo.h"
#include "server/lobby/LobbyRecords.h"
#include "server/lobby/TrickCalls.h"

namespace server {

namespace {

using platform::AmfValue;
using A = ArgRule;
using Net = SocialCredential::Network;

constexpr const char* kParams = "zdv.billards.vo.OpenAppParamsVo";
// Longest device id in bytes: guest and social answer FAULT for an empty or longer one before they
// look up an account, so 256 bytes pass and 257 do not.
constexpr size_t kMaxDeviceId = 256;

// The review price, the finish awards and the finish limit come from TrickCalls and AwardDesk
// instead of being repeated here, so a change there reaches clients with their next log-in.
std::shared_ptr<billiard::TrickRoomInfoVo> trickSettings() {
    auto t = std::make_shared<billiard::TrickRoomInfoVo>();
    t->reviewPriceConfig = TrickCalls::REVIEW_PRICE_CONFIG;
    t->finishAwardConfig = AwardDesk::finishAwardConfigText();
    t->prePublishConfig = "10,15,3,2,100";
    t->finishLimit = AwardDesk::FINISH_LIMIT;
    t->supportTrickVer = true;
    return t;
}

// The registered lambdas keep this object alive through a shared_ptr, but not the context and the
// applier it refers to.
struct Login {
    LobbyContext& ctx;
    SyncApplier& sync;

    // The friend room a launch link or an invitation names, joined at once.
    std::shared_ptr<billiard::ServerEnterGameVo> roomOfLaunch(const Account& a, const AmfValue& params,
                                                              const std::string& entryCode) {
        std::optional<RoomTicket> ticket;
        // The entry code goes first; the request ids are tried only when it gave no ticket, and
        // the first id that gives one ends the loop. Type 2 reads them as friend room codes, type
        // 1 as invitations, and any other type joins nothing.
        if (!entryCode.empty()) ticket = ctx.rooms.joinFriendRoom(a, entryCode).ticket;
        if (auto p = billiard::RegServerClass::read<billiard::OpenAppParamsVo>(params);
            p && !ticket && p->requestIds) {
            for (const auto& id : *p->requestIds) {
                if (p->requestType == 2) ticket = ctx.rooms.joinFriendRoom(a, id).ticket;
                if (p->requestType == 1) ticket = ctx.rooms.joinByInvitation(a, id).ticket;
                if (ticket) break;
            }
        }
        // No ticket is not an error: the log-in goes on with a null enterGameVo.
        return ticket ? LobbyRecords::enterGame(*ticket) : nullptr;
    }

    // The answer of a log-in that named an account: a new session (older ones of the account
    // answer -3 from now on), the carried sync records applied, the settings of this server.
    LobbyAnswer accept(LobbyCall& call, Account a, const std::string& deviceId, const AmfValue& records,
                       const AmfValue& params, const VerifiedIdentity* who = nullptr,
                       const std::string& entryCode = {}) {
        auto session = ctx.sessions.create(a.userId, deviceId);
        if (!session) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        billiard::LoginVo vo;
        std::vector<billiard::SyncDatasVoPtr> replies;
        if (!sync.apply(a, records, replies)) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        // Added after apply, so the local games follow the replies to the client's own records.
        replies.push_back(sync.localGames(a));
        vo.enterGameVo = roomOfLaunch(a, params, entryCode);
        // Saved after sync.apply, which works on this same copy of the account, so that changes
        // made there are stored too.
        if (!ctx.accounts.save(a)) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        // The call learns its session, user and device only once the account is saved; a log-in
        // that failed above leaves these fields as they were.
        call.newSessionId = *session;
        call.userId = a.userId;
        call.deviceId = deviceId;
        vo.userinfoVo = LobbyRecords::userInfo(a, ctx.now());
        vo.syncDatas = std::move(replies);
        vo.trickRoomInfoVo = trickSettings();
        vo.supportOnlineRooms = true;
        vo.useHttpsAll = true;
        vo.loginAwardBetween = int32_t(AwardDesk::DAILY_BETWEEN_MS);
        vo.serverNow = double(ctx.now());
        vo.roomConfigs = ctx.config.roomConfigsText();
        vo.otherConfigs = ctx.config.reviewSettings;
        // Guests come without an identity, so their answer leaves the Weibo fields at their
        // defaults.
        if (who) {
            vo.weiboUid = who->weiboUid;
            vo.weiboAccessToken = who->weiboAccessToken;
        }
        return LobbyAnswer::ok(LobbyRecords::write(vo));
    }

    // An unknown or expired credential: a log-in answer without a user, nothing applied.
    static LobbyAnswer refused() { return LobbyAnswer::ok(LobbyRecords::write(billiard::LoginVo{})); }

    // Two kinds of failure are kept apart: a bad device id or a storage problem is a FAULT, while
    // a credential that does not verify gets a normal answer without a user.
    LobbyAnswer social(LobbyCall& call, const SocialCredential& c, const std::string& deviceId,
                       const AmfValue& records, const AmfValue& params, const std::string& entryCode = {}) {
        if (deviceId.empty() || deviceId.size() > kMaxDeviceId) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        auto who = ctx.verifier.verify(c);
        // rfind from position 0 is a starts-with test: the verified user id must carry the prefix
        // of the network the call named, or an identity of one network could open an account of
        // another.
        if (!who || who->userId.rfind(CredentialVerifier::userIdPrefix(c.network), 0) != 0) {
            ctx.error(std::string("a ") + CredentialVerifier::networkName(c.network) + " log-in was refused");
            return refused();
        }
        // Must be asked before socialAccount, since afterwards the account exists for newcomers
        // too and accountJoined would not run for them.
        const bool isNew = !ctx.accounts.load(who->userId);
        auto a = ctx.accounts.socialAccount(*who, c.network);
        if (!a) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        if (isNew) ctx.awards.accountJoined(a->userId);
        return accept(call, *a, deviceId, records, params, &*who, entryCode);
    }

    LobbyAnswer guest(LobbyCall& call, const std::string& deviceId, const AmfValue& records,
                      const AmfValue& params) {
        if (deviceId.empty() || deviceId.size() > kMaxDeviceId) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        auto a = ctx.accounts.guestForDevice(deviceId);
        if (!a) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        return accept(call, *a, deviceId, records, params);
    }

    // mayReport is asked before anything is written, and the row takes its user id from the call,
    // not from the arguments. Success answers 1.
    LobbyAnswer report(const LobbyCall& call, const char* kind, const std::string& text,
                       const std::string& ver) {
        if (!ctx.mayReport(call)) return LobbyAnswer::fail(LobbyAnswer::FAULT);
        auto q = ctx.db.prepare(
            "INSERT INTO reports (user_id, kind, text, client_ver, at) VALUES (?1, ?2, ?3, ?4, ?5)");
        q.bind(1, call.userId).bind(2, kind).bind(3, text).bind(4, ver).bind(5, ctx.now());
        return q.run() ? LobbyAnswer::ok(1) : LobbyAnswer::fail(LobbyAnswer::FAULT);
    }
};

}  // namespace

void LoginCalls::registerAll(CallTable& t, LobbyContext& ctx, SyncApplier& sync) {
    auto login = std::make_shared<Login>(Login{ctx, sync});
    const auto open = CallTable::Access::Open;
    const std::string d = "loginRemoting";
    auto text = CallArgs::text;

    // Argument 0 is the device id, 3 the sync records and 4 the launch parameters; the others are
    // checked by the rules but not used.
    t.add(
        d, "didLogin1301",
        {{A::text(), A::textOrNull(), A::textOrNull(), A::listOrNull(), A::recordOrNull(kParams), A::flag()},
         open,
         [login, text](LobbyCall& c, Account*) {
             return login->guest(c, text(c.args[0]), c.args[3], c.args[4]);
         }});
    t.add(d, "mobileFacebookLogin1301",
          {{A::textOrNull(), A::text(), A::textOrNull(), A::textOrNull(), A::listOrNull(),
            A::recordOrNull(kParams), A::flag()},
           open,
           [login, text](LobbyCall& c, Account*) {
               // The credential may be null here, unlike in the other social log-ins; that is
               // answered as refused without asking the verifier.
               if (c.args[0].isNone()) return Login::refused();
               return login->social(c, {Net::Facebook, text(c.args[0]), {}, {}}, text(c.args[1]), c.args[4],
                                    c.args[5]);
           }});
    t.add(d, "weiboLoginByAccessToken1301",
          {{A::text(), A::text(), A::text(), A::textOrNull(), A::textOrNull(), A::listOrNull(),
            A::recordOrNull(kParams), A::flag()},
           open,
           [login, text](LobbyCall& c, Account*) {
               return login->social(c, {Net::Weibo, text(c.args[0]), text(c.args[1]), {}}, text(c.args[2]),
                                    c.args[5], c.args[6]);
           }});
    // The code fills the last credential field and leaves the two token fields empty, the reverse
    // of weiboLoginByAccessToken1301.
    t.add(
        d, "weiboLoginByCode1301",
        {{A::text(), A::text(), A::textOrNull(), A::textOrNull(), A::listOrNull(), A::recordOrNull(kParams)},
         open,
         [login, text](LobbyCall& c, Account*) {
             return login->social(c, {Net::Weibo, {}, {}, text(c.args[0])}, text(c.args[1]), c.args[4],
                                  c.args[5]);
         }});
    t.add(d, "qqMobileLogin1501",
          {{A::text(), A::text(), A::text(), A::textOrNull(), A::textOrNull(), A::listOrNull(),
            A::recordOrNull(kParams), A::flag()},
           open,
           [login, text](LobbyCall& c, Account*) {
               // The first two arguments change places: the second one fills the field that takes
               // argument 0 in the Facebook and Weibo token log-ins.
               return login->social(c, {Net::QQ, text(c.args[1]), text(c.args[0]), {}}, text(c.args[2]),
                                    c.args[5], c.args[6]);
           }});
    t.add(d, "facebookCanvasLogin1301",
          {{A::text(), A::listOrNull(), A::textOrNull(), A::text(), A::textOrNull(), A::textOrNull(),
            A::textOrNull(), A::textOrNull(), A::textOrNull(), A::flag()},
           open,
           [login, text](LobbyCall& c, Account*) {
               // The canvas call carries no sync records or launch parameters, so empty values
               // stand in for them. Its room comes from argument 2, the entry code, and its device
               // id from argument 3.
               return login->social(c, {Net::Facebook, text(c.args[0]), {}, {}}, text(c.args[3]), AmfValue(),
                                    AmfValue(), text(c.args[2]));
           }});
    t.add(d, "qqCanvasLogin1501",
          {{A::text(), A::text(), A::textOrNull(), A::textOrNull(), A::text(), A::textOrNull(),
            A::textOrNull(), A::flag()},
           open,
           [login, text](LobbyCall& c, Account*) {
               // The same swap as in qqMobileLogin1501; the device id is argument 4, and no
               // records, parameters or entry code are passed on.
               return login->social(c, {Net::QQ, text(c.args[1]), text(c.args[0]), {}}, text(c.args[4]),
                                    AmfValue(), AmfValue());
           }});
    t.add(d, "fbUserLogout",
          {{A::text(), A::textOrNull(), A::textOrNull()}, open, [login, text](LobbyCall& c, Account*) {
               // The social session that logs out ends; the device goes on as its guest.
               if (!c.sessionId.empty()) login->ctx.sessions.end(c.sessionId);
               // Cleared before the guest log-in, so that if it fails the call no longer names the
               // user who logged out; on success accept fills both again.
               c.userId.clear();
               c.deviceId.clear();
               return login->guest(c, text(c.args[0]), AmfValue(), AmfValue());
           }});
    t.add(d, "postErr",
          {{A::textOrNull(), A::textOrNull(), A::textOrNull(), A::integer(), A::integer(), A::integer(),
            A::textOrNull()},
           open,
           [login, text](LobbyCall& c, Account*) {
               // Only the text (argument 0) and the client version (argument 2) are stored.
               return login->report(c, "error", text(c.args[0]), text(c.args[2]));
           }});
    t.add(d, "postAns1",
          {std::vector<ArgRule>{A::textOrNull(), A::textOrNull(), A::integer(), A::integer(), A::integer(),
                                A::textOrNull(), A::textOrNull(), A::textOrNull(), A::textOrNull(),
                                A::textOrNull(), A::textOrNull(), A::textOrNull(), A::textOrNull(),
                                A::textOrNull(), A::textOrNull(), A::textOrNull()},
           open, [login, text](LobbyCall& c, Account*) {
               // Joins the arguments in order with commas, numbers in decimal: "a", "b", 3 starts
               // the profile as "a,b,3". Commas inside a text are not escaped. Argument 1 is also
               // stored separately as the client version.
               std::string profile;
               for (size_t i = 0; i < c.args.size(); ++i) {
                   if (i) profile += ",";
                   profile += c.args[i].type() == AmfValue::Type::String
                                  ? text(c.args[i])
                                  : std::to_string(CallArgs::integer(c.args[i]));
               }
               return login->report(c, "device profile", profile, text(c.args[1]));
           }});
    t.add(d, "postAns2", {{A::textOrNull(), A::textOrNull()}, open, [login, text](LobbyCall& c, Account*) {
                              // Both texts share one column, so "30" and "60" become "30:60"; this
                              // call has no version to store.
                              return login->report(c, "performance", text(c.args[0]) + ":" + text(c.args[1]),
                                                   "");
                          }});
}

}  // namespace server
