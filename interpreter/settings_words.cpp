// Register names, messages in the current display mode, the default font and
// colours, link parameters and run variables into registers, and the return and
// position scripts. They change the main window's fields that the page builders,
// the text writers and the runner use; only naming a register writes a file.
#include <QFont>
#include <QPalette>

#include "common/colour.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/settings_ranges.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/words.h"
#include "player/form1.h"
#include "player/form10.h"

namespace {

constexpr char kSection = '\xA7';  // "§"

// Register index rule: the index form, then the number rule (empty or bad: 0);
// the index goes to the trace before the range test.
bool registerIndex(TForm3& f, const std::string& param, int& r) {
    r = vstr::toIntDef(f.RegIndexOf(param), 0);
    f.TraceLine += vstr::intToStr(r);
    if (r < 0 || r > Form1->RegisterCount) {
        f.TraceLine += W(" <--- registrador fora de faixa");
        return false;
    }
    return true;
}

void convertMarkers(std::string& text) {
    for (char marker : {kSection, '~', '^'})
        if (text.find(marker) != std::string::npos) text = Form1->ConvertSpecialChars(marker, text);
}

// A script named by a script exists in the adventure folder; a name that leads
// out of the folder names none.
bool scriptFileExists(const std::string& name) {
    return vpath::isInside(Form1->AdvDir, name + ".scp") && vpath::fileExists(Form1->AdvDir + name + ".scp");
}

// A font size from a script: a whole number in the range of the settings'
// font sizes; nothing for any other text.
std::optional<int> fontSize(const std::string& text) { return vsettings::tryNumber(SL::FontSize, text); }

void setFontSize(QWidget* w, int points) {
    QFont f = w->font();
    f.setPixelSize(vnum::fontPixels(points));
    w->setFont(f);
}

void setFontFamily(QWidget* w, const std::string& name) {
    QFont f = w->font();
    f.setFamily(vtext::toQ(name));
    w->setFont(f);
}

void setFontStyle(QWidget* w, bool bold, bool italic, bool underline) {
    QFont f = w->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    w->setFont(f);
}

void setTextColour(QWidget* w, TColor c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, toQColor(c));
    pal.setColor(QPalette::WindowText, toQColor(c));
    w->setPalette(pal);
}

// Every drawing surface a page colour reaches: the screen picture and its
// buffer, the page of display mode "3" and its buffer, the Monitor and its surface.
template <class F>
void forEachSurface(F&& apply) {
    TForm1& f = *Form1;
    apply(f.Tela->bitmap().canvas());
    apply(f.ScreenBmp->canvas());
    apply(f.Tela3->bitmap().canvas());
    apply(f.TelMod3.canvas());
    if (Form10) {
        apply(Form10->Monitor->bitmap().canvas());
        apply(Form10->Surface.canvas());
    }
}

// A text parameter in the value form, the settings line when it is empty.
std::string valueOrSetting(TForm3& f, const std::string& param, int line) {
    std::string v = f.RegValueOf(param);
    if (v.empty()) v = Form1->Setting(line);
    return v;
}

}  // namespace

void registerSettingsWords(WordTable& t) {
    for (const char* w : {"defreg", "defreg=", "regnome=", "regname=", "regnome", "regname"})
        t.add(w, &TForm3::DoDefReg);
    t.add("clearnomeregs", &TForm3::DoClearRegNames);
    t.add("msg+", &TForm3::DoMsg);
    t.add("msg=", &TForm3::DoMsg);
    t.add("clearmsg", &TForm3::DoClearMsg);
    for (const char* w : {"fonte=", "font=", "fonte", "font"}) t.add(w, &TForm3::DoFont);
    t.add("param=", &TForm3::DoParam);
    t.add("retscp=", &TForm3::DoRetScp);
    t.add("retscp", &TForm3::DoRetScp);
    for (const char* w : {"local=", "local", "setpos=", "setloc=", "posic=", "setpos", "setloc", "posic"})
        t.add(w, &TForm3::DoSetPos);
    t.add("getvar=", &TForm3::DoGetVar);
    t.add("getvar", &TForm3::DoGetVar);
    t.add("corfnd=", &TForm3::DoBgColor);
    t.add("fntsize=", &TForm3::DoFontSize);
    t.add("fntface=", &TForm3::DoFontFace);
    t.add("fntsty=", &TForm3::DoFontStyle);
    t.add("corlnk=", &TForm3::DoLinkColor);
    t.add("corvzk=", &TForm3::DoLinkColor);
    t.add("cortxt=", &TForm3::DoTextColor);
}

