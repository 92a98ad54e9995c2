#include "tools/form2z.h"

TForm2z* Form2z = nullptr;

TForm2z::TForm2z() : Form("Form2z") { Form2z = this; }

TForm2z::~TForm2z() {
    if (Form2z == this) Form2z = nullptr;
}
