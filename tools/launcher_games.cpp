// The launcher's adventure list and the opening of an adventure for editing.
#include <QFont>
#include <filesystem>

#include "common/colour.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace fs = std::filesystem;

namespace {

// A whole folder name of the program folder: no path, no climbing out.
bool isFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool hasAdventureFiles(const std::string& exeDir, const std::string& name) {
    for (const char* ext : {".ini", ".rgs", ".obx", ".obz"})
        if (!vpath::fileExists(exeDir + name + vpath::kSep + name + ext)) return false;
    return true;
}

int settingInt(int line) { return vstr::toInt(Form1->Setting(line)); }
TColor settingColour(int line) { return vcolour::fromText(Form1->Setting(line)); }
// Flags of this table are on when the line is not empty.
bool settingFlag(int line) { return !Form1->Setting(line).empty(); }

void setFontName(QWidget* w, const std::string& name) {
    QFont f = w->font();
    f.setFamily(vtext::toQ(name));
    w->setFont(f);
}

// Sizes are points at 96 dots per inch, as everywhere on the player screen.
void setFontSize(QWidget* w, int points) {
    QFont f = w->font();
    f.setPixelSize(std::max(1, (points * 96 + 36) / 72));
    w->setFont(f);
}

void setFontStyle(QWidget* w, const vsettings::Style& s) {
    QFont f = w->font();
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    w->setFont(f);
}

}  // namespace

void TMenu2::saveOpenAdventure() {
    if (Form1->AdvName.empty()) return;
    const std::string base = Form1->AdvDir + Form1->AdvName;
    vlines::save(base + ".ini", Form1->Settings);
    vlines::save(base + ".rgs", Form1->Registers);
    vlines::save(base + ".obx", Form1->Objects);
    vlines::save(base + ".obz", Form1->Objs.Items);
}

bool TMenu2::editorsLetGo() {
    if (!Form2) return true;
    const bool warned = Form2->WarnOfModifiedScript();
    // The second editor saves typed text over its file when that file is as
    // it left it; other typed text stays there, and the open waits.
    const bool kept = !warned && Form8 && !Form8->KeepUnsavedText();
    if (!warned && !kept) return true;
    // The author reads why in the tools window, beside the text.
    Form2->Abook->setActivePage("Script");
    Form2->show();
    Form2->raise();
    if (kept) Form::bringToFront(Form8);
    return false;
}

void TMenu2::RefreshGames() {
    NwStt->clear();
    const std::string exeDir = Form1->ExeDir;
    Lines folders;
    std::error_code ec;
    for (auto it = fs::directory_iterator(vpath::resolve(exeDir), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec)) folders.push_back(vtext::fromUtf8(it->path().filename().string()));
    }
    SortedList sorted;  // by name, whatever the letter case
    sorted.setItems(folders);

    Games->clear();
    for (const std::string& name : sorted.Items) {
        if (!hasAdventureFiles(exeDir, name)) continue;
        auto* item = new QListWidgetItem(vtext::toQ(name), Games);
        item->setSizeHint(QSize(Games->width(), 24));
    }
}

void TMenu2::btCriClick() {
    RefreshGames();
    ShowPage("Jogos", "Aventuras:");
    Form1->Abok0->hide();
    if (Form2) {
        Form2->hide();
        applyWarnOption();
    }
}

