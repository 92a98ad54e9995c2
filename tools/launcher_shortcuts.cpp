// The launcher's object and map shortcuts.
#include "tools/launcher_shortcuts.h"

#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace vlauncher {

Bitmap objectsShortcutPicture() {
    Bitmap b(66, 42);
    b.fill(vcolour::rgb(198, 198, 198));
    Canvas& c = b.canvas();
    c.PenColor = vcolour::rgb(87, 87, 87);
    // A chest: a lid over a box with a clasp.
    c.BrushColor = vcolour::rgb(166, 120, 60);
    c.rectangle(16, 16, 50, 36);
    c.BrushColor = vcolour::rgb(190, 140, 70);
    c.rectangle(16, 8, 50, 17);
    c.BrushColor = vcolour::rgb(230, 200, 60);
    c.rectangle(30, 14, 37, 22);
    return b;
}

Bitmap mapShortcutPicture() {
    Bitmap b(66, 42);
    b.fill(vcolour::rgb(198, 198, 198));
    Canvas& c = b.canvas();
    c.PenColor = clBlack;
    c.BrushColor = clWhite;
    // Two rooms joined by a corridor.
    c.rectangle(6, 8, 24, 26);
    c.rectangle(42, 16, 60, 34);
    c.fillRect(24, 15, 42, 20);
    c.moveTo(24, 14);
    c.lineTo(42, 14);
    c.moveTo(24, 20);
    c.lineTo(42, 20);
    return b;
}

}  // namespace vlauncher

void TMenu2::Short17Click() {
    Form1->Abok0->show();
    Form1->Abok0->raise();
    Form2->show();
    Form2->raise();
    Form2->Abook->setActivePage("Objetos");
    Form2->Msg->clear();
    Form2->NomeItm.setDirectory(Form1->AdvDir);
    Form2->NomeItm.setMask("*.obj");
    Form2->ResetObjectsPage();
}

void TMenu2::Short7Click() {
    Form9->LoadMap();
    Form9->show();
    Form9->raise();
    Form9->Abook->setActivePage("Mapa");
    Form9->lbTit->setText(vtext::toQ("Mapa estrutural do jogo"));
    Form9->lbTit->adjustSize();
}
