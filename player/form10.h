// The Monitor window of display mode "4": a panel holding the Monitor picture,
// drawn from an off-screen surface at the interpreter's zoom, between two bars;
// over it the legend, the input line and an object viewer.
#pragma once
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/form.h"

class TForm10 : public Form {
public:
    TForm10();
    ~TForm10() override;

    QWidget* PanMon = nullptr;   // the panel that holds the picture
    Picture* Monitor = nullptr;  // the Monitor picture
    QLabel* Legda = nullptr;     // the legend
    QLabel* Sombra = nullptr;    // its shadow
    QPlainTextEdit* Inpt4 = nullptr;  // the input line
    QWidget* moSbx = nullptr;    // the object viewer's panel
    Picture* moFnd = nullptr;    // its background picture
    Picture* moImg = nullptr;    // its content picture
    QLabel* moLb0 = nullptr;     // scroll track
    QLabel* moLb1 = nullptr;     // scroll thumb
    QWidget* ShpTop = nullptr;   // bars around the panel
    QWidget* ShpBot = nullptr;
    Bitmap Surface;              // the off-screen surface of display mode "4"
    bool CommandMode = false;    // the input line takes commands

    void FormCreate();
    void FormMouseDown();
    void MonitorMouseDown(int x, int y);
    void MonitorMouseMove(int x, int y);
    void MonitorMouseUp(int x, int y);
    void LegdaMouseDown();
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    // Enter seen by the window first; true when the window takes the key.
    bool FormKeyPress(int key, bool inputFocused);
    // A character typed into the input line (it may be changed); true when consumed.
    bool Inpt4KeyPress(QString& ch, int key);
    void Inpt4KeyUp(int key);
    void FormMouseWheel(int delta);
    void moImgMouseDown(int x, int y);
    void moImgMouseMove(int x, int y);
    void moImgMouseUp(int x, int y);
    void moLb1MouseDown(int x, int y);
    void moLb1MouseMove(int x, int y);
    void moLb1MouseUp();

private:
    bool commandEnterDown_ = false;  // Enter was pressed in the input line for a command
};

extern TForm10* Form10;
