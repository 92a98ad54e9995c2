// The launcher's shortcuts: their pictures, their captions and what a click
// on either opens.
#include "tools/launcher_shortcuts.h"

#include <QPainter>

#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"
#include "tools/template.h"

namespace vlauncher {

// The box goes down first, then the lid over its top edge, then the clasp across both; another
// order would hide part of the chest.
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
    // Fills the gap between the rooms, x 24 to 42; only its upper and lower edges are then drawn,
    // so the corridor stays open at both ends.
    c.fillRect(24, 15, 42, 20);
    c.moveTo(24, 14);
    c.lineTo(42, 14);
    c.moveTo(24, 20);
    c.lineTo(42, 20);
    return b;
}

// The text is centred in the same 50 by 34 area the panel covers, so the two must move together.
// The word is read as Latin-1, one byte for each letter.
Bitmap glyphPicture(const char* glyph, TColor colour) {
    Bitmap b(kShortcutW, kShortcutH);
    b.fill(vcolour::rgb(198, 198, 198));
    Canvas& c = b.canvas();
    c.PenColor = vcolour::rgb(87, 87, 87);
    c.BrushColor = vcolour::rgb(230, 230, 230);
    c.rectangle(8, 4, 58, 38);
    QPainter p(&b.image());
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(vcolour::red(colour), vcolour::green(colour), vcolour::blue(colour)));
    p.drawText(QRect(8, 4, 50, 34), Qt::AlignCenter, QString::fromLatin1(glyph));
    return b;
}

// Frame n starts at x = n * 66, the layout showFrame relies on: 0 at rest, 66 pressed, 132
// released. The pressed face moves one pixel right and down and gives up its last column and row,
// so it does not spill into the third frame.
Bitmap shortcutStrip(const Bitmap& face) {
    Bitmap b(kShortcutW * 3, kShortcutH);
    b.fill(vcolour::rgb(198, 198, 198));
    Canvas& c = b.canvas();
    c.copyRect(0, 0, kShortcutW, kShortcutH, face, 0, 0, kShortcutW, kShortcutH);
    // Pressed: the face sunk one pixel into a dark frame.
    c.copyRect(kShortcutW + 1, 1, kShortcutW - 1, kShortcutH - 1, face, 0, 0, kShortcutW - 1, kShortcutH - 1);
    c.PenColor = vcolour::rgb(68, 74, 81);
    c.moveTo(kShortcutW, kShortcutH - 1);
    c.lineTo(kShortcutW, 0);
    c.lineTo(2 * kShortcutW - 1, 0);
    // Released: the face under a light frame.
    c.copyRect(2 * kShortcutW, 0, kShortcutW, kShortcutH, face, 0, 0, kShortcutW, kShortcutH);
    c.PenColor = clWhite;
    c.moveTo(2 * kShortcutW, kShortcutH - 1);
    c.lineTo(2 * kShortcutW, 0);
    c.lineTo(3 * kShortcutW - 1, 0);
    return b;
}

}  // namespace vlauncher

namespace {

constexpr TColor kCaptionGrey = 0x575757;  // RGB 87,87,87
// TColor keeps red in the lowest byte and blue in the highest. RunOutsideXz compares with this
// same colour, so the two must change together.
constexpr TColor kNavy = 0x800000;         // RGB 0,0,128

QColor captionColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

void setCaptionColour(QLabel* l, TColor c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(vcolour::red(c), vcolour::green(c), vcolour::blue(c)));
    l->setPalette(pal);
}

// The panel notebook and the tools window, in front.
void showToolsWindow() {
    Form1->Abok0->show();
    Form1->Abok0->raise();
    Form2->show();
    Form2->raise();
}

// The picture strip's frame over the shown area.
void showFrame(Picture* p, int frame) {
    Bitmap& b = p->bitmap();
    // Frame 2 needs a strip at least 198 wide; a smaller bitmap is left as it is.
    if (b.width() < (frame + 1) * vlauncher::kShortcutW || b.height() < vlauncher::kShortcutH) return;
    // Source and target are the same bitmap, so the frame is taken from a duplicate. It overwrites
    // frame 0 in place, and the resting face is no longer in the bitmap after the first press.
    const Bitmap strip(b);
    b.canvas().copyRect(0, 0, vlauncher::kShortcutW, vlauncher::kShortcutH, strip, frame * vlauncher::kShortcutW, 0,
                        vlauncher::kShortcutW, vlauncher::kShortcutH);
    p->update();
}

}  // namespace

void TMenu2::Short1MouseDown(Picture* p) { showFrame(p, 1); }

void TMenu2::Short1MouseUp(Picture* p) { showFrame(p, 2); }

