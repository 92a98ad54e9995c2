// Geometry of the Monitor window of display mode "4": the logical Monitor is
// scaled to fit the maximised window with its aspect kept and centred, and two
// bars fill the margins.
#pragma once
#include <QRect>

struct MonitorLayout {
    double Zoom = 1.0;
    int SurfaceW = 0, SurfaceH = 0;  // the picture and its surface
    int PanelX = 0, PanelY = 0;      // the panel's place in the window
    QRect Top, Bottom;               // the two bars (left and right when the margins are at the sides)
    int BoxX = 0, BoxY = 0, BoxW = 0, BoxH = 0;  // the default text box, in picture pixels
};

// windowW x windowH: the maximised window; monitorW x monitorH: the logical
// Monitor (both positive).
MonitorLayout ComputeMonitorLayout(int windowW, int windowH, int monitorW, int monitorH);
