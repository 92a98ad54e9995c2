// Floating script window 2.
#pragma once
#include "platform/form.h"

class TForm15 : public Form {
public:
    TForm15();
    ~TForm15() override;
};

extern TForm15* Form15;
