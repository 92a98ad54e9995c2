// The graphic game mode window and its line interpreter.
#pragma once
#include "platform/form.h"

class TForm17 : public Form {
public:
    TForm17();
    ~TForm17() override;
};

extern TForm17* Form17;
