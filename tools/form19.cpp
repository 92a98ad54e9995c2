#include "tools/form19.h"

TForm19* Form19 = nullptr;

TForm19::TForm19() : Form("Form19") { Form19 = this; }

TForm19::~TForm19() {
    if (Form19 == this) Form19 = nullptr;
}
