#include "tools/form2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : Form("Form2") { Form2 = this; }

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}
