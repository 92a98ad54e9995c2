// The process settings each program makes before Qt starts.
#pragma once

namespace vstartup {
// The web engine refuses to run as root unless its sandbox is switched off:
// sets QTWEBENGINE_DISABLE_SANDBOX=1 when runsAsRoot.
void setWebSandboxSwitch(bool runsAsRoot);
// Both settings for this process: the sandbox switch when it runs as root
// (effective user 0), and the X11 platform where a display exists and no
// platform was chosen (window placement, stay-on-top and shaped windows need it).
void prepareEnvironment();
}  // namespace vstartup
