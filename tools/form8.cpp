#include "tools/form8.h"

TForm8* Form8 = nullptr;

TForm8::TForm8() : Form("Form8") { Form8 = this; }

TForm8::~TForm8() {
    if (Form8 == this) Form8 = nullptr;
}