bool TMenu2::OpenAdventure(const std::string& name) {
    const bool valid = isFolderName(name) && vpath::fileExists(Form1->ExeDir + name + vpath::kSep + name + ".ini");
    // Refused before anything of the open adventure changes.
    if (valid && !editorsLetGo()) return false;
    Form1->Abok0->hide();
    Form2->hide();
    Form2->lbNoAdv->clear();

    if (!valid) {
        // The tools window is where the author reads the outcome: show it.
        Form2->Msg->setText(vtext::toQ(W("Esta pasta não tem uma aventura válida!")));
        Form2->show();
        Form2->raise();
        return false;
    }

    // The places of the panel and the tools window go to the adventure open until now.
    QWidget* panel = Form1->Abok0;
    panel->show();
    Form1->SetSetting(SL::PanelLeft, vstr::intToStr(panel->x()));
    Form1->SetSetting(SL::PanelTop, vstr::intToStr(panel->y()));
    Form1->SetSetting(SL::ToolsLeft, vstr::intToStr(Form2->x()));
    Form1->SetSetting(SL::ToolsTop, vstr::intToStr(Form2->y()));
    saveOpenAdventure();

    try {
        Form1->LoadAdventure(name);
    } catch (...) {
        // Nothing of the new adventure was taken over: the editor, its file
        // list and its label go on with the adventure still open.
        Form2->lbNoAdv->setText(vtext::toQ(Form1->AdvName));
        throw;
    }
    panel->move(settingInt(SL::PanelLeft), settingInt(SL::PanelTop));
    Form2->move(settingInt(SL::ToolsLeft), settingInt(SL::ToolsTop));
    // Places stored on a larger screen would leave parts out of reach.
    Form::keepOnScreen(panel);
    Form::keepOnScreen(Form2);

    Form2->lbTit->setText(vtext::toQ(W("Aventura em edição:")));
    Form2->lbTit->adjustSize();
    Form2->lbNoAdv->setText(vtext::toQ(Form1->AdvName));
    Form2->lbNoAdv->adjustSize();
    Form2->lbNoAdv->move(Form2->lbTit->width() + 10, Form2->lbNoAdv->y());

    Form1->Abok0->setCurrentIndex(0);
    Form2->lbMod->setText(vtext::toQ("modo: " + Form1->Modelo));

    SetEditorLines(Form2->Fonte, Lines());
    Form2->lbEd->clear();
    // A warning or a change mark of the script before has no object now.
    Form2->ScriptModified = false;
    Form2->showWarning(false);
    if (Form8) Form8->Empty();
    Form2->Abook->setActivePage("Script");
    Form2->show();
    if (vpath::fileExists(Form1->AdvDir + "start.scp")) Form2->LoadScriptIntoEditor("start.scp");
    return true;
}

void TMenu2::GamesDblClick() {
    if (Form9) Form9->hide();
    QListWidgetItem* item = Games->currentItem();
    if (!item || !item->isSelected()) return;
    // A refused folder leaves the screen as it was, with the outcome in view.
    if (!OpenAdventure(vtext::fromQ(item->text()))) return;
    // A game played from the navigator left the player window hidden.
    Form1->show();
    Form1->Abok1->setActivePage("1");
    applySettingsToScreen();
    Short1Click();
    Form1->btPriClick();
}

