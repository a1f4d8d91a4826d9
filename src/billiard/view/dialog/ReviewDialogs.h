#pragma once

#include "billiard/view/dialog/MyReviewListMediator.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"

namespace billiard {

// Lets DialogUtils open the my-reviews dialog ("MyReviewListMediator", no data) and the clips
// dialog ("ReviewsClipsMediator", review id and show type); each is made on its first opening.
class ReviewDialogs {
  public:
    static void wire(MyReviewListMediator::Env listEnv = {}, ReviewsClipsMediator::Env clipsEnv = {});
};

}  // namespace billiard
