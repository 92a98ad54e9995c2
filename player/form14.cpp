/*
 * Publishes the window in Form14 while it lives, and sends its links to Form1 or to its own click
 * lines.
 */
#include "player/form14.h"

#include "platform/app.h"
#include "player/form1.h"

TForm14* Form14 = nullptr;

TForm14::TForm14() : FloatingWindow("Form14", 1, kLinksJn1, 2000) { Form14 = this; }

TForm14::~TForm14() {
    if (Form14 == this) Form14 = nullptr;
}

void TForm14::RunScriptOnce(const std::string& Name) { RunOwnLines(Name, ClickLines); }

void TForm14::StopTimers() {
    FloatingWindow::StopTimers();
    Chatter.setEnabled(false);
}

void TForm14::RunLink(const std::string& link) {
    // An empty link reads as a null character here and takes the else branch.
    if (link[0] == '*')
        Form1->RunScript(link.substr(1), -1);
    else
        RunScriptOnce(link);
    vapp::processMessages();
}
