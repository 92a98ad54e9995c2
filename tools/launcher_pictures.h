// The launcher's own pictures, drawn in code: product picture and decoration strip.
#pragma once
#include <QImage>

namespace vlauncher {

QImage productPicture();     // 198 x 93
QImage decorationPicture();  // 198 x 25

}  // namespace vlauncher
