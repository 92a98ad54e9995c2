// The tools window: script editor, registers, settings pages, objects, characters, media.
#pragma once
#include "platform/form.h"

class TForm2 : public Form {
public:
    TForm2();
    ~TForm2() override;
};

extern TForm2* Form2;
