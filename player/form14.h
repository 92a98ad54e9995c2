// Floating script window 1 (with the multiplayer chat).
#pragma once
#include "platform/form.h"

class TForm14 : public Form {
public:
    TForm14();
    ~TForm14() override;
};

extern TForm14* Form14;
