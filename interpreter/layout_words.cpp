// Screen layout: place, size, font, colours and visibility of the message area,
// the graphic screen, the screen notebook, the command line and the functions
// area; stretching the screen; the background pictures of the next run start;
// where the message area is anchored; and three small register and link words.
#include <charconv>

#include "common/colour.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/settings_lines.h"
#include "common/settings_ranges.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/controls.h"
#include "player/form1.h"


namespace {

// Font style letters by position; a missing position or another letter is off.
void applyStyle(QFont& font, const std::string& style) {
    // Each position is independent, so "-IU" is italic and underlined without bold, and "BU" is
    // bold only. An attribute not asked for is switched off rather than kept.
    font.setBold(style.size() > 0 && style[0] == 'B');
    font.setItalic(style.size() > 1 && style[1] == 'I');
    font.setUnderline(style.size() > 2 && style[2] == 'U');
}

// Follows the same rules as the overload for widget fonts, so a control and its canvases get the
// same style from one parameter.
void applyStyle(FontSpec& font, const std::string& style) {
    font.Bold = style.size() > 0 && style[0] == 'B';
    font.Italic = style.size() > 1 && style[1] == 'I';
    font.Underline = style.size() > 2 && style[2] == 'U';
}

// A bad colour becomes an empty result, so DoDefArea skips that one parameter and carries on with
// the rest instead of being ended by the exception.
std::optional<TColor> colourOf(const std::string& text) {
    try {
        return vcolour::fromText(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// A size that sizes a bitmap: a whole number within what a surface may allocate.
std::optional<int> surfaceSide(const std::string& text) {
    const auto v = vstr::tryToInt(text);
    // Zero is accepted here. This checks one side alone; canvasesFit then checks it together with
    // the other side.
    if (!v || *v < 0 || *v > vscreen::kMaxSide) return std::nullopt;
    return v;
}

// "###.###,##": grouped whole part without leading zeros, "." and up to five
// decimals without trailing zeros; "0" for nothing at all.
std::string moneyText(double v) {
    // Large enough for any double: at most 309 whole digits, a sign, a point and five decimals.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    std::string sign;
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : s.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    size_t lead = 0;
    while (lead < whole.size() && whole[lead] == '0') ++lead;
    // A value below one loses its only whole digit, so 0.5 comes out as ".5".
    whole.erase(0, lead);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is before the 2, with six left, and before the 5, with three left, giving
        // "1,234,567". The test on i prevents a comma in front of 123456.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    // Also drops the sign, so a tiny negative value that rounds to zero gives "0" and not "-0".
    if (grouped.empty() && fraction.empty()) return "0";
    return sign + grouped + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace

// One method serves several words and reads Cmd to learn which was used, so a word added here must
// also be known to its method. DoDefArea drops the "=" itself; DoBackPicture compares both
// spellings.
void registerLayoutWords(WordTable& t) {
    for (const char* w : {"defmsg=", "defmsg", "deftel=", "deftel", "deftela=", "deftela", "defvis=", "defvis",
                          "defcmd=", "defcmd", "deffnc=", "deffnc"})
        t.add(w, &TForm3::DoDefArea);
    for (const char* w : {"stretchtel=", "stretchtel", "stretchtela=", "stretchtela"}) t.add(w, &TForm3::DoStretchTel);
    for (const char* w : {"imgfndtela=", "imgfndtela", "imgfndfunc=", "imgfndfunc"}) t.add(w, &TForm3::DoBackPicture);
    t.add("setmsgout", &TForm3::DoMsgPlace);
    t.add("setmsgin", &TForm3::DoMsgPlace);
    t.add("clearregs", &TForm3::DoClearRegs);
    t.add("ckearegs", &TForm3::DoClearRegs);
    t.add("baseurl", &TForm3::DoBaseUrl);
    t.add("baseurl=", &TForm3::DoBaseUrl);
    t.add("convreg$", &TForm3::DoConvRegMoney);
}

// Applies up to nine parameters to one area: left, top, width, height, font name, text colour,
// back colour, style and font size. An empty one leaves its property alone, except that the ninth
// also decides whether the screen is visible.
TForm3::Flow TForm3::DoDefArea() {
    TForm1& f = *Form1;
    for (int k = 1; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    std::string word = Cmd;
    if (word.back() == '=') word.pop_back();
    const bool screen = word == "deftel" || word == "deftela";
    const bool functions = word == "deffnc";
    QWidget* control = word == "defmsg"   ? static_cast<QWidget*>(f.Msg)
                       : screen           ? static_cast<QWidget*>(f.Tela)
                       : word == "defvis" ? static_cast<QWidget*>(f.Abok1)
                       : word == "defcmd" ? static_cast<QWidget*>(f.Input)
                                          : f.Abok2;
    // These words end the instruction at once: the other parameters are ignored and nothing is
    // cleared.
    if (Prm1 == "off" || Prm1 == "on") {
        control->setVisible(Prm1 == "on");
        return Flow::Done;
    }
    // The canvases that follow the control: the screen's picture and back
    // buffer, or the functions panel's picture and back buffer.
    Bitmap* canvases[2] = {nullptr, nullptr};
    // For the other areas both entries stay null, and a set first entry is the test used below for
    // "this area is drawn on a bitmap". The second may be null too, so it is checked before use.
    if (screen) {
        canvases[0] = &f.Tela->bitmap();
        canvases[1] = f.ScreenBmp.get();
    } else if (functions) {
        canvases[0] = &f.TelCmd->bitmap();
        canvases[1] = f.PanelBmp.get();
    }
    auto eachCanvas = [&](auto&& act) {
        for (Bitmap* b : canvases)
            if (b) act(*b);
    };
    // A new width or height (-1: the canvas keeps its own) that every canvas
    // may take without passing what a surface may hold.
    auto canvasesFit = [&](int width, int height) {
        // All canvases are tested before any is changed, so the picture and its back buffer are
        // resized together or not at all.
        for (const Bitmap* b : canvases)
            if (b && !vscreen::drawableSize(width < 0 ? b->width() : width, height < 0 ? b->height() : height))
                return false;
        return true;
    };

    if (auto v = vstr::tryToInt(Prm1); !Prm1.empty() && v) control->move(*v, control->y());
    if (auto v = vstr::tryToInt(Prm2); !Prm2.empty() && v) control->move(control->x(), *v);
    if (!Prm3.empty()) {
        // An area with canvases refuses a side that surfaceSide or canvasesFit rejects, and keeps
        // its size; an area without them passes any whole number on to the widget.
        if (canvases[0]) {
            if (auto v = surfaceSide(Prm3); v && canvasesFit(*v, -1)) {
                control->resize(*v, control->height());
                eachCanvas([&](Bitmap& b) { b.setWidth(*v); });
                // The control here is the notebook around the functions picture, so the picture
                // widget needs its own resize.
                if (functions) f.TelCmd->resize(*v, f.TelCmd->height());
            }
        } else if (auto v = vstr::tryToInt(Prm3)) {
            control->resize(*v, control->height());
        }
    }
    if (!Prm4.empty()) {
        if (canvases[0]) {
            // The -1 reads each canvas's present width, which already includes a width set just
            // above, so the height is judged against the new width.
            if (auto v = surfaceSide(Prm4); v && canvasesFit(-1, *v)) {
                control->resize(control->width(), *v);
                eachCanvas([&](Bitmap& b) { b.setHeight(*v); });
                if (functions) f.TelCmd->resize(f.TelCmd->width(), *v);
            }
        } else if (auto v = vstr::tryToInt(Prm4)) {
            control->resize(control->width(), *v);
        }
    }
    QFont font = control->font();
    if (!Prm5.empty()) {
        font.setFamily(vtext::toQ(Prm5));
        eachCanvas([&](Bitmap& b) { b.canvas().Font.Name = Prm5; });
    }
    if (!Prm6.empty()) {
        if (auto c = colourOf(Prm6)) {
            // The screen's colours go to its canvases alone, not to the widget; its pen takes the
            // text colour as well.
            if (!screen) setWidgetTextColor(control, *c);
            eachCanvas([&](Bitmap& b) {
                b.canvas().Font.Color = *c;
                if (screen) b.canvas().PenColor = *c;
            });
        }
    }
    if (!Prm7.empty()) {
        if (auto c = colourOf(Prm7)) {
            if (!screen) setWidgetColor(control, *c);
            eachCanvas([&](Bitmap& b) {
                b.canvas().BrushColor = *c;
                b.canvas().BrushClear = false;
            });
        }
    }
    if (!Prm8.empty()) {
        applyStyle(font, Prm8);
        eachCanvas([&](Bitmap& b) { applyStyle(b.canvas().Font, Prm8); });
    }
    if (!screen) control->setFont(font);

    // Any call that gets this far empties the message area or the command line, even one that only
    // moves it.
    if (word == "defmsg") f.Msg->clear();
    if (word == "defcmd") f.Input->clear();
    if (canvases[0]) {
        const int w = screen ? f.Tela->width() : 0, h = screen ? f.Tela->height() : 0;
        eachCanvas([&](Bitmap& b) {
            Canvas& c = b.canvas();
            // The fill must cover the old picture even with a clear brush, so the flag is switched
            // off for the fill and then put back for later drawing.
            const bool clear = c.BrushClear;
            c.BrushClear = false;
            c.fillRect(0, 0, screen ? w : b.width(), screen ? h : b.height());
            c.BrushClear = clear;
        });
        f.Tela->update();
        f.TelCmd->update();
    }
    // For the screen any ninth parameter means visible, even one that is not a valid font size,
    // and leaving it out hides the screen.
    if (screen) control->setVisible(!Prm9.empty());
    if (!Prm9.empty()) {
        // Only a number accepted for the font size setting is used. The widget takes it converted
        // to pixels, while the canvases take the number itself.
        if (auto v = vsettings::tryNumber(SL::FontSize, Prm9)) {
            font.setPixelSize(vnum::fontPixels(*v));
            if (!screen) control->setFont(font);
            eachCanvas([&](Bitmap& b) { b.canvas().Font.Size = *v; });
        }
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoStretchTel() {
    Prm1 = RegValueOf(Prm1);
    // No parameter means "on". A word other than "on" and "off" changes nothing and causes no
    // repaint.
    if (Prm1.empty() || Prm1 == "on")
        Form1->Tela->Stretch = true;
    else if (Prm1 == "off")
        Form1->Tela->Stretch = false;
    else
        return Flow::Done;
    Form1->Tela->update();
    return Flow::Done;
}

TForm3::Flow TForm3::DoBackPicture() {
    const bool screen = Cmd == "imgfndtela=" || Cmd == "imgfndtela";
    // The parameter is stored as written, without looking up a register, and no picture is loaded
    // or drawn here.
    Form1->SetSetting(screen ? SL::ScreenBackground : SL::FuncPicture, Prm1);
    return Flow::Done;
}

TForm3::Flow TForm3::DoMsgPlace() {
    TForm1& f = *Form1;
    const bool outside = Cmd == "setmsgout";
    // The setting changes even when the area cannot be moved below because a position line holds
    // no whole number.
    f.SetSetting(SL::MsgAbsolute, outside ? "*" : "");
    // Lines that do not hold whole numbers leave the message area where it is.
    const auto left = vstr::tryToInt(f.Setting(SL::MsgLeft)), top = vstr::tryToInt(f.Setting(SL::MsgTop));
    if (!left || !top) return Flow::Done;
    if (outside) {
        f.Msg->move(*left, *top);
        return Flow::Done;
    }
    const auto visorLeft = vstr::tryToInt(f.Setting(SL::VisorLeft)), visorTop = vstr::tryToInt(f.Setting(SL::VisorTop));
    if (!visorLeft || !visorTop) return Flow::Done;
    // Inside, the stored place counts from the visor's corner: a left of 10 with the visor at 200
    // gives 210. With "setmsgout" the same 10 is used directly.
    f.Msg->move(vnum::add(*left, *visorLeft), vnum::add(*top, *visorTop));
    return Flow::Done;
}

TForm3::Flow TForm3::DoClearRegs() {
    TForm1& f = *Form1;
    // The size is made signed before 1 is taken off, so an empty list gives -1 and the loop does
    // not run. Register 0 is cleared too.
    const long long last = std::min<long long>(f.RegisterCount, static_cast<long long>(f.Registers.size()) - 1);
    for (long long i = 0; i <= last; ++i) f.Registers[static_cast<size_t>(i)].clear();
    return Flow::Done;
}

TForm3::Flow TForm3::DoBaseUrl() {
    Form1->WebPrefix = Prm1;
    return Flow::Done;
}

// Rewrites a register in place as an amount: "1234.50" becomes "R$ 1,234.5". An empty or
// unreadable parameter means register 0.
TForm3::Flow TForm3::DoConvRegMoney() {
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    const int r = vstr::toIntDef(Prm1.empty() ? "0" : Prm1, 0);
    // A register out of range is left alone.
    if (r < 0 || r > f.RegisterCount) return Flow::Done;
    std::string& reg = at(f.Registers, r);
    // Text that is not a number counts as 0, so the register then holds "R$ 0" and its earlier
    // text is lost.
    const double v = vstr::tryToFloat(reg).value_or(0.0);
    reg = "R$ " + moneyText(v);
    return Flow::Done;
}
