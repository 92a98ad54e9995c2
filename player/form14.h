// Floating script window 1, which also carries the multiplayer chat. Its
// drawing surface is Surface, its visible picture Imp (inside the panel Pan),
// and its hot areas are the slots kLinksJn1 of TForm1::Links.
#pragma once
#include "player/floating.h"

class TForm14 : public FloatingWindow {
public:
    TForm14();
    ~TForm14() override;

    // The lines of a script run by a click of this window.
    Lines ClickLines;
    // Runs the script Name once with the window's click lines (nothing when
    // its file does not exist).
    void RunScriptOnce(const std::string& Name);
    // The chat's poll timer: stopped with the window's timer.
    Timer Chatter{2000, true};
    void StopTimers() override;

protected:
    // "*" + a script name starts a fresh run of it on the main window; any
    // other link runs quietly with the window's click lines.
    void RunLink(const std::string& link) override;
};

extern TForm14* Form14;
