/*
 * Puts the settings Qt reads at start into the environment; a platform already chosen is kept,
 * while the sandbox variable is overwritten.
 */
#include "platform/startup_env.h"

#include <unistd.h>

#include <cstdlib>

namespace vstartup {

void setWebSandboxSwitch(bool runsAsRoot) {
    if (runsAsRoot) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

void prepareEnvironment() {
    setWebSandboxSwitch(geteuid() == 0);
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace vstartup
