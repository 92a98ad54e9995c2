// The runtime status window: the author's live view of a running adventure
// (position, scripts, watched registers, one object, buffer previews, line).
// The main window fills it through TForm1::RefreshStatusWindow.
#pragma once
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "platform/controls.h"
#include "platform/form.h"

class ToolTitleBar;

class TForm2z : public Form {
public:
    TForm2z();
    ~TForm2z() override;

    void FormCreate();

    ToolTitleBar* TitleBar = nullptr;
    Picture* Barra = nullptr;
    QLabel* lbTit = nullptr;  // "Status atuais:"
    Picture* Tic = nullptr;
    Picture* BtFch = nullptr;
    // Pages by index: 0 "Default" (status), 1 "Buffers" (previews).
    Notebook* Abook = nullptr;
    // The vertical lock of the title bar; off, the window docks at the tools
    // window's right edge.
    bool VerticalLock() const;

    // Watched registers, by number or by name (Enter), rows 0 to 5.
    QLineEdit* Ed0 = nullptr;
    QLineEdit* Ed1 = nullptr;
    QLineEdit* Ed2 = nullptr;
    QLineEdit* Ed3 = nullptr;
    QLineEdit* Ed4 = nullptr;
    QLineEdit* Ed5 = nullptr;
    QLabel* Label20 = nullptr;  // "parar tudo"
    QLabel* Label22 = nullptr;  // "start"
    QLabel* Ampl = nullptr;     // "[ ]": the buffer previews
    QLabel* Label10 = nullptr;  // "< >": back to the status page

    // Enter in a register edit (or the object edit): watches and refreshes.
    // True when the key is swallowed.
    bool Ed0KeyPress(QLineEdit* edit, int key);
    // Ends the running or waiting run and stops the script sounds.
    void Label20Click();
    // The adventure's start script into the tools window's editor.
    void Label22Click();
    void AmplClick();
    void Label10Click();
    void TicClick();
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    QLineEdit* regEdit(int slot) const;

    QLabel* lbPosic = nullptr;   // position script
    QLabel* lbScript = nullptr;  // running script
    QLabel* lbRet = nullptr;     // return script
    QLabel* lbLinha = nullptr;   // line the runner is at
    QCheckBox* ckF8 = nullptr;   // load the running script into the editor after each run

    // Values of the six watched registers.
    QLabel* lbReg0 = nullptr;
    QLabel* lbReg1 = nullptr;
    QLabel* lbReg2 = nullptr;
    QLabel* lbReg3 = nullptr;
    QLabel* lbReg4 = nullptr;
    QLabel* lbReg5 = nullptr;

    // The watched object: its identifier (typed by the author), record and picture.
    QLineEdit* Edo = nullptr;
    QLabel* obNom = nullptr;
    QLabel* obDsc = nullptr;
    QLabel* obLoc = nullptr;
    QLabel* obShp = nullptr;
    QLabel* obTg1 = nullptr;
    QLabel* obTg2 = nullptr;
    QLabel* obTg3 = nullptr;
    Picture* obImg = nullptr;

    // Reduced previews: screen back buffer, effect bitmap, head-up picture.
    Picture* Bfx1 = nullptr;
    Picture* Bfx2 = nullptr;
    Picture* Bfx3 = nullptr;

    // lbReg0..lbReg5 by slot.
    QLabel* regLabel(int slot) const;

    // The runner's line for lbLinha. Painting it after every line would cost
    // more than running the line, so the number is kept and shown at most
    // about 30 times a second (a timer shows the last one while the run waits).
    void NoteLine(int line) {
        pendingLine_ = line;
        if (--linesUntilCheck_ <= 0) lineCheck();
    }
    // Shows the last noted line now and drops any later showing.
    void ShowNotedLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void lineCheck();

    static constexpr int kLinePaintMs = 33;
    // Lines between two looks at the clock.
    static constexpr int kLinesPerCheck = 16;
    int pendingLine_ = 0;
    int linesUntilCheck_ = 0;
    QElapsedTimer lineShown_;
    QTimer lineTimer_;
};

extern TForm2z* Form2z;
