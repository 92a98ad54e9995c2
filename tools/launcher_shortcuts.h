// Pictures of the launcher's object and map shortcuts, drawn in code.
#pragma once
#include "platform/bitmap.h"

namespace vlauncher {

Bitmap objectsShortcutPicture();  // 66 x 42
Bitmap mapShortcutPicture();      // 66 x 42

}  // namespace vlauncher
