// The program entry: creates the seventeen windows in their order, runs the
// message loop and destroys them in reverse order.
#include <QApplication>
#include <cstdlib>

#include "platform/app.h"
#include "player/program.h"

int main(int argc, char** argv) {
    // Window placement, stay-on-top and shaped windows need X11 where it exists.
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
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
