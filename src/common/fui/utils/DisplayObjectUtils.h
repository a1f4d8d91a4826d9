#pragma once

#include <string>

#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"
#include "platform/ui/Button.h"

namespace common {

// Small operations on clips and text fields: sizing a field to its text, writing button and
// tip texts, resetting and emptying.
class DisplayObjectUtils {
  public:
    static void removeAllChilren(platform::DisplayContainer* c);
    // Scale 1, rotation 0, position (0, 0), alpha 1.
    static void resetDisplayObject(platform::DisplayObject* o);
    // 300 wide while the text is set, then as wide as its first line + 6.
    static void setTextFieldAutoWidth(platform::TextField* field, const std::string& text);
    static void setButtonBaseTxt(platform::DisplayContainer* button, const std::string& text);
    static void setBtTxtFielx(platform::TextField* field, const std::string& text);
    // Writes the text into every text field of the button's up, hover and down skins.
    static void setSimpleButtonTxt(platform::Button* button, const std::string& text);
    static void setTipsTxt(platform::DisplayContainer* tips, const std::string& text);
    static void setTextWidth(platform::DisplayContainer* clip, const std::string& text, float extraWidth = 10,
                             const std::string& fieldName = "infoTxt", const std::string& bgName = "bgSp",
                             const std::string& autoSize = "left");
    static float firstLineWidth(platform::TextField& field);
};

}  // namespace common
