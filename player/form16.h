// Floating script window 3. Its drawing surface is Surface, its visible
// picture Imp, its hot areas the slots kLinksJn3 of TForm1::Links.
#pragma once
#include "player/floating.h"

class TForm16 : public FloatingWindow {
public:
    TForm16();
    ~TForm16() override;
};

extern TForm16* Form16;
