// The settings page's table: one row per control. The commit of an edit, a
// toggle and a chart click is one routine each (config_page.cpp); what differs
// from control to control is here.
#include "tools/config_rows.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "common/numbers.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "tools/form2.h"

namespace vconfig {

namespace {

// The rows reach the player's widgets through the global Form1, so that form must exist before a
// row's routine runs. Building the tables themselves does not touch it: the lambdas call this only
// when they are applied.
TForm1& player() { return *Form1; }

// The fallback 0 makes a settings line that holds no number count as no offset, so a position
// built from it still comes out as a usable coordinate.
int lineNumber(int line) { return vstr::toIntDef(player().Setting(line), 0); }

// A widget's font is changed by copying it, altering the copy and handing it back, since
// QWidget::font() gives only a const reference. Starting from the current font keeps the size and
// the bold, italic and underline marks.
void setFontName(QWidget* w, const std::string& name) {
    QFont f = w->font();
    f.setFamily(vtext::toQ(name));
    w->setFont(f);
}

// The settings hold points, but the font is set in pixels through vnum::fontPixels. After
// setPixelSize, Qt reports -1 from pointSize(), so code that needs the size of these widgets back
// has to ask for pixelSize() or read the settings line.
void setFontSize(QWidget* w, int points) {
    QFont f = w->font();
    f.setPixelSize(vnum::fontPixels(points));
    w->setFont(f);
}

// The three style setters each change one attribute of the current font and leave the others
// alone: turning italic on for a label that is already bold leaves it bold and italic. That lets
// the separate style toggles be applied in any order.
void setBold(QWidget* w, bool on) {
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}
void setItalic(QWidget* w, bool on) {
    QFont f = w->font();
    f.setItalic(on);
    w->setFont(f);
}
void setUnderline(QWidget* w, bool on) {
    QFont f = w->font();
    f.setUnderline(on);
    w->setFont(f);
}

// The message area's place: lines 27 and 28, plus the viewer's left and top
// unless the place is absolute (line 88).
void placeMessageArea() {
    // Everything here is read from the settings lines, not from the widgets or from the value
    // being edited, so a caller must have the new number in its line first. With a message left of
    // 10 and a viewer left of 200, the area goes to x = 210, or to x = 10 when the place is
    // absolute.
    TForm1& p = player();
    const bool absolute = vsettings::flag(p.Setting(SL::MsgAbsolute));
    const int left = lineNumber(SL::MsgLeft) + (absolute ? 0 : lineNumber(SL::VisorLeft));
    const int top = lineNumber(SL::MsgTop) + (absolute ? 0 : lineNumber(SL::VisorTop));
    p.Msg->move(left, top);
}

// A picture file into the screen or the functions panel: the picture goes into
// the back buffer, which is then drawn onto the surface whether or not one loaded.
void backgroundPicture(Picture* surface, Bitmap* backBuffer, const std::string& file) {
    // An empty name loads nothing but still redraws the surface from the back buffer, so clearing
    // the edit does not by itself blank the area. The back buffer may be null, and then only the
    // load and the repaint are done.
    TForm1& p = player();
    if (!file.empty()) p.LoadImage(file, surface);
    if (backBuffer) surface->bitmap().canvas().draw(0, 0, *backBuffer);
    surface->update();
}

// The colour goes into both the visible bitmap and the back buffer; if only the visible one were
// filled, the next draw from the buffer would bring the old contents back. The buffer may not have
// been created, hence the null test in the loop. Each canvas also keeps the colour as its brush
// for later drawing.
void fillFunctionsPanel(TColor c) {
    TForm1& p = player();
    for (Bitmap* b : {&p.TelCmd->bitmap(), p.PanelBmp.get()}) {
        if (!b) continue;
        b->canvas().BrushColor = c;
        b->fill(c);
    }
    p.TelCmd->update();
}

using R = std::optional<int>;
// The result of an edit row's routine is the number the widget reports after the change, or none
// when there is nothing to read back. Of the rows below, the panel's width and height and the
// viewer's top and left return a number.
constexpr R none = std::nullopt;

// Rows store pointers to members rather than pointers to widgets: F(LGpan) is &TForm2::LGpan. The
// tables can therefore be built without a form, and the widget is found only when a row is
// combined with one, as in f.*r.edit.
#define F(member) &TForm2::member

}  // namespace

// The table is built at the first call and then lives, unchanged, until the program ends, so a
// pointer to one of its rows may be kept. The columns run: control name, edit, settings line, kind
// of value, message, a flag, the swatch that shows the colour (nullptr if there is none) and the
// routine that applies the value to the player. An edit whose routine only returns none has no
// further effect on the widgets from here.
const std::vector<EditRow>& editRows() {
    static const std::vector<EditRow> rows = {
        // Panel.
        {"LGpan", F(LGpan), SL::PanelWidth, Kind::Number, "Largura do painel alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok0->resize(v.n, p.Abok0->height());
             // The picture takes its width from the panel after the resize, not from v.n. Qt holds
             // a resize within the widget's minimum and maximum size, so the two would differ if
             // the panel refused part of the change. The returned width is the one really taken,
             // for the same reason.
             p.Imp->resize(p.Abok0->width(), p.Imp->height());
             return p.Abok0->width();
         }},
        {"HTpan", F(HTpan), SL::PanelHeight, Kind::Number, "Altura do painel alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok0->resize(p.Abok0->width(), v.n);
             // As with the width, the picture follows the height the panel ended up with, and that
             // height is what is returned.
             p.Imp->resize(p.Imp->width(), p.Abok0->height());
             return p.Abok0->height();
         }},
        {"TELaber", F(TELaber), SL::OpeningPicture, Kind::Name, "Nome da tela de abertura alterado.", true, nullptr,
         [](TForm2&, const Value&) -> R { return none; }},
        {"TELpan", F(TELpan), SL::PanelPicture, Kind::Name, "Nome do arquivo gráfico do painel alterado.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             // An empty name leaves the picture already on the panel in place.
             if (!v.text.empty()) player().LoadImage(v.text, player().Imp);
             return none;
         }},
        {"CorGeFu", F(CorGeFu), SL::MainBgColor, Kind::ColourOrGrey, "Cor geral de fundo alterada.", true,
         F(CorGeFuSh),
         [](TForm2&, const Value& v) -> R {
             setWidgetColor(&player(), v.c);
             return none;
         }},
        // Default colours: only the swatch follows an edit.
        {"TXTcor", F(TXTcor), SL::TextColor, Kind::Colour, "Cor default de texto alterada.", true, F(TXTshp),
         [](TForm2&, const Value&) -> R { return none; }},
        {"FNDcor", F(FNDcor), SL::BgColor, Kind::Colour, "Cor default de fundo alterada.", true, F(FNDshp),
         [](TForm2&, const Value&) -> R { return none; }},
        {"LNKcor", F(LNKcor), SL::LinkColor, Kind::Colour, "Cor default de link alterada.", true, F(LNKshp),
         [](TForm2&, const Value&) -> R { return none; }},
        {"VZKcor", F(VZKcor), SL::VLinkColor, Kind::Colour, "Cor default de link vizitado alterada.", true, F(VZKshp),
         [](TForm2&, const Value&) -> R { return none; }},
        // Default font.
        {"FNTdef", F(FNTdef), SL::FontName, Kind::Name, "Nome default de fonte alterado.", true, nullptr,
         [](TForm2& f, const Value& v) -> R {
             // The three sample labels show the new font at once. The two canvases only have their
             // font changed, which affects text drawn from now on; what is already painted in the
             // bitmaps stays as it is.
             for (QLabel* ex : {f.Ex1, f.Ex2, f.Ex3}) setFontName(ex, v.text);
             TForm1& p = player();
             p.Tela->bitmap().canvas().Font.Name = v.text;
             p.TelCmd->bitmap().canvas().Font.Name = v.text;
             return none;
         }},
        {"SZEdef", F(SZEdef), SL::FontSize, Kind::Number, "Tamanho da fonte default alterado.", true, nullptr,
         [](TForm2& f, const Value& v) -> R {
             for (QLabel* ex : {f.Ex1, f.Ex2, f.Ex3}) setFontSize(ex, v.n);
             TForm1& p = player();
             p.Tela->bitmap().canvas().Font.Size = v.n;
             p.TelCmd->bitmap().canvas().Font.Size = v.n;
             // Besides the samples and the canvases, the default size is given to the message
             // area, the same widget that the Edit2 row sizes. Whichever of the two was applied
             // last decides the size on screen. The default font name above has no such effect.
             setFontSize(p.Msg, v.n);
             return none;
         }},
        // Viewer and screen.
        {"VIStop", F(VIStop), SL::VisorTop, Kind::Number, "Coordenada TOP da área do visor alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok1->move(p.Abok1->x(), v.n);
             // The line takes what the viewer reports before the message area follows it.
             const int top = p.Abok1->y();
             // placeMessageArea adds the viewer's top from this line, so calling it before the
             // write would place the area by the old number. With a message top of 10 and a viewer
             // moved from 50 to 80, the area goes from 60 to 90; without the write it would stay
             // at 60.
             p.SetSetting(SL::VisorTop, vstr::intToStr(top));
             placeMessageArea();
             return top;
         }},
        {"VISlft", F(VISlft), SL::VisorLeft, Kind::Number, "Coordenada LEFT da área do visor alterada.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok1->move(v.n, p.Abok1->y());
             const int left = p.Abok1->x();
             // Same order as for the top: the line must hold the new left before the message area
             // is placed relative to it.
             p.SetSetting(SL::VisorLeft, vstr::intToStr(left));
             placeMessageArea();
             return left;
         }},
        {"VISwid", F(VISwid), SL::VisorWidth, Kind::Number, "Largura do visor alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok1->resize(v.n, p.Abok1->height());
             // MsgMd0 is given the viewer's size in both directions, here and in the height row,
             // so a change to one of the two widgets belongs in the other as well.
             p.MsgMd0->resize(v.n, p.MsgMd0->height());
             return none;
         }},
        {"VIShgt", F(VIShgt), SL::VisorHeight, Kind::Number, "Altura do visor alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok1->resize(p.Abok1->width(), v.n);
             p.MsgMd0->resize(p.MsgMd0->width(), v.n);
             return none;
         }},
        {"M1TELwid", F(M1TELwid), SL::ScreenWidth, Kind::Number, "Largura da tela alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Tela->resize(v.n, p.Tela->height());
             // The screen and PanTel are kept the same size; resizing one alone would leave the
             // drawing surface larger or smaller than its partner.
             p.PanTel->resize(v.n, p.PanTel->height());
             return none;
         }},
        {"M1TELhgt", F(M1TELhgt), SL::ScreenHeight, Kind::Number, "Altura da tela alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Tela->resize(p.Tela->width(), v.n);
             p.PanTel->resize(p.PanTel->width(), v.n);
             return none;
         }},
        {"TelFnd", F(TelFnd), SL::ScreenBackground, Kind::Name, "Nome da imagem da tela de fundo alterado.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             backgroundPicture(player().Tela, player().ScreenBmp.get(), v.text);
             return none;
         }},
        // Message area.
        {"M1MSGtop", F(M1MSGtop), SL::MsgTop, Kind::Number, "Coordenada TOP da área de mensagens alterada.", true,
         nullptr,
         [](TForm2&, const Value&) -> R {
             // The value passed in is not used: the position is worked out again from the settings
             // lines, because the viewer's offset may have to be added. This relies on the message
             // line already holding the new number when the routine runs. The left row works the
             // same way.
             placeMessageArea();
             return none;
         }},
        {"M1MSGlft", F(M1MSGlft), SL::MsgLeft, Kind::Number, "Coordenada LEFT da área de mensagens alterada.", true,
         nullptr,
         [](TForm2&, const Value&) -> R {
             placeMessageArea();
             return none;
         }},
        {"M1MSGwid", F(M1MSGwid), SL::MsgWidth, Kind::Number, "Largura da área de mensagens alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Msg->resize(v.n, player().Msg->height());
             return none;
         }},
        {"M1MSGhgt", F(M1MSGhgt), SL::MsgHeight, Kind::Number, "Altura da área de mensagens alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Msg->resize(player().Msg->width(), v.n);
             return none;
         }},
        {"Edit1", F(Edit1), SL::MsgFontName, Kind::Name, "Nome da fonte da área de mensagens alterado.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             setFontName(player().Msg, v.text);
             return none;
         }},
        {"Edit2", F(Edit2), SL::MsgFontSize, Kind::Number, "Tamanho da fonte da área de mensagens alterado.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             setFontSize(player().Msg, v.n);
             return none;
         }},
        {"Edit3", F(Edit3), SL::MsgTextColor, Kind::Colour, "Cor do texto da área de mensagens alterado.", false,
         F(Shape4),
         [](TForm2&, const Value& v) -> R {
             setWidgetTextColor(player().Msg, v.c);
             return none;
         }},
        {"Edit4", F(Edit4), SL::MsgBgColor, Kind::Colour, "Cor do fundo da área de mensagens foi alterada.", false,
         F(Shape5),
         [](TForm2&, const Value& v) -> R {
             setWidgetColor(player().Msg, v.c);
             return none;
         }},
        // Command area.
        {"INPTtop", F(INPTtop), SL::InputTop, Kind::Number, "Coordenada TOP da área de comandos alterada.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Input->move(player().Input->x(), v.n);
             return none;
         }},
        {"INPTlft", F(INPTlft), SL::InputLeft, Kind::Number, "Coordenada LEFT da área de comandos alterada.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Input->move(v.n, player().Input->y());
             return none;
         }},
        {"INPTwid", F(INPTwid), SL::InputWidth, Kind::Number, "Largura da área de comandos alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Input->resize(v.n, player().Input->height());
             return none;
         }},
        {"INPThgt", F(INPThgt), SL::InputHeight, Kind::Number, "Altura da área de comandos alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Input->resize(player().Input->width(), v.n);
             return none;
         }},
        {"INPTfnt", F(INPTfnt), SL::InputFontName, Kind::Name, "Nome da fonte da área de comandos alterada.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             setFontName(player().Input, v.text);
             return none;
         }},
        {"INPTsze", F(INPTsze), SL::InputFontSize, Kind::Number, "Altura da fonte da área de comandos alterada.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             setFontSize(player().Input, v.n);
             return none;
         }},
        {"INPTcrt", F(INPTcrt), SL::InputTextColor, Kind::Colour, "Cor da fonte da área de comandos foi alterada.",
         true, F(INPTsh1),
         [](TForm2&, const Value& v) -> R {
             setWidgetTextColor(player().Input, v.c);
             return none;
         }},
        {"INPTfnd", F(INPTfnd), SL::InputBgColor, Kind::Colour, "Cor da área de comandos foi alterada.", true,
         F(INPTshp),
         [](TForm2&, const Value& v) -> R {
             setWidgetColor(player().Input, v.c);
             return none;
         }},
        // Function area.
        {"FNCtop", F(FNCtop), SL::FuncTop, Kind::Number, "Coordenada TOP da área de funções alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Abok2->move(player().Abok2->x(), v.n);
             return none;
         }},
        {"FNClft", F(FNClft), SL::FuncLeft, Kind::Number, "Coordenada LEFT da área de funções alterada.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             player().Abok2->move(v.n, player().Abok2->y());
             return none;
         }},
        {"FNCwid", F(FNCwid), SL::FuncWidth, Kind::Number, "Largura da área de funções alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok2->resize(v.n, p.Abok2->height());
             // Abok2 and the TelCmd surface get the same width here and the same height in the
             // next row, so that the two stay matched.
             p.TelCmd->resize(v.n, p.TelCmd->height());
             return none;
         }},
        {"FNChgt", F(FNChgt), SL::FuncHeight, Kind::Number, "Altura da área de funções alterada.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.Abok2->resize(p.Abok2->width(), v.n);
             p.TelCmd->resize(p.TelCmd->width(), v.n);
             return none;
         }},
        {"FNCcor", F(FNCcor), SL::FuncColor, Kind::ColourOrLine, "Cor da área de funções alterada.", true, F(FNCshp),
         [](TForm2&, const Value& v) -> R {
             // The widget's own colour and the two bitmaps are separate, so both have to change
             // for the area to look uniform. The Image18 chart row does the same pair of steps.
             setWidgetColor(player().Abok2, v.c);
             // Filling the panel whole erases what it showed.
             fillFunctionsPanel(v.c);
             return none;
         }},
        {"FncFnd", F(FncFnd), SL::FuncPicture, Kind::Name, "Nome da imagem da área de funções foi alterado.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             backgroundPicture(player().TelCmd, player().PanelBmp.get(), v.text);
             return none;
         }},
        // End button.
        {"BTFIMimg", F(BTFIMimg), SL::EndBtnPicture, Kind::Name, "Imagem do botão de encerramento alterada.", true,
         nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.btFimHint = v.text;
             p.btFim->setToolTip(vtext::toQ(v.text));
             // The picture loaded is the one whose name has "U-" in front: typing end.bmp loads
             // U-end.bmp. The hint and the tooltip keep the name as typed, without the prefix.
             p.LoadImage("U-" + v.text, p.btFim);
             return none;
         }},
        {"BTFIMlab", F(BTFIMlab), SL::EndCaption, Kind::Name, "Label do botão de encerramento alterado.", true, nullptr,
         [](TForm2&, const Value& v) -> R {
             player().lbFim->setText(vtext::toQ(v.text));
             // setText does not resize a label that is placed by hand, so without adjustSize a
             // longer caption would be cut off at the old width. The font name and size rows below
             // need the call for the same reason.
             player().lbFim->adjustSize();
             return none;
         }},
        {"BTFIMtop", F(BTFIMtop), SL::EndBtnTop, Kind::Number, "Coordenada TOP do botão de encerramento alterada.",
         true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.btFim->move(p.btFim->x(), v.n);
             // The caption sits 3 pixels below the top of the button, so a top of 100 puts it at
             // 103. Its x is left alone.
             p.lbFim->move(p.lbFim->x(), v.n + 3);
             return none;
         }},
        {"BTFIMlft", F(BTFIMlft), SL::EndBtnLeft, Kind::Number, "Coordenada LEFT do botão de encerramewnto alterada.",
         true, nullptr,
         [](TForm2&, const Value& v) -> R {
             TForm1& p = player();
             p.btFim->move(v.n, p.btFim->y());
             // The caption starts 5 pixels to the right of the button: a left of 20 and a button
             // 60 wide give 85. The button's width is read at the moment of the edit.
             p.lbFim->move(v.n + p.btFim->width() + 5, p.lbFim->y());
             return none;
         }},
        {"BTFIMfnt", F(BTFIMfnt), SL::EndFontName, Kind::Name, "Nome da fonte do botão de encerramento alterada.",
         true, nullptr,
         [](TForm2&, const Value& v) -> R {
             setFontName(player().lbFim, v.text);
             player().lbFim->adjustSize();
             return none;
         }},
        {"BTFIMsze", F(BTFIMsze), SL::EndFontSize, Kind::Number, "Altura da fonte do botão de encerramento alterada.",
         true, nullptr,
         [](TForm2&, const Value& v) -> R {
             setFontSize(player().lbFim, v.n);
             player().lbFim->adjustSize();
             return none;
         }},
        {"BTFIMcrt", F(BTFIMcrt), SL::EndTextColor, Kind::Colour, "Cor da fonte do botão de encerramento alterada.",
         true, F(BTFIMshp),
         [](TForm2& f, const Value& v) -> R {
             setWidgetTextColor(player().lbFim, v.c);
             f.BTFIMcrt->setFocus();
             return none;
         }},
        // Sounds and registers.
        {"SomIni", F(SomIni), SL::OpeningSound, Kind::Name, "Som inicial alterado.", true, nullptr,
         [](TForm2&, const Value&) -> R { return none; }},
        {"VolIni", F(VolIni), SL::OpeningSoundVolume, Kind::Volume, "Volume inicial alterado.", true, nullptr,
         [](TForm2&, const Value&) -> R { return none; }},
        {"edTtReg", F(edTtReg), SL::RegisterCount, Kind::RegisterTotal, "Quantidade total de registradores alterada.",
         true, nullptr,
         [](TForm2&, const Value& v) -> R {
             // Every register and register name of the open adventure is emptied;
             // the player writes both lists at its next save.
             TForm1& p = player();
             p.RegisterCount = v.n;
             // One more entry than the total is made so that the index v.n itself is valid: a
             // total of 50 gives entries 0 to 50. The assign replaces the contents even when the
             // total is unchanged. The total must not be negative here, since the cast to size_t
             // would turn it into a very large number.
             p.Registers.assign(static_cast<size_t>(v.n) + 1, std::string());
             p.RegisterNames.assign(static_cast<size_t>(v.n) + 1, std::string());
             return none;
         }},
    };
    return rows;
}

