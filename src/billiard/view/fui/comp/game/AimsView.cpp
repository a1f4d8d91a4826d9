#include "billiard/view/fui/comp/game/AimsView.h"

namespace billiard {

AimsView::AimsView() {
    setName("aimsView");
}

}  // namespace billiard
