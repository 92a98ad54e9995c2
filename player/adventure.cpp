// Opening an adventure and the object services built on its data files.
#include <QScrollBar>
#include <array>
#include <filesystem>
#include <optional>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/settings_ranges.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/file_looks.h"
#include "platform/webview.h"
#include "player/form1.h"
#include "tools/form2.h"

namespace {

// Settings lines that opening reads as numbers and as colours. All of them are
// converted (numbers also checked against their ranges) before anything is
// taken over, so that a bad line leaves the open adventure as it was.
constexpr int kNumberLines[] = {
    SL::PanelLeft,    SL::PanelTop,    SL::ToolsLeft,    SL::ToolsTop,    SL::RegisterCount, SL::PanelWidth,
    SL::PanelHeight,  SL::FontSize,    SL::VisorLeft,    SL::VisorTop,    SL::VisorWidth,    SL::VisorHeight,
    SL::MsgLeft,      SL::MsgTop,      SL::MsgWidth,     SL::MsgHeight,   SL::MsgFontSize,   SL::InputLeft,
    SL::InputTop,     SL::InputWidth,  SL::InputHeight,  SL::InputFontSize, SL::FuncLeft,    SL::FuncTop,
    SL::FuncWidth,    SL::FuncHeight,  SL::Mode3Width,   SL::Mode3Height, SL::WebWidth,      SL::WebHeight,
    SL::EditBtnLeft,  SL::EditBtnTop,  SL::ScreenWidth,  SL::ScreenHeight, SL::EditFontSize, SL::EndBtnLeft,
    SL::EndBtnTop,    SL::EndFontSize, SL::MapWidth,     SL::MapHeight};
constexpr int kColourLines[] = {SL::BgColor,        SL::TextColor,     SL::MsgTextColor, SL::InputBgColor,
                                SL::InputTextColor, SL::EditTextColor, SL::EndTextColor};

// The settings of the adventure being opened, with its numbers and colours converted.
struct OpenSettings {
    Lines lines;
    std::array<int, SL::Count> num{};
    std::array<TColor, SL::Count> colour{};

    const std::string& operator[](int line) const {
        static const std::string empty;
        return line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)] : empty;
    }
};


// The adventure folder as a file address for generated pages. Our folders have
// no drive letter to rewrite: the address is "file://" + the absolute folder.
std::string fileAddress(const std::string& folder) {
    std::string dir = folder;
    if (dir.empty() || dir[0] != '/')
        dir = vtext::fromUtf8(std::filesystem::absolute(vtext::toUtf8(folder)).string());
    dir = vstr::replaceAll(dir, "\\", "/");
    return "file://" + vstr::replaceAll(dir, " ", "%20");
}

// One object's initial record: the first 8 lines of its ".obj" file.
Lines initialRecord(const std::string& advDir, const std::string& id) {
    Lines rec = vlines::load(vpath::inside(advDir, id + ".obj"));
    if (rec.size() < 8) throwListIndex(static_cast<long long>(rec.size()));
    rec.resize(8);
    return rec;
}

}  // namespace

