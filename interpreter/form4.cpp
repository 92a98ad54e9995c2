#include "interpreter/form4.h"

TForm4* Form4 = nullptr;

TForm4::TForm4() : Form("Form4") { Form4 = this; }

TForm4::~TForm4() {
    if (Form4 == this) Form4 = nullptr;
}
