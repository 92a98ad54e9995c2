// The runtime status window: the author's live view of a running adventure
// (position, scripts, watched registers, one object, buffer previews, line).
// The main window fills it through TForm1::RefreshStatusWindow.
#pragma once
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "common/colour.h"
#include "common/lines.h"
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
    // Pages by index: 0 "Default" (status), 1 "Buffers" (previews), 2 "Quintaria" (uploads).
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
    Picture* Image1 = nullptr;  // 15 x 15, no content, at the title bar's left end: the upload page

    // Enter in a register edit (or the object edit): watches and refreshes.
    // True when the key is swallowed.
    bool Ed0KeyPress(QLineEdit* edit, int key);
    // Ends the running or waiting run and stops the script sounds.
    void Label20Click();
    // The adventure's start script into the tools window's editor.
    void Label22Click();
    void AmplClick();
    void Label10Click();
    // The upload page, its password and index masked.
    void Image1Click();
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

    // --- Page "Quintaria": uploads to the web service (uploads.cpp) --------------
    QLabel* Label23 = nullptr;  // "Quintaria"
    QLabel* Label25 = nullptr;  // "<<": back to the status page
    QLineEdit* Log = nullptr;   // login
    QLineEdit* Sen = nullptr;   // password, masked with "#"
    QLineEdit* Idx = nullptr;   // index, masked with "#"
    Picture* Fm2z = nullptr;    // shows or masks the password and the index
    QLabel* Led = nullptr;      // maroon idle, green while preparing, red while sending
    QProgressBar* G1 = nullptr;
    Picture *btSaveScp = nullptr, *btSaveObj = nullptr, *btSavImg = nullptr, *Image3 = nullptr, *btDdx = nullptr,
            *btTudo = nullptr, *Browser = nullptr;
    QLabel *Lb26 = nullptr, *Lb28 = nullptr, *Lb27 = nullptr, *Lb29 = nullptr, *Lb31 = nullptr, *Lb32 = nullptr,
           *Label30 = nullptr;
    Lines lsFiles;  // work list of the whole upload
    Lines Memo1;    // the text being sent
    // The server root + "varnelo/qmorv/".
    std::string UploadServerBase() const;
    void btSaveScpClick();
    void btSaveObjClick();
    void btDdxClick();
    void btSavImgClick();
    void Image3Click();
    void btTudoClick();
    void BrowserClick();
    void Fm2zClick();
    // Enter in, or leaving, any of the three fields: all three are stored.
    void LogKeyPress();
    void LogExit();
    // The login from the state list, password and index from the secret store.
    void LoadLoginFields();
    // Posts one file of the adventure folder; the service's reply, trimmed.
    std::string UploadFile(const std::string& file);
    void ResetUploadLabels();
    int CountUploadFiles();
    Lines ListFiles(const std::string& mask);

protected:
    // Opening the window fills the login fields of the uploads page.
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void createUploadPage();
    // Posts a text to one of the upload scripts; the trimmed reply.
    std::string postText(const std::string& script, const std::string& query, const Lines& text);
    bool uploadChecks(QLabel* caption);
    void setLed(TColor c);
    void showMsg(const std::string& text);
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