void TMenu2::applySettingsToScreen() {
    // In the order of the settings page, so that a line that does not convert
    // stops here with the rows before it applied. Colours the player does not
    // take from here are still converted for that reason.
    TForm1& f = *Form1;
    // The settings page shows the adventure's lines first: a line that stops
    // the opening below leaves the page filled.
    Form2->FillConfigPage();
    settingColour(SL::TextColor);
    settingColour(SL::BgColor);
    settingColour(SL::LinkColor);
    settingColour(SL::VLinkColor);

    Bitmap& screen = f.Tela->bitmap();
    Bitmap& panel = f.TelCmd->bitmap();
    screen.canvas().Font.Name = f.Setting(SL::FontName);
    panel.canvas().Font.Name = f.Setting(SL::FontName);
    const int fontSize = settingInt(SL::FontSize);
    screen.canvas().Font.Size = fontSize;
    panel.canvas().Font.Size = fontSize;

    QWidget* visor = f.Abok1;
    visor->move(visor->x(), settingInt(SL::VisorTop));
    visor->move(settingInt(SL::VisorLeft), visor->y());
    visor->resize(settingInt(SL::VisorWidth), visor->height());
    visor->resize(visor->width(), settingInt(SL::VisorHeight));
    const int screenWidth = settingInt(SL::ScreenWidth);
    f.Tela->resize(screenWidth, f.Tela->height());
    f.PanTel->resize(screenWidth, f.PanTel->height());
    const int screenHeight = settingInt(SL::ScreenHeight);
    f.Tela->resize(f.Tela->width(), screenHeight);
    f.PanTel->resize(f.PanTel->width(), screenHeight);

    QLabel* msg = f.Msg;
    if (f.Setting(SL::MsgAbsolute) == "*")
        msg->move(settingInt(SL::MsgLeft), settingInt(SL::MsgTop));
    else
        msg->move(settingInt(SL::MsgLeft) + settingInt(SL::VisorLeft), settingInt(SL::MsgTop) + settingInt(SL::VisorTop));
    msg->resize(settingInt(SL::MsgWidth), msg->height());
    msg->resize(msg->width(), settingInt(SL::MsgHeight));
    msg->setVisible(settingFlag(SL::MsgShown));
    setFontName(msg, f.Setting(SL::MsgFontName));
    setFontSize(msg, settingInt(SL::MsgFontSize));
    setWidgetTextColor(msg, settingColour(SL::MsgTextColor));
    setWidgetColor(msg, settingColour(SL::MsgBgColor));
    setFontStyle(msg, vsettings::style(f.Setting(SL::MsgStyle)));

    QWidget* input = f.Input;
    input->move(input->x(), settingInt(SL::InputTop));
    input->move(settingInt(SL::InputLeft), input->y());
    input->resize(settingInt(SL::InputWidth), input->height());
    input->resize(input->width(), settingInt(SL::InputHeight));
    input->setVisible(settingFlag(SL::InputShown));
    setFontName(input, f.Setting(SL::InputFontName));
    setFontSize(input, settingInt(SL::InputFontSize));
    setFontStyle(input, vsettings::style(f.Setting(SL::InputStyle)));
    setWidgetTextColor(input, settingColour(SL::InputTextColor));
    setWidgetColor(input, settingColour(SL::InputBgColor));

    QWidget* functions = f.Abok2;
    functions->move(functions->x(), settingInt(SL::FuncTop));
    functions->move(settingInt(SL::FuncLeft), functions->y());
    functions->resize(settingInt(SL::FuncWidth), functions->height());
    f.TelCmd->resize(functions->width(), f.TelCmd->height());
    f.PanelBmp->setWidth(functions->width());
    functions->resize(functions->width(), settingInt(SL::FuncHeight));
    f.TelCmd->resize(f.TelCmd->width(), functions->height());
    f.PanelBmp->setHeight(functions->height());
    // An empty line shows grey in the settings page, and the panel takes that grey.
    const std::string funcColour = f.Setting(SL::FuncColor).empty() ? "808080" : f.Setting(SL::FuncColor);
    const TColor fill = vcolour::fromText(funcColour);
    for (Bitmap* b : {&panel, f.PanelBmp.get()}) {
        b->canvas().BrushColor = fill;
        b->fill(fill);
    }
    f.TelCmd->update();
    functions->setVisible(settingFlag(SL::FuncShown));

    f.LoadImage("U-" + f.btFimHint, f.btFim);
    QLabel* end = f.lbFim;
    end->setText(vtext::toQ(f.Setting(SL::EndCaption)));
    end->move(end->x(), settingInt(SL::EndBtnTop) + 3);
    end->move(settingInt(SL::EndBtnLeft) + f.btFim->width() + 5, end->y());
    setFontName(end, f.Setting(SL::EndFontName));
    setFontSize(end, settingInt(SL::EndFontSize));
    setWidgetTextColor(end, settingColour(SL::EndTextColor));
    end->adjustSize();

    // The edit button is for the player outside the editor: out of sight here.
    f.btEdic->move(f.btEdic->x(), 1000);
    f.lbEdic->move(f.lbEdic->x(), 1000);
    f.SetSetting(SL::EditBtnTop, "1000");
}

void TMenu2::Short1Click() {
    Form1->Abok0->show();
    Form1->Abok0->raise();
    Form2->show();
    Form2->raise();
    Form2->Abook->setActivePage("Script");
    Form2->Msg->clear();
    Form2->lbMod->setText(vtext::toQ("modo: " + Form1->Modelo));
    Form2->NomeItm.setDirectory(Form1->AdvDir);
    Form2->NomeItm.setMask("*.scp");
    Form2->FillScriptListFromFileList();
    Form2->Fonte->setLineWrapMode(QPlainTextEdit::NoWrap);
    Form2->Fonte->setReadOnly(false);
    Form2->Msg->clear();
    Form2->Lb1->clear();
}

void TMenu2::Short10Click() {
    Form1->Abok0->show();
    Form1->Abok0->raise();
    Form2->show();
    Form2->raise();
    Form2->Abook->setActivePage("Config");
    Form2->Msg->clear();
    // Setting the box counts as its click: the line is written back and saved.
    Form2->ckSom->setChecked(Form1->Setting(SL::SoundsOff).empty());
}
