#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/ui/UIControl.h"

namespace platform {

// An editable line (or box, with word wrap) of text. Typed text passes the restriction and the
// length limit before it lands; Enter announces ENTER. The platform feeds keys to the focused
// input through insertText / deleteBackward / pressEnter.
class TextInput : public UIControl {
  public:
    TextInput();
    ~TextInput() override;
    std::string controlClass() const override { return "TextInput"; }

    const std::string& text() const { return _text; }
    // Sets the text as it is (code may set what the player may not type).
    void setText(const std::string& t);
    const std::string& prompt() const { return _prompt; }
    void setPrompt(const std::string& p);
    // Allowed characters: single characters and ranges ("0-9a-z"), "^" switches to excluded
    // characters, "\" escapes the next one. Empty allows everything.
    const std::string& restrict() const { return _restrict; }
    void setRestrict(const std::string& r);
    // In characters; 0 for no limit.
    size_t maxChars = 0;
    bool isEditable = true;

    const TextFormat& textFormat() const { return _format; }
    void setTextFormat(const TextFormat& f);
    void setBackgroundSkin(DisplayObjectPtr s);
    float padding = 6;

    // Typed (or pasted) text; returns the part that was taken.
    std::string insertText(const std::string& utf8);
    void deleteBackward();
    void pressEnter();

    bool hasFocus() const { return focused() == this; }
    void setFocus();
    void clearFocus();
    static TextInput* focused();
    // Told when the focus moves (the platform starts or stops the on-screen keyboard).
    static std::function<void(TextInput*)> onFocusChanged;

    static bool allowed(const std::string& restrict, uint32_t codepoint);
    static std::vector<uint32_t> decodeUtf8(const std::string& s);
    static std::string encodeUtf8(const std::vector<uint32_t>& cps);

    // The whole box takes a tap, also where neither text nor a skin is drawn yet.
    DisplayObject* hitTest(Point2D local) override;

  protected:
    void layoutContent() override;

  private:
    std::string _text, _prompt, _restrict;
    TextFormat _format;
    DisplayObjectPtr _bg;
    DisplayContainerPtr _bgHolder;
    std::shared_ptr<TextField> _field;
    std::shared_ptr<Quad> _caret;
};

}  // namespace platform
