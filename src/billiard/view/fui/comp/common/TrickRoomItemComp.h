#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/TrickListVo.h"
#include "billiard/view/fui/NewTagComp.h"
#include "billiard/view/fui/comp/common/RateStarGroupComp.h"
#include "billiard/view/fui/comp/common/TrickFinishTagComp.h"
#include "platform/display/NineSliceImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One trick in the trick list dialogs: title, stars, author, finishes over tries, origin, the
// finish tag and the new badge. Which parts show is set by the display switches before setDate.
// A tap that ends on the row dispatches "triggered" with the record (a TrickServerInfoVoPtr).
class TrickRoomItemComp : public platform::LayoutGroup {
  public:
    static constexpr double WIDTH = 490, HEIGHT = 64, STAR_SCALE = 0.45;

    // What a row reads of the player's trick state and of the generated titles.
    struct Services {
        // None for a trick type without a generated title.
        std::function<std::optional<std::string>(int32_t trickType, int32_t shotLimit, int32_t all,
                                                 int32_t red, int32_t yellow)>
            genTitle;
        std::function<bool(int32_t id)> isPlayed;
        std::function<bool(int32_t id)> isFinish;
        std::function<bool(int32_t id)> isNew;
        static Services game();
    };

    TrickRoomItemComp();
    explicit TrickRoomItemComp(Services services);

    void setDate(const TrickServerInfoVoPtr& record);
    const TrickServerInfoVoPtr& data() const { return _record; }
    void setShowRate(bool v);
    void setShowAuthor(bool v);
    void setShowCount(bool v);
    void setShowFinish(bool v);
    void setShowType(bool v);

    // The title a record shows: generated from "all,red,yellow" when given, else its own title.
    std::string titleOf(const TrickServerInfoVo& r) const;
    // The origin text of a trick state.
    static std::string originText(int32_t state);

    platform::Label* titleLab() const { return _title.get(); }
    platform::Label* authorLab() const { return _author.get(); }
    platform::Label* countLab() const { return _count.get(); }
    platform::Label* typeLab() const { return _type.get(); }
    RateStarGroupComp* stars() const { return _stars.get(); }
    TrickFinishTagComp* finishTag() const { return _finish.get(); }
    NewTagComp* newTag() const { return _new.get(); }

  private:
    Services _svc;
    TrickServerInfoVoPtr _record;
    bool _showRate = true, _showAuthor = true, _showCount = true, _showFinish = true, _showType = false;
    std::shared_ptr<platform::NineSliceImage> _bg;
    std::shared_ptr<platform::Label> _title, _author, _count, _type;
    std::shared_ptr<RateStarGroupComp> _stars;
    std::shared_ptr<TrickFinishTagComp> _finish;
    std::shared_ptr<NewTagComp> _new;
};

}  // namespace billiard
