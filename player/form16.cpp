/*
 * Publishes the window over the slots kLinksJn3 in Form16 while it lives.
 */
#include "player/form16.h"

TForm16* Form16 = nullptr;

TForm16::TForm16() : FloatingWindow("Form16", 3, kLinksJn3, 1000) { Form16 = this; }

TForm16::~TForm16() {
    if (Form16 == this) Form16 = nullptr;
}
