/*
 * Binds remote method names to handlers that work on the logged-in player's account. A call
 * reaches its handler through the table with its arguments; the handler asks the award desk,
 * verifier or account store and returns a success envelope. Handlers that change the account do
 * not write it themselves but set saveAccount on the call. Both award methods build their answer
 * through one helper, so a preview and a collection have the same shape.
 */
#include "server/lobby/LobbyCalls.h"

#include "billiard/model/data/server/AwardVo.h"
#include "server/lobby/LobbyRecords.h"

namespace server {

namespace {

using A = ArgRule;

// The daily and invite parts stay null unless asked for, while the trick text and user info are
// filled in regardless. Balances are copied from the account as it stands, so a caller that grants
// something must do so before calling this.
std::shared_ptr<billiard::AwardVo> awardsOf(LobbyContext& ctx, const Account& a, bool daily, bool invite,
                                            const std::string& trick, int32_t inviteCount) {
    auto vo = std::make_shared<billiard::AwardVo>();
    if (daily) {
        vo->dailyAwardVo = std::make_shared<billiard::DailyAwardVo>();
        vo->dailyAwardVo->userId = a.userId;
        vo->dailyAwardVo->awardCoin = AwardDesk::DAILY_COINS;
        vo->dailyAwardVo->newCoin = a.coin;
        vo->dailyAwardVo->betweenTime = ctx.awards.dailySecondsLeft(a);
    }
    if (invite) {
        vo->inviteAwardVo = std::make_shared<billiard::InviteAwardVo>();
        vo->inviteAwardVo->awardCount = inviteCount;
        vo->inviteAwardVo->awardDiamonds = ctx.config.invitePersonDiamonds;
        vo->inviteAwardVo->newDiamonds = a.diamond;
    }
    vo->trickAwardStr = trick;
    vo->userinfoVo = LobbyRecords::userInfo(a, ctx.now());
    return vo;
}

}  // namespace

// The handlers keep a pointer to ctx, so the context must outlive the table. They use the account
// without a null check and rely on LoggedIn access to provide one.
void LobbyCalls::registerAll(CallTable& t, LobbyContext& ctx) {
    const std::string d = "lobbyRemoting";
    LobbyContext* c = &ctx;
    t.add(d, "getSelfCoin",
          {{}, CallTable::Access::LoggedIn, [](LobbyCall&, Account* a) { return LobbyAnswer::ok(a->coin); }});
    t.add(d, "startInviteUsers",
          {{A::textOrNull(), A::text(), A::list()},
           CallTable::Access::LoggedIn,
           [c](LobbyCall& call, Account* a) {
               c->awards.recordInvites(a->userId, CallArgs::text(call.args[1]),
                                       CallArgs::texts(call.args[2]));
               return LobbyAnswer::ok({});
           }});
    // Reads the pending awards without collecting them, so saveAccount stays unset. The invite
    // part is present even when the count is 0.
    t.add(d, "checkAwards", {{A::flag()}, CallTable::Access::LoggedIn, [c](LobbyCall& call, Account* a) {
                                 const bool daily = CallArgs::flag(call.args[0]);
                                 return LobbyAnswer::ok(LobbyRecords::write(
                                     awardsOf(*c, *a, daily, true, c->awards.pendingTrickAwards(a->userId),
                                              c->awards.pendingInvites(a->userId))));
                             }});
    t.add(d, "getAwards",
          {{A::flag(), A::flag(), A::flag()}, CallTable::Access::LoggedIn, [c](LobbyCall& call, Account* a) {
               // Collecting comes before awardsOf, so the balances in the answer are those after
               // the awards.
               auto got = c->awards.collect(*a, CallArgs::flag(call.args[0]), CallArgs::flag(call.args[1]),
                                            CallArgs::flag(call.args[2]));
               call.saveAccount = true;
               return LobbyAnswer::ok(LobbyRecords::write(
                   awardsOf(*c, *a, got.daily, got.invites > 0, got.trickAwards, got.invites)));
           }});
    t.add(d, "updateWeiboUserInfo",
          {{A::text(), A::text()}, CallTable::Access::LoggedIn, [c](LobbyCall& call, Account* a) {
               SocialCredential cred{SocialCredential::Network::Weibo,
                                     CallArgs::text(call.args[0]),
                                     CallArgs::text(call.args[1]),
                                     {}};
               // Only the account the credential belongs to takes its profile.
               if (auto who = c->verifier.verify(cred); who && who->userId == a->userId) {
                   a->username = who->username;
                   a->imgUrl = who->imgUrl;
                   call.saveAccount = true;
               }
               // The answer is the same empty success whether or not the profile was taken.
               return LobbyAnswer::ok({});
           }});

    // Answers the list of the player's role names, not a yes or no.
    t.add("adminRemoting", "isAdminUser",
          {{}, CallTable::Access::LoggedIn, [c](LobbyCall&, Account* a) {
               return LobbyAnswer::ok(LobbyRecords::texts(c->accounts.roles(a->userId)));
           }});
}

}  // namespace server
