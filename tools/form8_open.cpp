// The second editor opened on a position's script by the map editor.
#include "tools/form8.h"

void TForm8::OpenScript(const std::string& fileName) {
    (void)fileName;
    Form::bringToFront(this);
}