// Toggles that share a settings line are told apart by the number after it: the bold, italic and
// underline toggles of one style line have 1, 2 and 3, while a toggle with a line to itself has 0.
// The two texts are the messages for on and off; style toggles have one text and nullptr for the
// second.
const std::vector<ToggleRow>& toggleRows() {
    static const std::vector<ToggleRow> rows = {
        // The panel's transparency is read by the player only; the page's
        // illustration shows it.
        {"lbTrans", F(lbTrans), SL::PanelOpaque, 0, false, "Painel sem transparência.", "Painel com transparência.",
         [](TForm2& f, bool opaque) {
             // The setting records opacity while the bitmap wants transparency, so the value is
             // inverted: on means opaque, which sets Transparent to false and matches the first
             // message of the row.
             f.Area0->bitmap().Transparent = !opaque;
             f.Area0->update();
         }},
        {"Biu1", F(Biu1), SL::DefaultStyle, 1, false, "Atributo BOLD da fonte default alterado.", nullptr,
         [](TForm2& f, bool on) {
             // The player's flag holds the default style, and the samples on the page are updated
             // beside it. Both must be set, as nothing here derives one from the other.
             player().FontBold = on;
             for (QLabel* ex : {f.Ex1, f.Ex2, f.Ex3}) setBold(ex, on);
         }},
        {"Biu2", F(Biu2), SL::DefaultStyle, 2, false, "Atributo ITALIC da fonte default alterado.", nullptr,
         [](TForm2& f, bool on) {
             player().FontItalic = on;
             for (QLabel* ex : {f.Ex1, f.Ex2, f.Ex3}) setItalic(ex, on);
         }},
        {"Biu3", F(Biu3), SL::DefaultStyle, 3, false, "Atributo UNDERLINE da fonte default alterado.", nullptr,
         [](TForm2& f, bool on) {
             // The link samples stay underlined.
             player().FontUnderline = on;
             setUnderline(f.Ex1, on);
         }},
        {"M1MSGvis", F(M1MSGvis), SL::MsgShown, 0, true, "Área de mensagens ativada.", "Área de mensagens desativada.",
         [](TForm2&, bool on) { player().Msg->setVisible(on); }},
        {"Biu1a", F(Biu1a), SL::MsgStyle, 1, false, "Atributo BOLD da área de mensagens alterado.", nullptr,
         [](TForm2&, bool on) { setBold(player().Msg, on); }},
        {"Biu2a", F(Biu2a), SL::MsgStyle, 2, false, "Atributo ITALIC da área de mensagens alterado.", nullptr,
         [](TForm2&, bool on) { setItalic(player().Msg, on); }},
        {"Biu3a", F(Biu3a), SL::MsgStyle, 3, false, "Atributo UNDERLINE da área de mensagens alterado.", nullptr,
         [](TForm2&, bool on) { setUnderline(player().Msg, on); }},
        {"INPTvis", F(INPTvis), SL::InputShown, 0, true, "Área de input ativada.", "Área de input desativada.",
         [](TForm2&, bool on) { player().Input->setVisible(on); }},
        {"Biu7", F(Biu7), SL::InputStyle, 1, false, "Atributo BOLD da área de comandos alterado.", nullptr,
         [](TForm2&, bool on) { setBold(player().Input, on); }},
        {"Biu8", F(Biu8), SL::InputStyle, 2, false, "Atributo ITALIC da área de comandos alterado.", nullptr,
         [](TForm2&, bool on) { setItalic(player().Input, on); }},
        {"Biu9", F(Biu9), SL::InputStyle, 3, false, "Atributo UNDERLINE da área de comandos alterado.", nullptr,
         [](TForm2&, bool on) { setUnderline(player().Input, on); }},
        {"FNCvis", F(FNCvis), SL::FuncShown, 0, true, "Área de funções ativada.", "Área de funções desativada.",
         [](TForm2&, bool on) { player().Abok2->setVisible(on); }},
    };
    return rows;
}