void TForm1::LoadAdventure(const std::string& name) {
    // Every file is read, every number converted and checked and every picture
    // loaded before anything changes: a failed open leaves the open adventure,
    // and what is later saved of it, as it was.
    vlook::forget();
    const std::string dir = ExeDir + name + vpath::kSep;
    const std::string base = dir + name;
    OpenSettings s;
    s.lines = vlines::load(base + ".ini");
    Lines registers = vlines::load(base + ".rgs");
    Lines names;
    if (vpath::fileExists(base + ".nrg")) names = vlines::load(base + ".nrg");
    SortedList ids;
    ids.setItems(vlines::load(base + ".obz"));
    Lines objects = vlines::load(base + ".obx");
    // Numbers that size memory or the screen are checked before anything is allocated.
    for (int line : kNumberLines) s.num[line] = vsettings::toNumber(line, s[line]);
    vsettings::checkSurfaces(s.lines);
    for (int line : kColourLines) s.colour[line] = vcolour::fromText(s[line]);

    // Names of a missing or short ".nrg" give way to empty ones, never to the
    // previous adventure's.
    const long long count = s.num[SL::RegisterCount];
    if (static_cast<long long>(names.size()) < count + 1) names.assign(static_cast<size_t>(count + 1), std::string());

    // Pictures, from the new folder. A JPEG, BMP or GIF that cannot be read
    // keeps what the picture showed, as loading into the picture itself would.
    auto loaded = [&](const std::string& file, const Picture* now) {
        Bitmap b = now->bitmap();
        if (file.empty())
            b.clear();
        else
            LoadImageFrom(dir, file, b);
        return b;
    };
    std::optional<Bitmap> opening;
    if (!s[SL::OpeningPicture].empty()) opening = loaded(s[SL::OpeningPicture], TelAber);
    const std::string& panelName = s[SL::PanelPicture].empty() ? s[SL::OpeningPicture] : s[SL::PanelPicture];
    Bitmap panelPicture = loaded(panelName, Imp);
    Bitmap editFace = loaded("U-" + s[SL::EditBtnPicture], btEdic);
    Bitmap endFace = loaded("U-" + s[SL::EndBtnPicture], btFim);

    // Take over.
    AdvName = name;
    Countdown = 0;
    CountdownScript.clear();
    TimerScript.clear();
    RunTimer.setEnabled(false);
    AdvDir = dir;
    ImageDir = AdvDir;
    AdvURL = fileAddress(AdvDir);
    InputReg->hide();

    Settings = s.lines;
    Registers = std::move(registers);
    RegisterNames = std::move(names);
    Objs = std::move(ids);
    Objects = std::move(objects);

    RegisterCount = s.num[SL::RegisterCount];
    IniScp = s[SL::IniScp];
    Script = s[SL::Script];
    RetScp = s[SL::RetScp];
    Objeto = s[SL::Objeto];
    Posic = s[SL::Posic];
    FontName = s[SL::FontName];
    FontSize = s.num[SL::FontSize];
    VocabScript = s[SL::VocabScript];
    const vsettings::Style style = vsettings::style(s[SL::DefaultStyle]);
    FontBold = style.bold;
    FontItalic = style.italic;
    FontUnderline = style.underline;
    BgColor = s[SL::BgColor];
    TextColor = s[SL::TextColor];
    LinkColor = s[SL::LinkColor];
    VLinkColor = s[SL::VLinkColor];
    Modelo = s[SL::DisplayMode];
    btEdicHint = s[SL::EditBtnPicture];
    btFimHint = s[SL::EndBtnPicture];

    // Lay the screen out.
    auto putPicture = [](Picture* target, Bitmap&& picture) {
        target->bitmap() = std::move(picture);
        target->update();
    };
    const auto& n = s.num;
    const TColor bg = s.colour[SL::BgColor];
    const TColor text = s.colour[SL::TextColor];

    Abok0->setCurrentIndex(0);
    Abok0->move(n[SL::PanelLeft], n[SL::PanelTop]);
    if (Form2) Form2->move(n[SL::ToolsLeft], n[SL::ToolsTop]);
    Abok0->resize(n[SL::PanelWidth], n[SL::PanelHeight]);
    Imp->resize(Abok0->size());

    if (opening) putPicture(TelAber, std::move(*opening));
    TelAber->setEnabled(true);
    putPicture(Imp, std::move(panelPicture));
    Imp->bitmap().pixelFormat = PixelFormat::pf24bit;

    Abok1->setGeometry(n[SL::VisorLeft], n[SL::VisorTop], n[SL::VisorWidth], n[SL::VisorHeight]);
    Abok1->setColor(bg);

    // Each page is active while it is laid out, which leaves page "3" active
    // whatever the display mode; the launcher shows page "1" afterwards.
    Abok1->setActivePage("0");
    MsgMd0->resize(vnum::sub(Abok1->width(), 10), vnum::sub(Abok1->height(), 10));
    setWidgetColor(MsgMd0, bg);
    setWidgetFont(MsgMd0, makeFont(s[SL::MsgFontName], n[SL::MsgFontSize], s.colour[SL::MsgTextColor],
                                 vsettings::style(s[SL::MsgStyle])));

    Abok1->setActivePage("1");
    if (vsettings::flag(s[SL::MsgAbsolute]))
        Msg->move(n[SL::MsgLeft], n[SL::MsgTop]);
    else
        Msg->move(vnum::add(n[SL::MsgLeft], n[SL::VisorLeft]), vnum::add(n[SL::MsgTop], n[SL::VisorTop]));
    Msg->resize(n[SL::MsgWidth], n[SL::MsgHeight]);
    setWidgetColor(Msg, bg);
    const FontSpec pageFont = makeFont(FontName, FontSize, text, style);
    setWidgetFont(Msg, pageFont);
    vapp::processMessages();
    PanTel->resize(n[SL::ScreenWidth], n[SL::ScreenHeight]);
    setWidgetColor(PanTel, bg);
    Tela->resize(PanTel->size());
    prepareSurface(Tela->bitmap(), PanTel->width(), PanTel->height(), bg, makeFont(FontName, FontSize, text));
    Tela->update();
    prepareSurface(*ScreenBmp, PanTel->width(), PanTel->height(), bg, pageFont);
    if (Modelo == "4") Abok1->resize(Tela->size());

    Abok1->setActivePage("2");
    ShowBlankPage(BgColor);
    if (hasWebB()) {
        WebB()->resize(vnum::add(n[SL::WebWidth], 20), vnum::add(n[SL::WebHeight], 4));
        WebB()->update();
    }

    Abok1->setActivePage("3");
    Sbox2->resize(n[SL::Mode3Width], n[SL::Mode3Height]);
    setWidgetColor(Sbox2, bg);
    setWidgetColor(Sbox2->verticalScrollBar(), bg);
    // The page buffer sits at (5, 5) of the scroll box; only its size is kept here.
    TelMod3.setSize(vnum::sub(n[SL::Mode3Width], 21), vnum::sub(n[SL::Mode3Height], 10));
    Msg->hide();

    Sbc1->resize(n[SL::MapWidth], n[SL::MapHeight]);
    setWidgetColor(Sbc1->horizontalScrollBar(), bg);
    setWidgetColor(Sbc1->verticalScrollBar(), bg);
    MapJog->resize(Sbc1->size());
    MapJog->bitmap().setSize(Sbc1->width(), Sbc1->height());

    Input->setGeometry(n[SL::InputLeft], n[SL::InputTop], n[SL::InputWidth], n[SL::InputHeight]);
    setWidgetColor(Input, s.colour[SL::InputBgColor]);
    setWidgetFont(Input, makeFont(s[SL::InputFontName], n[SL::InputFontSize], s.colour[SL::InputTextColor],
                                vsettings::style(s[SL::InputStyle])));
    Input->setVisible(vsettings::flag(s[SL::InputShown]));

    Abok2->setGeometry(n[SL::FuncLeft], n[SL::FuncTop], n[SL::FuncWidth], n[SL::FuncHeight]);
    TelCmd->resize(Abok2->size());
    const FontSpec panelFont = makeFont(FontName, FontSize, text);
    prepareSurface(TelCmd->bitmap(), Abok2->width(), Abok2->height(), bg, panelFont);
    TelCmd->update();
    prepareSurface(*PanelBmp, Abok2->width(), Abok2->height(), bg, panelFont);
    Abok2->setVisible(vsettings::flag(s[SL::FuncShown]));

    // The buttons' captions sit beside them and show exactly when they do.
    auto button = [&](Picture* btn, QLabel* caption, int left, int top, Bitmap&& face, int fontName, int fontSize,
                      int colour, int captionText) {
        btn->move(left, top);
        putPicture(btn, std::move(face));
        // Picture buttons take their picture's size, so the caption sits beside the face.
        if (!btn->bitmap().empty()) btn->fitToBitmap();
        caption->move(vnum::add(vnum::add(btn->x(), btn->width()), 2), vnum::add(btn->y(), 3));
        setWidgetFont(caption, makeFont(s[fontName], n[fontSize], s.colour[colour]));
        caption->setText(vtext::toQ(s[captionText]));
        caption->adjustSize();
        caption->setVisible(!btn->isHidden());
    };
    button(btEdic, lbEdic, n[SL::EditBtnLeft], n[SL::EditBtnTop], std::move(editFace), SL::EditFontName,
           SL::EditFontSize, SL::EditTextColor, SL::EditCaption);
    button(btFim, lbFim, n[SL::EndBtnLeft], n[SL::EndBtnTop], std::move(endFace), SL::EndFontName, SL::EndFontSize,
           SL::EndTextColor, SL::EndCaption);

    ResetLinks();
    LinkOffsetX = 0;
    LinkOffsetY = 0;
    if (isVisible()) activateWindow();
}

