#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <set>

using namespace assets_test;

namespace {

// The getters in position order; every language file keeps this order.
const char* const kGetters[509] = {
"gameName", "gameover1", "gameover2", "gameover3", "gameover4", "foul1",
"foul2", "foul4", "foul32", "foul128", "foul256", "dailyAwardTitle",
"dailyAwardCollect", "dailyAwardNextTxt", "dailyAwardNowTxt", "inviteBtTips", "inviteMessage", "inviteTitle",
"inviteAward", "inviteSuccessPerson", "inviteSuccessCoin", "onlineUsers", "startGameWait", "gameOverTitile",
"missSession", "duplLogin", "roundEndFoulTxt", "roundEndChangeTxt", "roundEndContinute", "roundEndStart",
"tipsFoul", "tipsInviteBt", "tipsCollectInviteBt", "tipsFullScreen", "tipsMute", "tipsHelp",
"tipsFeedBack", "tipsChangeCtl", "tipsComingSoon", "loadFailTips", "feedbackTitle", "feedbackNotTypeTips",
"feedbackNotTxtTips", "singlePlayerName", "loginSuccess", "computerName", "btReplay", "btQuit",
"btOk", "btClose", "btCollectAward", "btInvite", "btPlay", "btCollectNow",
"btSend", "btReturn", "btLogin", "btYes", "btNo", "btRelogin",
"btLogout", "btUpgrade", "dialogLoginTitle", "dialogLoginInfo", "dialogInfoTitle", "dialogStartGameTitle",
"topTipNotCoin", "sysInfoLoginSuccess", "awawrdTips", "sysInfoLoginOut", "topTipsNeedLogin", "topTipsNotLocalCoin",
"missSessionMobile", "duplLoginMobile", "topTipsErrMove", "tipsVerToLow", "lobbyLocalGame", "gameOverNotLocalCoin",
"connectFacebookError", "needLoginToFacebook", "needFacebookAuth", "btAuth", "roomTab1", "roomTab2",
"localRoomRecordInfo", "firstShowHelp", "btHelp", "btSkip", "taskDetail1", "taskDetail2",
"taskDetail3", "taskDetail4", "taskDetail5", "taskDetail6", "taskDetail7", "taskDetail8",
"taskDetail9", "taskDetail10", "taskDetail11", "dialogTitleTask", "taskInfoTxt", "taskInfoAward",
"taskValNone", "taskCompleteInfo", "taskCompleteValComplete", "topTIpsCurrTask", "topTIpsCurrDailyTask", "taskTypeNameNormal",
"taskTypeNameDaily", "tipsTaskList", "taskFinishTips", "taskNext", "taskGoldenCoin", "btLater",
"taskGotAwardTopTips", "btIOS", "btAndroid", "topTipsCurrTask", "topTipsCurrDailyTask", "loginTipsInvite",
"loginTipsTask", "rateTitle", "rateTips", "btRate", "btNaver", "roomInfoWin",
"roomInfoLost", "adsNotFlurryAwardAds", "adsGotFlurrySilverAward", "btBuy", "buyConfirmInfo", "shopDiamond",
"shopGCoin", "shopSCoin", "shopGAimTool", "shopSAimTool", "shopBAimTool", "shopNotEnough",
"tipsBuyed", "dialogTitleShop", "btEarn", "tipsShopInternet", "tipsShopNeedLogin", "adsGotFlurryDiamondAward",
"useSightTableTips", "btTipsShop", "btContinue", "btBack", "dialogLoginUFT", "dialogLoginUFD",
"dialogLoginUGT", "dialogLoginUGD", "chkDAMA", "dialogCLoginTitle", "tipsOnline", "tipslogout",
"dialogTitleUserFacebook", "tipsMerge", "tipsMerging", "restoreSilverCoin", "tipsUseSight", "tipsTapjoy",
"chkFeedbackIS", "tipsTapjoyAndroid", "localRoomTitles", "highScoerTxt", "tm_m", "tm_s",
"tm_c", "tm_t", "timeModeRule1", "timeModeRule2", "timeModeStartTitle", "timeModeStartRulesTitle",
"timeModeStartPlayBt", "highTimeTxt", "tm_PlayTime", "tm_Shots", "tm_InPocketBalls", "tm_maxCombo",
"tm_accuracy", "tm_newHighScore", "breakTips1", "breakTips2", "vsFriendPlayer1", "vsFriendPlayer2",
"pauseBt", "resumeBt", "btShare", "feedName1", "feedDescription1", "feedCaption1",
"needFacebookAtShare", "tipsAddDiamondsByPostFeed", "tipsYouGot", "multipleRule", "multipleAddRule", "m_b",
"m_c", "m_o", "m_f", "m_t", "feedName2", "feedDescription2",
"feedCaption2", "feedName3", "feedDescription3", "feedCaption3", "unlimitInfo", "fbLoginTips",
"fbLoginBt", "fbGuestBt", "topTipNotCoinMultiple", "loginAwardTips", "serverFailTips", "gotDiamonds",
"gotDiamondsByOfferWall", "gotoFacebook", "goNow", "vfCDTitle", "vfJoinTxt", "vfJoinTipsTxt",
"vfCreateTxt", "vfPlayNowTxt", "vfBtCreate", "vfBtJoin", "vfBtPlayNow", "vfEntryCodeTxt",
"vfJoinFailTips", "vfCreateFailTips", "vfCreateTimesOutTips", "vfCreaterQuit", "outOfDiamonds", "inviteGameMessage",
"inviteGameTitle", "joinGaemNeedFinishGame", "invitePlayGameTips", "topTipsClipBoardOK", "androidShareTitleChalleng", "taskDetail12",
"topTipsSendInviteNeedFacebook", "sysWaitSync", "sysWaitEnterUnfinishOnlineGame", "fbDialType", "fbDialInfo", "fbDialBug",
"fbDialSuggest", "fbDialQuestion", "userTypeFacebook", "userTypeWeibo", "userTypeGuest", "btUseWeibo",
"trickStartEditTitle", "trickTypeTitle", "trickTypeOneBall", "trickTypeAllBalls", "trickTypeRedBalls", "trickLimitShots",
"trickTitle", "btAddBall", "btRemoveBall", "btTest", "btSave", "trickTarget",
"acountExpire", "roomTab3", "roomTitleVF", "roomTrickTitles", "trickTotal", "trickFinish",
"trickPublish", "trickFavor", "dialogTitleMyTrick", "triceMyTabSaved", "triceMyTabPublished", "trickListNoItems",
"trickAddBallType", "trickAddBallLeft", "btAdd", "btReedit", "trickLeftShots", "btRty",
"tipsNeedUpgrade", "sysInfoCreateTrick", "sysInfoSaveTrick", "btSaveQuit", "dialogTitlePublishTrick", "btPublish",
"dialogTitleTrickPlay", "trickCreator", "trickChallenge", "trickFinish2", "topTipsTrickPublishNeedInternet", "topTipsTrickPublishSuccess",
"sysInfoUnfinishTrickInEdit", "sysInfoUnfinishTrick", "sysInfoFinishTrickWithRate", "sysInfoFinishTrick", "topTipsComingSoon", "trickTitleOneBall",
"trickTitleAllBalls", "trickTitleAllRedBalls", "txtBeta", "shareTrickMe", "shareTrickFinish", "shareTrickUnfinish",
"feedName4", "feedDescription4", "txtLockGuideBall", "toptipsWrongTrickId", "awardAwards", "toptipsGotAwards",
"trickFinishTips0", "trickFinishTips3", "trickFinishTipsEach", "trickReviewPriceTips", "btWatchReview", "trickWatchReviewTips",
"sysinfoWait", "btWatch", "sysInfoReviewFinish", "txtInviteAward", "txtTrickshotAward", "toptipsNeedWeiboClient",
"prePublishRule", "prePublishAwardRule", "prePublishTitle", "btReviewedBt", "topTipsCannotInterrupt", "localLimitLeftTips",
"localLimitNotTips", "topTipsReEnterOnlineTimeOut", "tipsPcOnlyOneClient", "topTipsChkAwdNeedInternet", "rankDlgTitle", "rankName101",
"rankName102", "rankName104", "rankName106", "rankName107", "rankNotRanked", "rankAllTime",
"rankWeek", "rankMonth", "rankMyResult", "rankOnlyFriends", "topTipsOnlyFriendsFacebook", "rankName108",
"btShowTable", "dialogTitleTaskFinish", "shareTxtRank", "rankUnitWin", "rankUnitScore", "sysInfoGiveUpGame",
"sysInfoGiveUpMutltiGame", "buyDiamodTips", "dialogTitlePlayerInfo", "loginBy", "wlCount", "winRatio",
"winCoins", "lostCoins", "dialogTitleMyInfo", "btMerge", "tipMergeSuccess", "tipMergeFail",
"tipMergeLimit", "topTipsNotFriendsPlay", "tsOptionTitleGb", "tsGbOptionFree", "tsGbOptionLock", "tsGbOptionLockKitchen",
"tsOptionOnlyTarget", "tsOptionOrder", "btOption", "dialogTitletsOptionTitle", "tsOptionShotOrder", "tsGomeOver11",
"tsGomeOver12", "tsGomeOver13", "tsGomeOver14", "tsGomeOver15", "tsGomeOver16", "tsRankName0",
"tsRankName1", "tsRankName2", "tsRankName3", "extraRules", "tsRankName99", "tsGomeOver17",
"tsGomeOver18", "tsShotBallRule", "tsShotBallRuleOptionAny", "tsShotBallRuleOptionYellow", "triceMyTabPlayed", "tsUnfinish",
"chatTxt1", "chatTxt2", "chatTxt3", "chatTxt4", "chatTxt5", "chatTxt6",
"chatTxt7", "chatTxt8", "chatTxt9", "chatTxt10", "chatTxt11", "chatTxt12",
"gameOverPlayAgain", "gameOverLeft", "cuePow", "cueSpin", "cueAim", "cueCharge",
"cueFix", "cueAutoFix", "choiceBt", "choiceTips", "buyedTips", "shopCue",
"buyTypeBuy", "buyTypeFix", "cueChoiceDialogTips", "sysDialogTipsOnlyOne", "dialogWeiboLoginInfo", "connectWeiboError",
"userTypeQQ", "sysTipsLoginWaiting", "exps", "max", "lvlLowTips", "heartLowTips",
"lvlUpAward", "feedName5", "feedDescription5", "feedCaption5", "levelPrefix", "heartName",
"btDel", "delTrickInfo", "btCancel", "btReWatch", "sysInfoPubishTrickFinish", "trickEntry",
"dialogTitlePublishFinish", "btCopy", "trickRate", "strNew", "topTipsNewInGameTrick", "trickFromOrigion",
"trickFromGame", "toptipsNotSpin", "trickPriceInfo", "topTipsDuplInGameTrick", "btDupl", "sysInfoDuplicating",
"sysInfoDuplicatedSuccess", "sysInfoDuplicatedFail", "sysInfoUseCurrHitVos", "topTipsResetFirst8Ball", "sysInfoGameOverWait", "btWait",
"btEnd", "taskDetail13", "taskDetail14", "taskDetail15", "levelUpAndUpRoom", "dialogTitleChat",
"aimTxt", "dialogTitleMyReview", "strRecored", "strShared", "tipsReviewKeep", "tipsReviewAward",
"strVs", "strTotalShots", "strWatched", "strIWin", "strILost", "strCombo1",
"strCombo2", "strOneShot1", "strOneShot2", "strIGot", "strOppoGot", "dialogTitleReviewClips",
"strWholeGame", "tabTipsStartReview", "strNotShot", "strPlayer", "btReviewReplay", "btGoto",
"btToLobby", "strReviewUrlInfo", "feedName6", "feedDescription6", "feedCaption6", "strReviewUrlTips",
"topTipsCopyReviewUrl", "strGot", "btWatchOrigion", "btCopyUrl", "sysInfoExitWatchReview", "strWatchReviewTips",
"btWatchReviewFull", "btMyReviews", "dialogTitleReviewOver", "strSomeone", "topTipsExistCurrentGame", };

// Marks each text carries; "*" marks are replaced at every occurrence, the others only at the
// first, so those must appear exactly once. Every text not listed carries no mark at all.
struct Marks {
    size_t position;
    const char* getter;
    const char* marks;
};
const Marks kMarks[] = {
    {18, "inviteAward", "val*"},
    {69, "sysInfoLoginOut", "val*"},
    {71, "topTipsNotLocalCoin", "val"},
    {88, "taskDetail1", "val*"},
    {89, "taskDetail2", "val*"},
    {90, "taskDetail3", "val*"},
    {91, "taskDetail4", "val*"},
    {92, "taskDetail5", "val*"},
    {93, "taskDetail6", "val*"},
    {94, "taskDetail7", "val*"},
    {95, "taskDetail8", "val*"},
    {96, "taskDetail9", "val*"},
    {97, "taskDetail10", "val*"},
    {98, "taskDetail11", "val*"},
    {130, "buyConfirmInfo", "val* val2* val3*"},
    {137, "shopNotEnough", "val*"},
    {138, "tipsBuyed", "val* val2* val3*"},
    {143, "adsGotFlurryDiamondAward", "val*"},
    {144, "useSightTableTips", "val*"},
    {154, "tipsOnline", "val"},
    {157, "tipsMerge", "val"},
    {170, "timeModeRule1", "br* val1* val2* val3* val4*"},
    {171, "timeModeRule2", "br* val5* val6* val7* val8* val9* val10* val11*"},
    {189, "feedName1", "val1* val2*"},
    {190, "feedDescription1", "val1* val2*"},
    {195, "multipleRule", "br*"},
    {196, "multipleAddRule", "br* val1 val2 val3 val4 val5 val6 val7 val8 val9 val10 val11 val12* val13*"},
    {202, "feedName2", "val1*"},
    {205, "feedName3", "val1*"},
    {206, "feedDescription3", "val1* val2*"},
    {212, "topTipNotCoinMultiple", "val*"},
    {215, "gotDiamonds", "val*"},
    {216, "gotDiamondsByOfferWall", "val*"},
    {230, "vfCreateTimesOutTips", "val1* val2*"},
    {236, "invitePlayGameTips", "val1* val2*"},
    {239, "taskDetail12", "val*"},
    {264, "acountExpire", "val"},
    {282, "tipsNeedUpgrade", "val"},
    {294, "sysInfoUnfinishTrickInEdit", "val"},
    {295, "sysInfoUnfinishTrick", "val"},
    {299, "trickTitleOneBall", "val1"},
    {300, "trickTitleAllBalls", "val1 val2"},
    {301, "trickTitleAllRedBalls", "val1 val2"},
    {303, "shareTrickMe", "val"},
    {304, "shareTrickFinish", "val"},
    {305, "shareTrickUnfinish", "val"},
    {313, "trickFinishTips3", "val1 val2"},
    {314, "trickFinishTipsEach", "val0 val1 val2 val3"},
    {317, "trickWatchReviewTips", "val"},
    {320, "sysInfoReviewFinish", "val"},
    {324, "prePublishRule", "val1 val2 val3 n*"},
    {325, "prePublishAwardRule", "val1 val2"},
    {329, "localLimitLeftTips", "val"},
    {350, "shareTxtRank", "val1 val2 val3 val4 val5"},
    {354, "sysInfoGiveUpMutltiGame", "val"},
    {357, "loginBy", "val"},
    {366, "tipMergeLimit", "val"},
    {431, "heartLowTips", "val*"},
    {432, "lvlUpAward", "val1 val2 val3"},
    {434, "feedDescription5", "val*"},
    {442, "sysInfoPubishTrickFinish", "val1 val2 val3 val4"},
    {463, "taskDetail13", "val*"},
    {464, "taskDetail14", "val*"},
    {465, "taskDetail15", "val*"},
    {472, "tipsReviewKeep", "val1"},
    {473, "tipsReviewAward", "val1 val2 val3 val4"},
    {479, "strCombo1", "val1 val2 val3"},
    {480, "strCombo2", "val1 val2 val3"},
    {481, "strOneShot1", "val1 val2 val3"},
    {482, "strOneShot2", "val1 val2 val3"},
    {495, "feedDescription6", "val1"},
};

class LangXml : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        load(file_, xmlDir() + GetParam());
        ASSERT_TRUE(file_.result) << file_.result.description();
        for (const auto& s : file_.doc.select_nodes("/lang/strings/string")) strings_.push_back(s.node());
    }
    std::string val(size_t k) const { return strings_.at(k).attribute("val").as_string(); }
    LoadedXml file_;
    std::vector<pugi::xml_node> strings_;
};