void TMenu2::btChuvaMouseDown() { setCaptionColour(btChuva, vcolour::rgb(128, 0, 0)); }

void TMenu2::btChuvaMouseUp() { setCaptionColour(btChuva, clBlack); }

// The option has no field of its own here: the caption's colour is the state. Navy means on,
// another colour off.
bool TMenu2::RunOutsideXz() const { return captionColour(Short4Lab) == QColor(0, 0, 128); }

// Lets a caption act like its shortcut: the tag is the number in the handler's name. Tag 4 flips
// the colour RunOutsideXz reads and starts nothing; unlisted tags do nothing.
void TMenu2::Label11Click(int tag) {
    switch (tag) {
        case 1: Short1Click(); break;
        case 2: Short2Click(); break;
        case 3: Short3Click(); break;
        // The run-outside caption only switches the option.
        case 4: setCaptionColour(Short4Lab, RunOutsideXz() ? kCaptionGrey : kNavy); break;
        case 7: Short7Click(); break;
        case 8: Short8Click(); break;
        case 10: Short10Click(); break;
        case 13: Short13Click(); break;
        case 16: Short16Click(); break;
        case 17: Short17Click(); break;
        case 18: Short18Click(); break;
        case 20: Short20Click(); break;
        default: break;
    }
}

void TMenu2::Short16Click() {
    showToolsWindow();
    Form2->Abook->setActivePage("Regs");
    Form2->Msg->clear();
    Form2->FillRegisterList();
}

// Folder and mask are set before the list is refreshed, and the filter text is read back from
// Midias, so it matches the mask in use.
void TMenu2::Short2Click() {
    TForm2& f = *Form2;
    f.Msg->clear();
    f.Abook->setActivePage("Midias");
    f.Abook2->setActivePage("Default");
    f.Midias.setDirectory(Form1->AdvDir);
    f.Abook2->setActivePage("Imgens");
    f.Midias.setMask("*.gif;*.jpg;*.png;*.bmp");
    f.Filtrosom->setText(vtext::toQ(f.Midias.Mask));
    f.RefreshMediaList();
    f.lbNoMid->clear();
    f.Lb151->clear();
}

// Works on the same Midias list that Short2Click sets to images, so the mask must be set anew on
// each click.
void TMenu2::Short3Click() {
    TForm2& f = *Form2;
    f.Msg->clear();
    f.Abook->setActivePage("Midias");
    f.Abook2->setActivePage("Default");
    f.Midias.setDirectory(Form1->AdvDir);
    f.Midias.setMask("*.wav;*.mp3;*.mp4;*.avi");
    f.Filtrosom->setText(vtext::toQ(f.Midias.Mask));
    f.RefreshMediaList();
    f.lbNoMid->clear();
    f.Lb151->clear();
    // The deck takes the volume only when Form3 exists; the label shows Volume either way.
    if (Form3) Form3->SetDeckVolume(Form3->Deck1, Volume);
    f.LbVol->setText(vtext::toQ(vstr::intToStr(Volume)));
}

// NomeItm also serves Short17Click with *.obj, so folder and mask are both set here before the
// list is filled.
void TMenu2::Short18Click() {
    showToolsWindow();
    Form2->Abook->setActivePage("Persons");
    Form2->Msg->clear();
    Form2->NomeItm.setDirectory(Form1->AdvDir);
    Form2->NomeItm.setMask("*.pro");
    Form2->FillCharacterList();
}

void TMenu2::Short8Click() {
    Form8->show();
    Form8->raise();
    // The second editor's own swap: each text keeps its unsaved state.
    Form8->btTrcClick();
}

void TMenu2::Short13Click() {
    // The navigator's question page, where the navigator has one.
    if (auto* book = Form19->findChild<Notebook*>())
        if (book->page("Falvex")) book->setActivePage("Falvex");
    Form19->show();
    Form19->raise();
}

void TMenu2::Short4Click() {
    if (Form1->AdvName.empty()) return;
    // Copied every time: the adventure's copy is always the program folder's current player.
    const std::string exe = Form1->AdvDir + Form1->AdvName + ".exe";
    // CopyAdvFile writes a temporary file and renames it over the target, so when copying fails, a
    // copy already there stays and is the one opened.
    CopyAdvFile(Form1->ExeDir + vtemplate::kPlayerProgram, exe);
    Form1->OpenDocument(exe, RunOutsideXz() ? "xz" : "");
    Form1->lower();
}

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
    // The map is loaded on every click, before the window is shown.
    Form9->LoadMap();
    Form9->show();
    Form9->raise();
    Form9->Abook->setActivePage("Mapa");
    Form9->lbTit->setText(vtext::toQ("Mapa estrutural do jogo"));
    Form9->lbTit->adjustSize();
}
