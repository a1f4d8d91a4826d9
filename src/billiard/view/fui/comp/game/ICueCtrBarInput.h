#pragma once

namespace billiard {

// The table's input layer as a cue control bar reaches it: while a bar's power slot holds a
// touch, a second finger on the table sets spin or fine-turns instead of starting a gesture.
class ICueCtrBarInput {
  public:
    virtual ~ICueCtrBarInput() = default;
    // The id of the touch that holds a bar's power slot; -1 when none does.
    virtual void setCueCtrBarFirstTouchId(int value) = 0;
};

}  // namespace billiard
