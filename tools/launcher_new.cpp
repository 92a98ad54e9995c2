// A new adventure from the template: the launcher's panel on the page "Jogos".
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form8.h"
#include "tools/menu2.h"
#include "tools/template.h"

namespace fs = std::filesystem;

void TMenu2::Edit1KeyPress(char key) {
    if (key == '\r') btNewClick();
}

void TMenu2::btNewClick() {
    NwStt->clear();
    std::string name = vtext::fromQ(Edit1->text());
    if (name.empty()) {
        NwStt->setText(QStringLiteral("Defina o nome!"));
        return;
    }
    name = vstr::replaceAll(name, " ", "_");
    Edit1->setText(vtext::toQ(name));
    // Refused before anything changes: the folder could not be made, and the
    // player's names must never point at it.
    if (!vtemplate::isValidFolderName(name)) {
        NwStt->setText(vtext::toQ(W("Nome inválido!")));
        return;
    }
    const std::string folder = Form1->ExeDir + name;
    if (vpath::dirExists(folder) || vpath::fileExists(folder)) {
        NwStt->setText(vtext::toQ(W("Nome já em uso!")));
        return;
    }

    // Typed text in an editor waits for the author's word before anything is created.
    if (!editorsLetGo()) return;
    // The template replaces what the player holds: the open adventure is saved first.
    saveOpenAdventure();

    std::error_code ec;
    fs::create_directory(fs::path(vpath::resolve(Form1->ExeDir)) / vtext::toUtf8(name), ec);
    if (ec) throw EInOutError("Cannot create folder \"" + folder + "\"");
    Form1->AdvName = name;
    Form1->AdvDir = folder + vpath::kSep;
    // The second editor's script belongs to the adventure before.
    if (Form8) Form8->Empty();

    CreateAdventureFiles();
    RefreshGames();
    // The tools window follows the new adventure, so that saving the editor
    // never writes the previous adventure's script into the new folder.
    if (Form2) {
        Form2->lbNoAdv->setText(vtext::toQ(Form1->AdvName));
        Form2->lbNoAdv->adjustSize();
        Form2->Rb1Click();
        Form2->LoadScriptIntoEditor("start.scp");
        Form2->showWarning(false);
    }
    NwStt->setText(QStringLiteral("Ok, aventura criada!"));
}

void TMenu2::CreateAdventureFiles() {
    TForm1& f = *Form1;
    f.RegisterCount = vtemplate::kRegisterCount;
    f.Script = f.IniScp = f.RetScp = "start";
    vtemplate::putSettings(f.Settings, f.AdvName);
    f.Registers.assign(static_cast<size_t>(f.RegisterCount) + 1, std::string());
    f.RegisterNames.assign(static_cast<size_t>(f.RegisterCount) + 1, std::string());
    f.Objs.clear();
    f.Objects.clear();

    const std::string base = f.AdvDir + f.AdvName;
    vlines::save(base + ".ini", f.Settings);
    vlines::save(base + ".rgs", f.Registers);
    vlines::save(base + ".nrg", f.RegisterNames);
    vlines::save(base + ".obx", f.Objects);
    vlines::save(base + ".obz", f.Objs.Items);
    vlines::save(f.AdvDir + "start.scp", {vtemplate::startScriptLine()});
    vlines::save(f.AdvDir + "comandos.scp", {});
    vlines::save(f.AdvDir + "errocmd.scp", {});

    for (const std::string& file : vtemplate::copiedFiles()) CopyAdvFile(f.ExeDir + file, f.AdvDir + file);
    CopyAdvFile(f.ExeDir + vtemplate::kPlayerProgram, base + ".exe");
}

bool TMenu2::CopyAdvFile(const std::string& source, const std::string& dest) {
    std::error_code ec;
    const std::string from = vpath::resolve(source);
    if (!fs::is_regular_file(from, ec)) return false;
    const std::string to = vpath::resolve(dest);
    std::string tmp = to + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    ::close(fd);
    const bool copied = fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec) &&
                        (fs::permissions(tmp, fs::status(from, ec).permissions(), ec), !ec) &&
                        ::rename(tmp.c_str(), to.c_str()) == 0;
    if (!copied) ::unlink(tmp.c_str());
    return copied;
}
