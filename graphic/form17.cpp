#include "graphic/form17.h"

TForm17* Form17 = nullptr;

TForm17::TForm17() : Form("Form17") { Form17 = this; }

TForm17::~TForm17() {
    if (Form17 == this) Form17 = nullptr;
}
