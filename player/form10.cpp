#include "player/form10.h"

TForm10* Form10 = nullptr;

TForm10::TForm10() : Form("Form10") { Form10 = this; }

TForm10::~TForm10() {
    if (Form10 == this) Form10 = nullptr;
}
