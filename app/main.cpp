// The program entry: creates the seventeen windows in their order, runs the
// message loop and destroys them in reverse order.
#include <QApplication>

#include "platform/app.h"
#include "platform/startup_env.h"
#include "player/program.h"

int main(int argc, char** argv) {
    // Before Qt starts: the X11 platform where it exists, the web engine's
    // sandbox switch when running as root.
    vstartup::prepareEnvironment();
    // The web engine shares its rendering contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnelo 3"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnelo 3"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The launcher's create step shows the main window and itself.
    vprogram::createWindows();
    int rc = QApplication::exec();
    vprogram::destroyWindows();
    return rc;
}