void TForm1::ReloadObjects(const std::string& id) {
    if (id.empty() || id == "todos") {
        // Built aside: a missing or short ".obj" leaves the table as it was.
        Lines table;
        table.reserve(static_cast<size_t>(Objs.count()) * 8);
        for (const std::string& oid : Objs.Items) {
            const Lines rec = initialRecord(AdvDir, oid);
            table.insert(table.end(), rec.begin(), rec.end());
        }
        Objects = std::move(table);
    } else {
        const Lines rec = initialRecord(AdvDir, id);
        std::vector<size_t> matches;
        for (size_t k = 0; k < Objs.Items.size(); ++k)
            if (Objs.Items[k] == id) {
                if (8 * k + 7 >= Objects.size()) throwListIndex(8 * k + 7);
                matches.push_back(k);
            }
        for (size_t k : matches) std::copy(rec.begin(), rec.end(), Objects.begin() + static_cast<long>(8 * k));
    }
    // Nothing is saved while no adventure is open: there is no folder to save into.
    if (!AdvName.empty()) vlines::save(AdvDir + AdvName + ".obx", Objects);
}

void TForm1::ListObjectsAt(const std::string& location) {
    // The text box of mode "0" shows no object places.
    if (Modelo == "0") return;
    const std::string& where = location == "loc" ? Posic : location;
    ObjectsHere.clear();
    // Four rows of three places.
    constexpr size_t kPlaces = 12;
    for (size_t k = 0; k < Objs.Items.size() && 8 * k + 3 < Objects.size(); ++k) {
        if (Objects[8 * k + 3] != where) continue;
        ObjectsHere.push_back(Objs.Items[k]);
        if (ObjectsHere.size() == kPlaces) break;
    }
}
