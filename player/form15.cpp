/*
 * Publishes the window over the slots kLinksJn2 in Form15 while it lives.
 */
#include "player/form15.h"

TForm15* Form15 = nullptr;

TForm15::TForm15() : FloatingWindow("Form15", 2, kLinksJn2, 1000) { Form15 = this; }

TForm15::~TForm15() {
    if (Form15 == this) Form15 = nullptr;
}
