#include "tools/form5.h"

TForm5* Form5 = nullptr;

TForm5::TForm5() : Form("Form5") { Form5 = this; }

TForm5::~TForm5() {
    if (Form5 == this) Form5 = nullptr;
}