TForm3::Flow TForm3::DoDefReg() {
    CountInstruction();
    // The number as written: no name reference.
    if (Prm1.empty()) Prm1 = "0";
    if (Prm2.empty()) Prm2 = "reg" + Prm1;
    TraceLine += Prm1 + "," + Prm2;
    const int r = vstr::toIntDef(Prm1, 0);
    Lines& names = Form1->RegisterNames;
    if (r < 0 || r >= static_cast<int>(names.size())) return Flow::Done;
    names[static_cast<size_t>(r)] = Prm2;
    // No adventure open: there is no folder to save into.
    if (!Form1->AdvName.empty()) vlines::save(Form1->AdvDir + Form1->AdvName + ".nrg", names);
    return Flow::Done;
}

TForm3::Flow TForm3::DoClearRegNames() {
    Form1->RegisterNames.assign(static_cast<size_t>(std::max(0, Form1->RegisterCount) + 1), std::string());
    return Flow::Done;
}

TForm3::Flow TForm3::DoMsg() {
    CountInstruction();
    TForm1& f = *Form1;
    std::string text = Prm1 == "$" ? Msgz : RegValueOf(Prm1);
    convertMarkers(text);
    TraceLine += text.substr(0, 5) + "...";
    const bool replace = Cmd == "msg=";
    if (replace && text.empty()) TraceLine += "<-Falta texto!!!";

    if (f.Modelo == "0") {
        f.PrintText(text);
    } else if (f.Modelo == "1") {
        const QString shown = vtext::toQ(text);
        f.Msg->setText(replace ? shown : f.Msg->text() + shown);
    } else if (f.Modelo == "2") {
        if (replace)
            f.AddTextWithLinks(text);
        else
            f.HtmlPage.push_back(text);
    } else if (f.Modelo == "3") {
        // Drawn at the print position, which stays where it is.
        Canvas& c = f.TelMod3.canvas();
        c.BrushColor = vcolour::fromText(f.BgColor);
        c.BrushClear = false;
        c.Font = makeFont(f.FontName, f.FontSize, vcolour::fromText(f.TextColor), f.FontBold, f.FontItalic,
                          f.FontUnderline);
        c.textOut(f.PrintX, f.PrintY, text);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoClearMsg() {
    CountInstruction();
    TForm1& f = *Form1;
    if (f.Modelo == "0")
        f.MsgMd0->clear();
    else if (f.Modelo == "1")
        f.Msg->clear();
    else if (f.Modelo == "2")
        f.BeginHtmlPage(f.HtmlPage);
    else if (f.Modelo == "3")
        f.Memo3.clear();
    return Flow::Done;
}

TForm3::Flow TForm3::DoFont() {
    CountInstruction();
    TForm1& f = *Form1;
    for (int k = 1; k <= 6; ++k) Prm(k) = RegValueOf(Prm(k));
    if (!Prm1.empty()) f.FontName = Prm1;
    if (!Prm2.empty()) {
        // A bad size, or one outside the range of font sizes, takes the default
        // size; when that is no number either, the size stays.
        const std::optional<int> size = fontSize(Prm2);
        const std::optional<int> def = fontSize(f.Setting(SL::FontSize));
        if (size)
            f.FontSize = *size;
        else if (def)
            f.FontSize = *def;
    }
    if (!Prm3.empty()) f.TextColor = Prm3;
    // Any text switches a style on, "0" included.
    f.FontBold = !Prm4.empty();
    f.FontItalic = !Prm5.empty();
    f.FontUnderline = !Prm6.empty();
    TraceLine += f.FontName + "," + vstr::intToStr(f.FontSize) + "," + f.TextColor + "," +
                 (f.FontBold ? "bold," : "normal,") + (f.FontItalic ? "italic," : "normal,") +
                 (f.FontUnderline ? "undelined," : "normal");
    return Flow::Done;
}

TForm3::Flow TForm3::DoParam() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    Prm2 = RegValueOf(Prm2);
    TraceLine += "," + Prm2;
    TForm1& f = *Form1;
    const std::string* value = Prm2 == "prm" || Prm2 == "Prm"   ? &f.Prm
                               : Prm2 == "prx" || Prm2 == "Prx" ? &f.Prx
                               : Prm2 == "pry" || Prm2 == "Pry" ? &f.Pry
                                                                : nullptr;
    if (!value) {
        TraceLine += W(" <--- parâmetro desconhecido");
        return Flow::Done;
    }
    at(f.Registers, r) = *value;
    return Flow::Done;
}

TForm3::Flow TForm3::DoRetScp() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    if (!scriptFileExists(Prm1)) TraceLine += W(" <- não existe este script");
    Form1->RetScp = Prm1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoSetPos() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    if (!scriptFileExists(Prm1)) TraceLine += W(" <- não existe este script");
    Form1->Posic = Prm1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoGetVar() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    Prm2 = RegValueOf(Prm2);
    TForm1& f = *Form1;
    const std::string* var = Prm2 == "Modelo" || Prm2 == "Model" ? &f.Modelo
                             : Prm2 == "Script"                  ? &f.Script
                             : Prm2 == "IniScp"                  ? &f.IniScp
                             : Prm2 == "RetScp"                  ? &f.RetScp
                             : Prm2 == "Posic"                   ? &f.Posic
                             : Prm2 == "Objeto"                  ? &f.Objeto
                                                                 : nullptr;
    const std::string value = var ? *var : std::string();
    TraceLine += "," + value;
    if (value.empty()) {
        TraceLine += W(" <--- variável desconhecida");
        return Flow::Done;
    }
    at(f.Registers, r) = value;
    return Flow::Done;
}

