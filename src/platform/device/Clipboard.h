#pragma once

#include <string>

namespace platform {

// The system clipboard, plain text only.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    // false when the platform refused the text.
    virtual bool setText(const std::string& text) = 0;
    virtual std::string text() const = 0;
};

// Test double: an in-memory clipboard that can be told to refuse writes.
class FakeClipboard final : public Clipboard {
  public:
    void clear() override {
        _text.clear();
        ++clears;
    }
    bool setText(const std::string& t) override {
        if (refuse) return false;
        _text = t;
        return true;
    }
    std::string text() const override { return _text; }

    bool refuse = false;
    int clears = 0;

  private:
    std::string _text;
};

}  // namespace platform
