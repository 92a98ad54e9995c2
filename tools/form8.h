// The second script editor.
#pragma once
#include <string>

#include "platform/form.h"

class TForm8 : public Form {
public:
    TForm8();
    ~TForm8() override;

    // Shows the editor, brought to the front, with the adventure's script
    // fileName loaded as saved (the map editor's script buttons).
    void OpenScript(const std::string& fileName);
};

extern TForm8* Form8;
