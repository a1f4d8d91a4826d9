#pragma once

#include <memory>
#include <vector>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "platform/display/DisplayObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// Dialogs are designed for the reference screens and texts; a dialog on a narrower or shorter
// screen, or a text longer than its box in some language, is scaled down to stay inside.
class DialogFit {
  public:
    static constexpr float MARGIN = 8;
    static constexpr float SMALLEST_TEXT = 0.55f;
    // What a dialog's title bar takes of its design height.
    static constexpr float TITLE_BAR_HEIGHT = 60;

    // Sets the view's scale (1 when it fits); sizes in design units times the 2D factor.
    static void toScreen(platform::DisplayObject& view, float designWidth, float designHeight, float factor);
    // A one-line label no wider than maxWidth (stage pixels).
    static void labelToWidth(platform::Label& label, float maxWidth);
    // A column of labels inside width x height (stage pixels): the wrapped labels take the
    // column's width at the chosen scale, so a smaller text also wraps into fewer lines.
    static void columnToBox(platform::LayoutGroup& column, const std::vector<platform::Label*>& wrapped,
                            float width, float height);

    // A dialog's frame of that design size and its content group, laid out by anchors, filling
    // the frame below the title bar.
    static std::shared_ptr<platform::LayoutGroup> anchoredContent(AbstractDialogUi& dialog, float designWidth,
                                                                  float designHeight);
    // The content put in the dialog, and the dialog scaled to the screen.
    static void setFittedContent(AbstractDialogUi& dialog, platform::DisplayObjectPtr content,
                                 float designWidth, float designHeight);
};

}  // namespace billiard