// Each chart row names the same settings line, edit and swatch as the edit row for that colour, so
// a change to one of these has to be made in both tables. The routines may differ: for the default
// text, background and link colours the edit rows change no widget, while a chart click also
// recolours the samples, and for text and background the viewer too.
const std::vector<ChartRow>& chartRows() {
    static const std::vector<ChartRow> rows = {
        {"Image1", F(Image1), SL::MainBgColor, F(CorGeFu), F(CorGeFuSh), "Cor geral de fundo alterada.", true,
         [](TForm2&, TColor c) { setWidgetColor(&player(), c); }},
        {"Image2", F(Image2), SL::TextColor, F(TXTcor), F(TXTshp), "Cor default de texto alterada.", true,
         [](TForm2& f, TColor c) {
             // Only the plain text sample takes this colour; the two link samples have their own,
             // set by the Image4 and Image5 rows.
             setWidgetTextColor(f.Ex1, c);
             setWidgetTextColor(player().Abok1, c);
         }},
        {"Image3", F(Image3), SL::BgColor, F(FNDcor), F(FNDshp), "Cor default de fundo alterada.", true,
         [](TForm2& f, TColor c) {
             // All three samples change together because links are shown on the same background as
             // plain text.
             for (QLabel* ex : {f.Ex1, f.Ex2, f.Ex3}) setWidgetColor(ex, c);
             player().Abok1->setColor(c);
         }},
        {"Image4", F(Image4), SL::LinkColor, F(LNKcor), F(LNKshp), "Cor default de link alterada.", true,
         [](TForm2& f, TColor c) { setWidgetTextColor(f.Ex2, c); }},
        {"Image5", F(Image5), SL::VLinkColor, F(VZKcor), F(VZKshp), "Cor default de link vizitado alterada.", true,
         [](TForm2& f, TColor c) { setWidgetTextColor(f.Ex3, c); }},
        {"Image10", F(Image10), SL::MsgTextColor, F(Edit3), F(Shape4), "Cor do texto da área de mensagens foi alterada.",
         false, [](TForm2&, TColor c) { setWidgetTextColor(player().Msg, c); }},
        {"Image11", F(Image11), SL::MsgBgColor, F(Edit4), F(Shape5), "Cor do fundo da área de mensagens alterado.",
         false, [](TForm2&, TColor c) { setWidgetColor(player().Msg, c); }},
        {"Image16", F(Image16), SL::InputTextColor, F(INPTcrt), F(INPTsh1),
         "Cor do texto da área de comandos foi alterada.", false,
         [](TForm2&, TColor c) { setWidgetTextColor(player().Input, c); }},
        {"Image17", F(Image17), SL::InputBgColor, F(INPTfnd), F(INPTshp), "Cor do fundo da área de comandos foi alterada.",
         false, [](TForm2&, TColor c) { setWidgetColor(player().Input, c); }},
        {"Image18", F(Image18), SL::FuncColor, F(FNCcor), F(FNCshp), "Cor do do fundo da área de funções foi alterada.",
         false,
         [](TForm2&, TColor c) {
             // These are the steps of the FNCcor edit row, so a click on the chart and a typed
             // colour give the same result, including the loss of what the panel was showing.
             setWidgetColor(player().Abok2, c);
             fillFunctionsPanel(c);
         }},
        {"Image19", F(Image19), SL::EndTextColor, F(BTFIMcrt), F(BTFIMshp),
         "Cor da fonte do botão de encerramento alterada.", true,
         [](TForm2&, TColor c) { setWidgetTextColor(player().lbFim, c); }},
    };
    return rows;
}

