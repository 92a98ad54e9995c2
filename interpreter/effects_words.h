// The pause between the shown steps of the screen transitions. It keeps the
// windows responsive while it waits; tests replace it so that they run at once.
#pragma once
#include <functional>

namespace vfx {

using StepWait = std::function<void(int ms)>;
// Replaces the pause (an empty one restores the real wait).
void setStepWait(StepWait wait);
// Waits ms milliseconds between two steps (a negative ms waits 0).
void stepWait(int ms);

}  // namespace vfx
