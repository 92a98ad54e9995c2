// The player program's entry: plays the adventure of the folder its copy lies
// in (or of the folder named on the command line) without the tool windows.
#include <QApplication>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/app.h"
#include "platform/startup_env.h"
#include "player/program.h"
#include "tools/player_program.h"

int main(int argc, char** argv) {
    // Before Qt starts: the X11 platform where it exists, the web engine's
    // sandbox switch when running as root.
    vstartup::prepareEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnelo 3"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnelo 3"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const vplayer::Args a = vplayer::parseArgs(args);
    const auto place = vplayer::findPlace(QCoreApplication::applicationFilePath().toStdString(), a.folder);
    if (!place) {
        vapp::reportError(W("Esta pasta não tem uma aventura válida!"));
        return 1;
    }
    if (!vplayer::startPlaying(*place)) {
        vprogram::destroyWindows();
        return 1;
    }
    const int rc = QApplication::exec();
    vprogram::destroyWindows();
    return rc;
}