// Problems with the marks of one file, empty when every text carries exactly what its reader fills.
std::vector<std::string> markProblems(const std::vector<pugi::xml_node>& strings) {
    std::vector<std::string> problems;
    std::map<size_t, const Marks*> listed;
    for (const auto& m : kMarks) listed[m.position] = &m;
    for (size_t k = 0; k < strings.size() && k < 509; ++k) {
        auto got = marksOf(strings[k].attribute("val").as_string());
        std::map<std::string, bool> want;  // mark -> replaced everywhere
        if (auto it = listed.find(k); it != listed.end())
            for (auto w : split(it->second->marks, ' ')) {
                bool all = !w.empty() && w.back() == '*';
                if (all) w.pop_back();
                want[w] = all;
            }
        for (const auto& [mark, all] : want) {
            auto g = got.find(mark);
            if (g == got.end())
                problems.push_back(std::string(kGetters[k]) + " lacks {" + mark + "}");
            else if (!all && g->second != 1)
                problems.push_back(std::string(kGetters[k]) + " repeats {" + mark + "}, only the first is filled");
        }
        for (const auto& [mark, count] : got)
            if (!want.count(mark)) problems.push_back(std::string(kGetters[k]) + " carries {" + mark + "}");
    }
    return problems;
}

}  // namespace

