#pragma once

#include <memory>
#include <string>

#include "billiard/view/fui/TextBgCont.h"
#include "platform/display/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// A task's award and experience: two rows, each a label and a framed field with an icon and a
// value. Award types 10 to 12 are the aim tools, shown with the shop icons of types 4 to 6.
class TaskAwardComp {
  public:
    explicit TaskAwardComp(double width = 420);
    const std::shared_ptr<platform::LayoutGroup>& view() const { return _view; }
    platform::Label* award1Txt() const { return _award1Txt.get(); }
    platform::Label* award2Txt() const { return _award2Txt.get(); }
    platform::Label* awardVal1Txt() const { return _awardVal1Txt.get(); }
    platform::Label* awardVal2Txt() const { return _awardVal2Txt.get(); }
    void setAward1Icon(int awardType) { setIcon(0, awardType); }
    void setAward2Icon(int awardType) { setIcon(1, awardType); }
    void clearAwardIcon();
    // The texture shown in a row; empty when none.
    const std::string& iconName(int row) const { return _iconNames[row]; }
    // The shop item type an award type is shown as.
    static int shopItemTypeOf(int awardType);
    static std::string textureOf(int awardType);

  private:
    void setIcon(int row, int awardType);
    std::shared_ptr<platform::LayoutGroup> _view;
    std::shared_ptr<platform::Label> _award1Txt, _award2Txt, _awardVal1Txt, _awardVal2Txt;
    std::unique_ptr<TextBgCont> _field1, _field2;
    std::shared_ptr<platform::LayoutGroup> _iconCont[2];
    std::shared_ptr<platform::Image> _icons[2];
    std::string _iconNames[2];
};

}  // namespace billiard
