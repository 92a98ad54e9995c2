// The second editor opened on a position's script by the map editor.
#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "player/form1.h"
#include "tools/form8.h"

void TForm8::OpenScript(const std::string& fileName) {
    Form::bringToFront(this);
    // Unsaved text here is saved first, or the script is not loaded over it.
    if (fileName.empty() || !KeepUnsavedText()) return;
    const Lines lines = vlines::load(vpath::inside(Form1->AdvDir, fileName));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    PutScript(fileName, vtext::toQ(text));
    // The file as read: its text shows one trailing empty line fewer, and a
    // save must not take that for a newer text saved over it.
    ScriptOnDisk.lines = lines;
}
