#include "tools/form9.h"

TForm9* Form9 = nullptr;

TForm9::TForm9() : Form("Form9") { Form9 = this; }

TForm9::~TForm9() {
    if (Form9 == this) Form9 = nullptr;
}
