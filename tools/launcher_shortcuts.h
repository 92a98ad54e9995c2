// Pictures of the launcher's shortcuts, drawn in code.
#pragma once
#include "platform/bitmap.h"

namespace vlauncher {

Bitmap objectsShortcutPicture();  // 66 x 42
Bitmap mapShortcutPicture();      // 66 x 42
// A 66 x 42 face with a short word on a framed panel.
Bitmap glyphPicture(const char* glyph, TColor colour);
// The strip a shortcut shows: three 66 x 42 frames side by side, at rest,
// pressed and released.
Bitmap shortcutStrip(const Bitmap& face);
inline constexpr int kShortcutW = 66, kShortcutH = 42;

}  // namespace vlauncher
