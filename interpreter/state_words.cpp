// Saving registers and object records on demand, resetting parts of the
// adventure's state, and switching the player's display mode.
#include <filesystem>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"

void registerStateWords(WordTable& t) {
    t.add("saveregs", &TForm3::DoSaveRegs);
    t.add("saveobjs", &TForm3::DoSaveObjs);
    t.add("reset", &TForm3::DoReset);
    for (const char* w : {"modo=", "setmode=", "setmode", "mode="}) t.add(w, &TForm3::DoMode);
}

TForm3::Flow TForm3::DoSaveRegs() {
    CountInstruction();
    TForm1& f = *Form1;
    // No adventure open: there is no folder to save into.
    if (f.AdvName.empty()) return Flow::Done;
    Prm1 = RegValueOf(Prm1);
    if (Prm1.empty()) Prm1 = f.AdvName;
    if (Prm1.find(".rgs") == std::string::npos) Prm1 += ".rgs";
    // A name that leads out of the adventure folder is a file that cannot be
    // created; like a file that cannot be written, it ends the run.
    vlines::save(vpath::inside(f.AdvDir, Prm1), f.Registers);
    return Flow::Done;
}

TForm3::Flow TForm3::DoSaveObjs() {
    CountInstruction();
    TForm1& f = *Form1;
    if (f.AdvName.empty()) return Flow::Done;
    vlines::save(f.AdvDir + f.AdvName + ".obx", f.Objects);
    return Flow::Done;
}

TForm3::Flow TForm3::DoReset() {
    CountInstruction();
    TraceLine += Prm1;
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    TForm1& f = *Form1;
    if (Prm1 == "objs" || Prm1 == "obj") {
        f.ReloadObjects(Prm2);
    } else if (Prm1 == "regs" || Prm1 == "reg") {
        // Every register is emptied; their number stays.
        for (std::string& r : f.Registers) r.clear();
    } else if (Prm1 == "defs" || Prm1 == "nomeregs") {
        for (std::string& n : f.RegisterNames) n.clear();
    } else if (Prm1 == "mapa") {
        // Only a file of the adventure folder is ever deleted.
        if (Prm2.empty() || f.AdvDir.empty() || !vpath::isInside(f.AdvDir, Prm2)) return Flow::Done;
        const std::string file = f.AdvDir + Prm2;
        if (!vpath::fileExists(file)) return Flow::Done;
        std::error_code ec;
        std::filesystem::remove(vpath::resolve(file), ec);
    } else if (Prm1 == "prms" || Prm1 == "param") {
        f.Prm.clear();
        f.Prx.clear();
        f.Pry.clear();
        f.Ptx.clear();
        f.Pty.clear();
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoMode() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    f.Input->clear();
    f.ResetLinks();
    Zoom = 1.0;
    // "modo=" leaves a mode that is already in force as it is laid out.
    if (Cmd == "modo=" && f.Modelo == Prm1) return Flow::Done;
    f.Modelo = Prm1;
    SetupMode(Prm1);
    vapp::processMessages();
    if (f.Input->isVisible()) f.Input->setFocus();
    return Flow::Done;
}
