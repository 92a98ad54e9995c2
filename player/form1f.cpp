#include "player/form1f.h"

TForm1F* Form1F = nullptr;

TForm1F::TForm1F() : Form("Form1F") { Form1F = this; }

TForm1F::~TForm1F() {
    if (Form1F == this) Form1F = nullptr;
}
