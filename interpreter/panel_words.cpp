// Small adjustments of the player's main window from a script: the vocabulary
// script, the keyboard focus, the panel picture, the bar above the text box, one
// settings line, the graphic screen buffer's brush and font, the length of the
// scrolling page, the typing speed, and a full clear of the screens.
#include "common/colour.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/settings_ranges.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"

namespace {

bool scriptFileExists(const std::string& name) {
    return vpath::isInside(Form1->AdvDir, name + ".scp") && vpath::fileExists(Form1->AdvDir + name + ".scp");
}

// Gives w the focus when it can take it: shown and enabled.
void focusIfPossible(QWidget* w) {
    if (w && w->isVisible() && w->isEnabled()) w->setFocus();
}

}  // namespace

void registerPanelWords(WordTable& t) {
    t.add("scriptcmd=", &TForm3::DoScriptCmd);
    t.add("scpcmd=", &TForm3::DoScriptCmd);
    t.add("defcom=", &TForm3::DoDefCom);
    t.add("setfoco=", &TForm3::DoSetFocus);
    for (const char* w : {"loadpainel", "loadpan", "painel=", "loadpainel=", "loadpan=", "painel"})
        t.add(w, &TForm3::DoLoadPanel);
    t.add("barratop", &TForm3::DoBarTop);
    t.add("defini=", &TForm3::DoDefIni);
    for (const char* w : {"telacorfnd=", "telacortxt=", "telafntnome=", "telafntalt="})
        t.add(w, &TForm3::DoScreenCanvas);
    t.add("altura=", &TForm3::DoPageHeight);
    t.add("veltec=", &TForm3::DoTypeSpeed);
    t.add("cleartotal", &TForm3::DoClearTotal);
}

TForm3::Flow TForm3::DoScriptCmd() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    if (Prm1.empty()) {
        TraceLine += W(" <--- não especificou o script");
        return Flow::Done;
    }
    TraceLine += Prm1;
    if (!scriptFileExists(Prm1)) {
        TraceLine += W(" <--- não existe este script");
        return Flow::Done;
    }
    Form1->VocabScript = Prm1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoDefCom() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    if (!scriptFileExists(Prm1)) TraceLine += W(" <- script não existe");
    Form1->VocabScript = Prm1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoSetFocus() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    f.activateWindow();
    f.raise();
    if (Prm1 == "web")
        f.FocusWebPage();
    else if (Prm1 == "inp")
        focusIfPossible(f.Input);
    else if (Prm1 == "fnc")
        f.Abok2->raise();
    else if (Prm1 == "vsr")
        f.Abok1->raise();
    else if (Prm1 == "msg" && f.Modelo == "0")
        focusIfPossible(f.MsgMd0);
    return Flow::Done;
}

TForm3::Flow TForm3::DoLoadPanel() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    if (Prm1.empty()) {
        TraceLine += W(" <--- não informou o nome do arquivo");
        return Flow::Done;
    }
    TraceLine += Prm1;
    // A name that leads out of the picture folder names no picture of it.
    if (!vpath::isInside(f.ImageDir, Prm1) || !vpath::fileExists(f.ImageDir + Prm1)) {
        TraceLine += W(" <--- arquivo não existe");
        return Flow::Done;
    }
    f.LoadImage(Prm1, f.BufShp);
    f.BufShp->fitToBitmap();
    const QSize size = f.BufShp->size();
    f.Abok0->resize(size);
    f.Imp->resize(size);
    f.Imp->clearPicture();
    f.LoadImage(Prm1, f.Imp);
    f.Imp->bitmap().pixelFormat = PixelFormat::pf24bit;
    f.Imp->update();
    return Flow::Done;
}

TForm3::Flow TForm3::DoBarTop() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    if (Prm1.empty()) Prm1 = "on";
    TraceLine += Prm1;
    QPlainTextEdit* memo = f.MsgMd0;
    // The steps are relative: "on" twice shortens the box twice.
    if (Prm1 == "on") {
        memo->setGeometry(memo->x(), 20, memo->width(), std::max(0, memo->height() - 20));
        f.BarraTop->resize(memo->width(), f.BarraTop->height());
        QPalette pal = f.BarraTop->palette();
        pal.setColor(QPalette::Window, f.Input->palette().color(QPalette::Base));
        f.BarraTop->setPalette(pal);
    } else if (Prm1 == "off") {
        memo->setGeometry(memo->x(), 5, memo->width(), memo->height() + 20);
    }
    vapp::processMessages();
    return Flow::Done;
}

TForm3::Flow TForm3::DoDefIni() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    const int line = vstr::toIntDef(Prm1, -1);
    for (char marker : {'~', '^'})
        if (Prm2.find(marker) != std::string::npos) Prm2 = f.ConvertSpecialChars(marker, Prm2);
    TraceLine += vstr::intToStr(line);
    // Only a line of the list is ever written; the list never grows. A value
    // that opening the adventure would refuse is not written either, so that
    // the settings saved on exit always open again.
    bool refused = line < 0 || line >= static_cast<int>(f.Settings.size());
    if (!refused) {
        try {
            vsettings::checkLine(f.Settings, line, Prm2);
        } catch (const EConvertError&) {
            refused = true;
        }
    }
    if (refused) {
        TraceLine += W(" <- fora da faixa válida");
        return Flow::Done;
    }
    f.Settings[static_cast<size_t>(line)] = Prm2;
    TraceLine += "," + Prm2;
    return Flow::Done;
}

TForm3::Flow TForm3::DoScreenCanvas() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Canvas& c = Form1->ScreenBmp->canvas();
    // A value that does not convert leaves the canvas as it was.
    if (Cmd == "telacorfnd=")
        c.BrushColor = vcolour::fromTextDef(Prm1, c.BrushColor);
    else if (Cmd == "telacortxt=")
        c.Font.Color = vcolour::fromTextDef(Prm1, c.Font.Color);
    else if (Cmd == "telafntnome=")
        c.Font.Name = Prm1;
    else
        c.Font.Size = vsettings::tryNumber(SL::FontSize, Prm1).value_or(c.Font.Size);
    return Flow::Done;
}

TForm3::Flow TForm3::DoPageHeight() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    // Empty, bad or beyond what a page may allocate: the scroll box's height less 10.
    int height = vstr::toIntDef(Prm1, -1);
    if (height < 0 || height > vscreen::maxPageHeight()) height = std::max(0, f.Sbox2->height() - 10);
    TraceLine += vstr::intToStr(height);
    f.TelMod3.setHeight(height);
    f.Tela3->bitmap() = f.TelMod3;
    f.Tela3->resize(f.TelMod3.width(), f.TelMod3.height());
    f.Tela3->update();
    return Flow::Done;
}

TForm3::Flow TForm3::DoTypeSpeed() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Form1->TypeDelay = Prm1.empty() ? 0 : vstr::toIntDef(Prm1, 7);
    TraceLine += vstr::intToStr(Form1->TypeDelay);
    return Flow::Done;
}

TForm3::Flow TForm3::DoClearTotal() {
    Form1->ClearScreens();
    return Flow::Done;
}
