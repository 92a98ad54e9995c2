// Floating script window 2. Its drawing surface is Surface, its visible
// picture Imp, its hot areas the slots kLinksJn2 of TForm1::Links.
#pragma once
#include "player/floating.h"

class TForm15 : public FloatingWindow {
public:
    TForm15();
    ~TForm15() override;
};

extern TForm15* Form15;
