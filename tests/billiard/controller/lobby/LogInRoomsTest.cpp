/*
 * Checks what a log-in answer does to the rooms: it corrects the room settings, switches online
 * support and may lead straight into a friend room or an unfinished match. Each test edits a copy
 * of the current player's data, sends it as a log-in success and reads the catalogue, the recorded
 * notes and the connection. Further tests cover the conversion of lobby server records and the
 * offer to upgrade for a room kind no longer supported.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "billiard/controller/login/LoginVoSuccessCommand.h"
#include "billiard/model/data/server/LoginVo.h"
#include "common/utils/StringUtils.h"

using namespace billiard;
using billiard::testing::LobbyFixture;

namespace {

class LogInRooms : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        facade().registerCommand(F::LOGIN_VO_SUCCESS, [] {
            return std::unique_ptr<platform::mvc::Command>(std::make_unique<LoginVoSuccessCommand>());
        });
    }
    std::shared_ptr<LoginVo> answer() {
        auto vo = std::make_shared<LoginVo>();
        // A copy of the live player, so a test can edit the answer without touching the player
        // before the log-in is applied.
        vo->userinfoVo = std::make_shared<UserInfoVo>(*player->self());
        return vo;
    }
    void apply(const std::shared_ptr<LoginVo>& vo) { send(F::LOGIN_VO_SUCCESS, vo); }
};

}  // namespace

TEST_F(LogInRooms, AppliesTheCorrectionTheTrickInformationAndTheOnlineFlag) {
    auto vo = answer();
    // Entries are split by # and begin with a room type. The last one begins with 0 and reaches
    // 200101, which has no entry of its own: its third field, 7, becomes that room's targetLength.
    vo->roomConfigs = "100203,9,9,2,2#100101,8,8,1,1#0,6,7,5,5";
    TrickRoomInfoVo trick;
    // A pair of type and price: type 1 then costs 100.
    trick.reviewPriceConfig = "1,100";
    trick.supportTrickVer = false;
    vo->trickRoomInfoVo = std::make_shared<TrickRoomInfoVo>(trick);
    vo->supportOnlineRooms = false;
    apply(vo);
    EXPECT_EQ(room("100203")->guideLength, 9);
    EXPECT_EQ(room("100101")->maxSpin, 1);
    EXPECT_EQ(room("200101")->targetLength, 7);
    EXPECT_EQ(rooms->getReviewPriceByType(1), 100);
    EXPECT_FALSE(rooms->isSupportTrickshotRoom());
    EXPECT_FALSE(rooms->isSupportOnlineRoom());
    EXPECT_EQ(countOf(F::LOGIN_SUCCESS), 1u);

    // A next log-in without trick information keeps what it had.
    auto next = answer();
    // No trick information is set on this answer, so the price of 100 checked below can only come
    // from the first log-in.
    next->supportOnlineRooms = true;
    apply(next);
    EXPECT_TRUE(rooms->isSupportOnlineRoom());
    EXPECT_EQ(rooms->getReviewPriceByType(1), 100);
}

TEST_F(LogInRooms, FriendRoomToJoinOrUnfinishedMatch) {
    auto vo = answer();
    vo->enterGameVo = LobbyAnswers::serverEnterGameVo(roomAnswer("10.0.0.8", "123456"));
    // These three fields mark an unfinished match. They are set beside a friend room here to show
    // which one wins, and fullname is the value that later comes back as the body of the re-entry
    // note.
    vo->userinfoVo->dest = "d";
    vo->userinfoVo->messageEp = "m";
    vo->userinfoVo->fullname = "1002030001";
    apply(vo);
    EXPECT_EQ(countOf(F::START_GAME_JOIN_VS_FRIEND_ROOM), 1u) << "the friend room goes first";
    EXPECT_EQ(countOf(F::RE_ENTER_ONLINE_ROOM), 0u);
    ASSERT_EQ(socket->connects.size(), 1u);
    EXPECT_EQ(socket->connects[0]->serverAddr, "10.0.0.8");

    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    // Leaving the friend room sends notes too; they are cleared so that the counts below belong to
    // the second log-in.
    recorder->clear();
    auto unfinished = answer();
    unfinished->userinfoVo->dest = "d";
    unfinished->userinfoVo->messageEp = "m";
    unfinished->userinfoVo->fullname = "1002030001";
    apply(unfinished);
    ASSERT_EQ(countOf(F::RE_ENTER_ONLINE_ROOM), 1u);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::RE_ENTER_ONLINE_ROOM), "1002030001");
    EXPECT_EQ(ReEnterOnlineRoomCommand::reason().reEnterExistType, "1");
    EXPECT_TRUE(dialogShown("StartGameDialogMediator")) << "a log-in re-entry shows the waiting dialog";
    // The clock has not been advanced, so the call to the server goes out with the log-in itself.
    EXPECT_EQ(callsOf("returnRoom1102").size(), 1u);
}

// The lobby server's records are taken by their alias only.
TEST(LobbyAnswersTest, RecordsByAliasOnly) {
    ServerEnterGameVo vo;
    vo.serverAddr = "h";
    vo.serverPort = 5;
    vo.token = "t";
    // Not a six-digit entry code, yet the conversion has to carry the text through unchanged.
    vo.entryCode = "3,20";
    auto back = LobbyAnswers::serverEnterGameVo(LobbyAnswers::toAmf(vo));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->serverAddr, "h");
    EXPECT_EQ(back->serverPort, 5);
    EXPECT_EQ(back->token, "t");
    EXPECT_EQ(back->entryCode, "3,20");
    // One object carries another record's alias and one has no alias; both must be refused, like
    // the plain values in the list.
    auto other = platform::makeAmfObject("zdv.billards.vo.StartGameVo");
    auto untyped = platform::makeAmfObject();
    for (RemoteValue v : {RemoteValue(), RemoteValue(1), RemoteValue(std::string("h")), RemoteValue(other),
                          RemoteValue(untyped)})
        EXPECT_FALSE(LobbyAnswers::serverEnterGameVo(v)) << remoteValueText(v);
    // The reverse check: a room record is not accepted as trick room information.
    EXPECT_FALSE(LobbyAnswers::trickRoomInfoVo(LobbyAnswers::toAmf(vo)));
    for (const char* code : {"123456", "000000"}) EXPECT_TRUE(LobbyAnswers::isEntryCode(code));
    // The last text has six characters, so it is refused for the space and not for its length.
    for (const char* code : {"", "12345", "1234567", "12345a", " 12345"})
        EXPECT_FALSE(LobbyAnswers::isEntryCode(code));
}

// A client the server no longer serves in a room kind is offered the upgrade; its button opens
// this edition's store page, and either button closes the message.
TEST_F(LogInRooms, UnsupportedRoomKindOffersTheUpgrade) {
    rooms->setIsSupportOnlineRooms(false);
    // The query has a side effect: with these arguments a refusal opens the message box, while the
    // swapped ones further down give a short notice with the same text.
    EXPECT_FALSE(rooms->isSupportOnlineRoom(true, false));
    auto msg = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(msg && msg->isShow());
    const std::string text = common::StringUtils::replaceFirst(S::tipsNeedUpgrade(), "{val}", S::roomTab2());
    EXPECT_EQ(msg->shownText(), text);
    EXPECT_EQ(msg->view()->okBt()->label(), S::btUpgrade());
    EXPECT_EQ(msg->view()->exit1Bt()->label(), S::btClose());
    msg->view()->okBt()->trigger();
    ASSERT_TRUE(recorder->lastBody<std::string>(F::OPEN_TO_LOCATION));
    EXPECT_EQ(*recorder->lastBody<std::string>(F::OPEN_TO_LOCATION), config->upgradeGooglePlay());
    EXPECT_FALSE(msg->isShow());
    // Emptied so that the notice checked below comes from the second query.
    recorder->clear();
    EXPECT_FALSE(rooms->isSupportOnlineRoom(false, true));
    ASSERT_TRUE(lastTips());
    EXPECT_EQ(lastTips()->tipsTxt, text);
}
