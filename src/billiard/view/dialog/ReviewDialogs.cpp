/*
 * Registers with DialogUtils how the two review dialogs are made and, for the clips dialog, how
 * the opener's untyped arguments become a review id and a show type.
 */
#include "billiard/view/dialog/ReviewDialogs.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

namespace {

// The review id as the openers pass it; none for anything but a positive number.
std::optional<uint32_t> reviewIdOf(const std::any& v) {
    // any_cast matches the exact type, so unsigned and signed ids need a branch each; a long or a
    // string gives none.
    if (const auto* u = std::any_cast<uint32_t>(&v)) return *u;
    if (const auto* i = std::any_cast<int>(&v))
        return *i > 0 ? std::optional<uint32_t>(uint32_t(*i)) : std::nullopt;
    return std::nullopt;
}

}  // namespace

void ReviewDialogs::wire(MyReviewListMediator::Env listEnv, ReviewsClipsMediator::Env clipsEnv) {
    // The environment is captured by value because the hook is kept after this call returns.
    auto list = DialogUtils::hookOf<MyReviewListMediator>(
        [listEnv] { return MyReviewListMediator::create(listEnv); });
    DialogUtils::wire(MyReviewListMediator::NAME, std::move(list));

    auto clips = DialogUtils::hookOf<ReviewsClipsMediator>(
        [clipsEnv] { return ReviewsClipsMediator::create(clipsEnv); });
    clips.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto* m = dynamic_cast<ReviewsClipsMediator*>(&d);
        if (!m) return;
        const auto id = data.empty() ? std::nullopt : reviewIdOf(data[0]);
        const int* type = data.size() > 1 ? std::any_cast<int>(&data[1]) : nullptr;
        if (!id) DebugMediator::error("showReviewClipsDialog: no review id given");
        // An opener that passes only the int 42 gets review 42 with TYPE_MY_LIST. Without an id
        // the error is logged and the dialog is given 0, so it does not keep the review of an
        // earlier opening.
        m->setData(id.value_or(0), type ? *type : ReviewsClipsMediator::TYPE_MY_LIST);
    };
    DialogUtils::wire(ReviewsClipsMediator::NAME, std::move(clips));
}

}  // namespace billiard
