// Floating script window 3.
#pragma once
#include "platform/form.h"

class TForm16 : public Form {
public:
    TForm16();
    ~TForm16() override;
};

extern TForm16* Form16;
