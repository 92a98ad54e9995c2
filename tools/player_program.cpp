/*
 * Turns the command line into an adventure folder, checks that folder and its parent, and opens
 * the adventure with the tool windows hidden. The folder from parseArgs goes to findPlace, and the
 * Place that comes back goes to startPlaying, which sets the program path, creates the windows and
 * loads the adventure in that order.
 */
#include "tools/player_program.h"

#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form5.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace fs = std::filesystem;

namespace vplayer {

Args parseArgs(const std::vector<std::string>& args) {
    Args out;
    for (const std::string& a : args) {
        // Tested before the folder, so a bare "xz" is never taken as one; "./xz" would be.
        if (vstr::upperAscii(a) == "XZ")
            out.xz = true;
        else if (!a.empty() && out.folder.empty())
            out.folder = a;
    }
    return out;
}

std::optional<Place> findPlace(const std::string& binaryPath, const std::string& folder) {
    std::error_code ec;
    // For "/v/castle/game.zpp" and no folder this gives "/v/castle": program folder "/v", name
    // "castle".
    fs::path adv = folder.empty() ? fs::path(binaryPath).parent_path() : fs::path(folder);
    // A bare binary name has no parent path; the current folder stands in.
    if (adv.empty()) adv = ".";
    adv = fs::weakly_canonical(fs::absolute(adv, ec), ec);
    if (ec) return std::nullopt;
    // A path ending in "/" has an empty file name, so "/v/castle/" is taken as "/v/castle".
    if (adv.filename().empty()) adv = adv.parent_path();
    const fs::path program = adv.parent_path();
    // The root folder is its own parent and cannot be an adventure.
    if (adv.filename().empty() || program.empty() || program == adv) return std::nullopt;

    const std::string name = vtext::fromUtf8(adv.filename().string());
    std::string programDir = program.string();
    if (programDir.back() != '/') programDir += '/';
    const std::string advDir = vtext::fromUtf8(programDir) + name + vpath::kSep;
    // The same tests the launcher makes: the program's settings and the adventure's own.
    if (!vpath::fileExists(vtext::fromUtf8(programDir) + "varnelo3.ini")) return std::nullopt;
    if (!vpath::fileExists(advDir + name + ".ini")) return std::nullopt;
    return Place{programDir, name};
}

bool startPlaying(const Place& place) {
    TForm1::setProgramPath(place.programDir + "varnelo3");
    vprogram::createWindows();
    if (!Form1) return false;

    bool opened = false;
    vapp::guarded([&] {
        Form1->LoadAdventure(place.adventure);
        // Reached only when LoadAdventure returns, so an error thrown there leaves opened false.
        opened = true;
    });
    // Only the player window shows: the tools stay hidden.
    QWidget* const tools[] = {Form2, Menu2, Form2z, Form5, Form8, Form9, Form19};
    for (QWidget* w : tools)
        if (w) w->hide();
    if (!opened) return false;
    // Nor do the buttons that would open them: a player copy only plays.
    for (Picture* b : {Form1->btIni, Form1->btAdv, Form1->btPri, Form1->btWeb}) {
        b->hide();
        if (auto* caption = Form1->findChild<QLabel*>(QStringLiteral("lb%1Cap").arg(b->objectName()))) caption->hide();
    }

    Form1->SplashClick();
    Form1->Abok0->setActivePage("0");
    Form1->Abok1->setActivePage("1");
    Form1->Abok0->show();
    Form1->Abok0->raise();
    Form1->show();
    // Form1 is tested again because the timer fires later, when the window may be gone.
    QTimer::singleShot(0, [] {
        if (Form1) V_GUARD(Form1->RunScript(Form1->IniScp, -1));
    });
    return true;
}

}  // namespace vplayer