#undef F

// Finds the row by comparing widget addresses: f.*r.edit is this form's own control for the row. A
// control without a row gives nullptr, which the caller must be ready for. The returned pointer
// refers to the static table and is not to be deleted.
const EditRow* rowOf(const TForm2& f, const QLineEdit* edit) {
    for (const EditRow& r : editRows())
        if (f.*r.edit == edit) return &r;
    return nullptr;
}

// The type of the pointer passed in chooses the overload, and with it the table searched, so a
// control has to be passed as the type its row uses.
const ToggleRow* rowOf(const TForm2& f, const QLabel* toggle) {
    for (const ToggleRow& r : toggleRows())
        if (f.*r.label == toggle) return &r;
    return nullptr;
}

const ChartRow* rowOf(const TForm2& f, const Picture* chart) {
    for (const ChartRow& r : chartRows())
        if (f.*r.chart == chart) return &r;
    return nullptr;
}

// Both x and y are meant to lie inside the chart, from 0 to its size less one. Since saturation is
// always full and lightness stays clear of both ends, black, white and greys cannot come from a
// chart. In a chart 271 high, y = 90 gives hue 30 + 90 = 120, a pure green hue.
TColor chartColour(int x, int y) {
    // Hue by row, from orange (30 degrees) through yellow, green, cyan and blue
    // to violet and magenta (300 degrees); lightness by column, dark to pale.
    const int hue = 30 + y * 270 / (kChartHeight - 1);
    // Multiplying before dividing matters in whole numbers: x / (kChartWidth - 1) would be 0 for
    // every column but the last. The first column gives 25 and the last 240; in a chart 216 wide,
    // x = 100 gives 125. Far outside the chart the result would leave the 0 to 255 that QColor
    // accepts.
    const int lightness = 25 + x * 215 / (kChartWidth - 1);
    const QColor q = QColor::fromHsl(hue, 255, lightness);
    return vcolour::rgb(q.red(), q.green(), q.blue());
}

// The colour is read back from the Window role of the frame's palette, so this matches setSwatch
// only as long as setWidgetColor paints through that role. A colour given by a style sheet alone
// would not be seen here.
TColor swatchColour(const QFrame* swatch) {
    const QColor q = swatch->palette().color(QPalette::Window);
    return vcolour::rgb(q.red(), q.green(), q.blue());
}

void setSwatch(QFrame* swatch, TColor c) { setWidgetColor(swatch, c); }

}  // namespace vconfig
