#include "tools/menu2.h"

TMenu2* Menu2 = nullptr;

TMenu2::TMenu2() : Form("Menu2") { Menu2 = this; }

TMenu2::~TMenu2() {
    if (Menu2 == this) Menu2 = nullptr;
}
