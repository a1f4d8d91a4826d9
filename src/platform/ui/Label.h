#pragma once

#include <optional>
#include <string>

#include "platform/display/TextField.h"
#include "platform/ui/UIControl.h"

namespace platform {

// A text of the control kit. Without an explicit width it is as wide as its text; with one, the
// text is aligned (and wrapped, when the format says so) inside it.
class Label : public UIControl {
  public:
    explicit Label(std::string text = {});
    std::string controlClass() const override { return "Label"; }

    const std::string& text() const { return _text; }
    void setText(const std::string& t);
    const TextFormat& textFormat() const { return _format; }
    void setTextFormat(const TextFormat& f);
    // Used while disabled; none keeps the ordinary format.
    const std::optional<TextFormat>& disabledTextFormat() const { return _disabledFormat; }
    void setDisabledTextFormat(std::optional<TextFormat> f);
    void setWordWrap(bool v);
    TextField& textField() { return *_field; }
    // The format in force now (disabled or ordinary).
    const TextFormat& currentFormat() const;

  protected:
    void layoutContent() override;

  private:
    std::string _text;
    TextFormat _format;
    std::optional<TextFormat> _disabledFormat;
    std::shared_ptr<TextField> _field;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace platform
