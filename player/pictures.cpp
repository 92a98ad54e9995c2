#include "player/form1.h"

void TForm1::LoadImage(const std::string& file, Picture* picture) {
    if (file.empty()) picture->clearPicture();
}
void TForm1::LoadImageToBitmap(const std::string&, Bitmap&) {}
