// Creating and destroying the program's seventeen windows, in their fixed order.
#pragma once

namespace vprogram {
// Creates the windows in order (the main window first). Each create step's
// errors are reported and the next window is still created.
void createWindows();
// Destroys them in reverse order (the main window last).
void destroyWindows();
}  // namespace vprogram