TForm3::Flow TForm3::DoBgColor() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = valueOrSetting(*this, Prm1, SL::BgColor);
    TraceLine += Prm1;
    f.BgColor = Prm1;
    const TColor c = vcolour::fromText(Prm1);
    setWidgetColor(f.MsgMd0, c);
    forEachSurface([c](Canvas& canvas) { canvas.BrushColor = c; });
    return Flow::Done;
}

TForm3::Flow TForm3::DoFontSize() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = valueOrSetting(*this, Prm1, SL::FontSize);
    // A bad size, or one outside the range of font sizes, takes the default
    // size; when that is no number either, the size stays.
    const std::optional<int> size = fontSize(Prm1);
    const std::optional<int> def = fontSize(f.Setting(SL::FontSize));
    if (size)
        f.FontSize = *size;
    else if (def)
        f.FontSize = *def;
    TraceLine += vstr::intToStr(f.FontSize);
    setFontSize(f.MsgMd0, f.FontSize);
    setFontSize(f.Msg, f.FontSize);
    return Flow::Done;
}

TForm3::Flow TForm3::DoFontFace() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = valueOrSetting(*this, Prm1, SL::FontName);
    f.FontName = Prm1;
    TraceLine += Prm1;
    setFontFamily(f.MsgMd0, f.FontName);
    setFontFamily(f.Msg, f.FontName);
    return Flow::Done;
}

TForm3::Flow TForm3::DoFontStyle() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    if (Prm1.empty()) Prm1 = "biu";
    TraceLine += Prm1;
    f.FontBold = Prm1.size() > 0 && Prm1[0] == 'B';
    f.FontItalic = Prm1.size() > 1 && Prm1[1] == 'I';
    f.FontUnderline = Prm1.size() > 2 && Prm1[2] == 'U';
    setFontStyle(f.MsgMd0, f.FontBold, f.FontItalic, f.FontUnderline);
    setFontStyle(f.Msg, f.FontBold, f.FontItalic, f.FontUnderline);
    for (Canvas* c : {&f.Tela->bitmap().canvas(), &f.ScreenBmp->canvas()}) {
        c->Font.Bold = f.FontBold;
        c->Font.Italic = f.FontItalic;
        c->Font.Underline = f.FontUnderline;
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoLinkColor() {
    CountInstruction();
    const bool visited = Cmd == "corvzk=";
    Prm1 = valueOrSetting(*this, Prm1, visited ? SL::VLinkColor : SL::LinkColor);
    TraceLine += Prm1;
    (visited ? Form1->VLinkColor : Form1->LinkColor) = Prm1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoTextColor() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = valueOrSetting(*this, Prm1, SL::TextColor);
    TraceLine += Prm1;
    f.TextColor = Prm1;
    const TColor c = vcolour::fromText(Prm1);
    setTextColour(f.MsgMd0, c);
    setTextColour(f.Msg, c);
    forEachSurface([c](Canvas& canvas) { canvas.Font.Color = c; });
    return Flow::Done;
}
