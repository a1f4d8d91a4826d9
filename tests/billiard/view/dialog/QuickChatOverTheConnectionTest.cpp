// The quick chat's phrases go out over the real match connection: phrase n as "1,n", shown in the
// own seat, at most one per chat window; the dialog closes either way.
#include "../../model/socket/SocketFixture.h"
#include "billiard/view/dialog/ChatDialogMedaitor.h"

namespace billiard::testing {
namespace {

using F = VarevedGameFacade;

class QuickChatOverTheConnection : public SocketFixture {};

TEST_F(QuickChatOverTheConnection, PhraseNGoesOutAsItsNumber) {
    beginMatch("u1");
    for (int n = 1; n <= 12; ++n) svc.texts["chatTxt" + std::to_string(n)] = "phrase " + std::to_string(n);
    auto chat = ChatDialogMedaitor::create(ChatDialogMedaitor::gameSender());
    ASSERT_EQ(SocketProxy::proxy(), proxy.get());
    for (int n : {1, 7, 12}) {
        SCOPED_TRACE(n);
        clock->advance(5001);  // past the chat window
        chat->choose(n);
        auto sent = peer().take();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, MessageCode::R_SEND_CHAT);
        EXPECT_EQ(std::string(sent[0].msg->begin(), sent[0].msg->end()), "1," + std::to_string(n));
        EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_MY_CHAT), "phrase " + std::to_string(n));
    }
    // A second phrase inside the window is dropped without a word.
    clock->advance(1000);
    const size_t shown = notes(F::SHOW_MY_CHAT);
    chat->choose(4);
    EXPECT_TRUE(peer().take().empty());
    EXPECT_EQ(notes(F::SHOW_MY_CHAT), shown);
}

}  // namespace
}  // namespace billiard::testing
