// The instruction reference window: the instruction words of the script
// language, all or one group at a time, with each word's syntax line and help
// text from the program's help folder; the syntax line goes into the script
// editor, help texts are edited and saved, and a word's web help page opens
// when the web service has one.
#pragma once
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <string>

#include "common/colour.h"
#include "common/lines.h"
#include "platform/controls.h"
#include "platform/form.h"

class ToolTitleBar;

class TForm5 : public Form {
public:
    TForm5();
    ~TForm5() override;

    void FormCreate();

    ToolTitleBar* TitleBar = nullptr;
    Picture* Barra = nullptr;
    QLabel* lbTit = nullptr;  // "Instruções de programação:"
    Picture* Tic = nullptr;
    Picture* BtFch = nullptr;

    QListWidget* Instrucs = nullptr;  // sorted words or group names
    // The list's mode (the list's tag): 0 = instruction words, 1 = group names.
    int InstrucsTag = 0;
    QLabel* lbIns = nullptr;          // the syntax line
    QTextEdit* Memo1 = nullptr;       // the help text
    QLabel* Label1 = nullptr;         // "[ + ]"
    QPushButton* btGrv = nullptr;     // "gravar"
    QPushButton* btTdo = nullptr;     // "todas"
    QPushButton* btSec = nullptr;     // "grupos"
    QLabel* lbSec = nullptr;          // the group shown
    QLabel* Led1 = nullptr;           // red while the help text is unsaved
    QWidget* PanIco = nullptr;        // legend of the hot areas' twelve cursors
    Picture* btWeb = nullptr;
    QLabel* lbWeb = nullptr;          // "web"
    Picture* Pic = nullptr;           // resize grip

    // The web name of the word last looked up on the web service.
    std::string WebHelpName;
    // The syntax line shown (the label's text as the program holds it).
    std::string SyntaxLine;
    // The help file name (without ".ins") of the word whose help is shown;
    // "gravar" saves there.
    std::string HelpFile;

    // The help folder: ExeDir + "ins/".
    static std::string HelpDir();
    // "todas" or "@" + a group name.
    void FillInstructionList(const std::string& group);
    void ShowInstructionHelp(int index);
    bool CheckWebHelp(const std::string& name);
    void OpenWebHelp(const std::string& name);
    // The web help page's address; an empty name is "default".
    static std::string WebHelpAddress(const std::string& name);
    // The list filled with the words of the list file that contain word.
    void FillContaining(const std::string& word);
    // The row of the list item equal to word, -1 when none.
    int IndexOf(const std::string& word) const;

    void InstrucsClick();
    void Label1Click();
    void Label1MouseDown();
    void Label1MouseUp();
    void Memo1KeyPress();
    // F1 to F5 format the selection; true when the key was one of them.
    bool Memo1KeyDown(int key);
    void btGrvClick();
    void btSecClick();
    void btTdoClick();
    void btWebClick();
    void PicMouseDown(int x, int y);
    void PicMouseMove(int x, int y);
    void PicMouseUp();

    bool HelpUnsaved() const { return unsaved_; }

    static constexpr int kMinWidth = 690, kMinHeight = 280;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createComponents();
    void layout();
    void setUnsaved(bool on);
    Lines listFile() const;
    bool sizing_ = false;
    QPoint sizeFrom_;
    bool unsaved_ = false;
};

extern TForm5* Form5;
