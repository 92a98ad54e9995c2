// The map editor and its compiler.
#pragma once
#include "platform/form.h"

class TForm9 : public Form {
public:
    TForm9();
    ~TForm9() override;
};

extern TForm9* Form9;