TEST_P(LangXml, HasTheRootAndVersion) {
    auto root = file_.doc.document_element();
    EXPECT_STREQ(root.name(), "lang");
    EXPECT_STREQ(root.attribute("version").as_string(), "150411");
}

TEST_P(LangXml, HoldsAllPositionsInGetterOrderNoneEmpty) {
    ASSERT_EQ(strings_.size(), 509u);
    for (size_t k = 0; k < strings_.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(strings_[k].attribute("var").as_string(), kGetters[k]);
        ASSERT_TRUE(strings_[k].attribute("val")) << "an element without val reads as empty";
        EXPECT_FALSE(val(k).empty()) << kGetters[k];
    }
}

TEST_P(LangXml, EachTextCarriesTheMarksItsReaderFills) {
    ASSERT_EQ(strings_.size(), 509u);
    for (const auto& m : kMarks) EXPECT_STREQ(kGetters[m.position], m.getter) << "table out of step";
    for (const auto& p : markProblems(strings_)) ADD_FAILURE() << p;
}

TEST_P(LangXml, RoomTitleListsHaveOneTitlePerRoom) {
    LoadedXml config;
    load(config, xmlDir() + "config.xml");
    ASSERT_TRUE(config.result);
    // Titles are taken by position from these comma lists; a shorter list leaves rooms untitled.
    EXPECT_EQ(split(val(164), ',').size(), config.doc.select_nodes("/config/localRooms/room").size());
    EXPECT_EQ(split(val(267), ',').size(), config.doc.select_nodes("/config/trickShotRooms/room").size());
    for (size_t k : {164u, 267u})
        for (const auto& t : split(val(k), ',')) EXPECT_FALSE(t.empty()) << kGetters[k];
}

