#include "player/form14.h"

TForm14* Form14 = nullptr;

TForm14::TForm14() : Form("Form14") { Form14 = this; }

TForm14::~TForm14() {
    if (Form14 == this) Form14 = nullptr;
}
