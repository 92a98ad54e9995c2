// The second script editor.
#pragma once
#include "platform/form.h"

class TForm8 : public Form {
public:
    TForm8();
    ~TForm8() override;
};

extern TForm8* Form8;