TEST_P(LangXml, HelpTextsArePresent) {
    for (const char* h : {"fouls", "oper", "howToWin"}) {
        auto n = file_.doc.select_node((std::string("/lang/helps/") + h).c_str()).node();
        ASSERT_TRUE(n) << h;
        EXPECT_GT(std::string(n.text().as_string()).size(), 40u) << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LangXml, ::testing::Values("lang_en.xml", "lang_zh-CN.xml"),
                         [](const auto& info) {
                             return std::string(info.param) == "lang_en.xml" ? std::string("en") : std::string("zhCN");
                         });

// The texts the game was designed with are kept as given.
TEST(LangTexts, GivenTextsAreKept) {
    LoadedXml en, zh;
    load(en, xmlDir() + "lang_en.xml");
    load(zh, xmlDir() + "lang_zh-CN.xml");
    auto text = [](LoadedXml& f, size_t k) {
        return std::string(f.doc.select_nodes("/lang/strings/string")[k].node().attribute("val").as_string());
    };
    struct Row {
        size_t position;
        const char* en;
        const char* zh;  // nullptr: the English text
    };
    const Row rows[] = {
        {0, "Orvanta", "Orvanta"},
        {3, "The opposing player commits any foul when pockets the 8 ball. ", nullptr},
        {9,
         "No ball comes into contact with a cushion or is pocketed, after legal cue ball contact with the (first) "
         "object ball (or 8 ball, if shooting for the 8)",
         nullptr},
        {18, "You will receive {val} Diamonds for each successful invitation", "每邀请一个好友你将好到 {val} 个钻石做为奖励"},
        {23, "Game over", "游戏结束"},
        {28, "Great!", "太棒了!"},
        {46, "Play Again", "再玩一次"},
        {63, "To play online game, use Facebook.Click any room or user logo start login.", "使用Facebook账号玩在线游戏."},
        {64, nullptr, "信息"},
        {65, nullptr, "开始游戏"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(kGetters[r.position]);
        if (r.en) {
            EXPECT_EQ(text(en, r.position), r.en);
        }
        EXPECT_EQ(text(zh, r.position), r.zh ? r.zh : r.en);
    }
    // The rule texts of positions 1 to 10 are English in both files.
    for (size_t k = 1; k <= 10; ++k) EXPECT_EQ(text(zh, k), text(en, k)) << kGetters[k];
}

// The check above must notice the faults a translator makes: a lost mark, a mark written twice
// where only the first is filled, and a mark nobody fills.
TEST(LangTexts, MarkCheckCatchesBrokenTexts) {
    LoadedXml en;
    load(en, xmlDir() + "lang_en.xml");
    std::vector<pugi::xml_node> strings;
    for (const auto& s : en.doc.select_nodes("/lang/strings/string")) strings.push_back(s.node());
    ASSERT_EQ(strings.size(), 509u);
    ASSERT_TRUE(markProblems(strings).empty());
    strings[18].attribute("val").set_value("You will receive Diamonds for each invitation");
    strings[154].attribute("val").set_value("{val} needs a connection, {val} is offline");
    strings[46].attribute("val").set_value("Play {val} Again");
    strings[195].attribute("val").set_value("Rules{br}{br}more");  // {br} is filled everywhere
    auto problems = markProblems(strings);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "inviteAward lacks {val}");
    EXPECT_EQ(problems[1], "btReplay carries {val}");
    EXPECT_EQ(problems[2], "tipsOnline repeats {val}, only the first is filled");
}
