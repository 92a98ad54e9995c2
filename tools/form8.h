// The second script editor: a larger window that parks a script beside the one
// in the tools window's editor, swaps the two, saves and runs its own.
#pragma once
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "common/colour.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "tools/form2.h"

class ToolTitleBar;

class TForm8 : public Form {
public:
    TForm8();
    ~TForm8() override;

    void FormCreate();

    ToolTitleBar* TitleBar = nullptr;
    Picture* Barra = nullptr;
    QLabel* lbTit = nullptr;    // "Edição alternativa:"
    QLabel* NoScp6 = nullptr;   // file name of the script here ("start.scp"), blank for none
    QLabel* Label19 = nullptr;  // "Linha:"
    QLabel* NuLin = nullptr;    // caret line, from 0
    Picture* Tic = nullptr;
    Picture* BtFch = nullptr;
    QPlainTextEdit* Fnt6 = nullptr;
    QPushButton* btTrc = nullptr;        // "trocar"
    QPushButton* btGrv = nullptr;        // "gravar": maroon caption while the text is unsaved
    QPushButton* SpeedButton1 = nullptr; // "executar"
    QLabel* Msg6 = nullptr;              // status line
    Picture* Image1 = nullptr;           // resize grip

    // The text was changed since it was last saved or run.
    bool Modified = false;
    // The file of this editor's script as the editor last read or wrote it.
    ScriptFileCopy ScriptOnDisk;
    ScriptFileCopy SaveWarned;  // see MaySaveOver

    // Exchanges this editor's script with the main editor's, unsaved changes
    // and all.
    void btTrcClick();
    // Loads a script of the adventure into this editor, shown and in front.
    void OpenScript(const std::string& fileName);
    void btGrvClick();
    void SpeedButton1Click();
    void Image1MouseDown(int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp();
    void Fnt6KeyUp();
    // Mouse press on line (the caret's line once the press is handled).
    void Fnt6MouseDown(int line);
    void Fnt6Change();

    // True when the editor holds a script (its name label is not blank).
    bool HoldsScript() const;
    std::string ScriptName() const;
    // Puts a script in with its name, as saved.
    void PutScript(const std::string& fileName, const QString& text);
    // Before another script is moved in over this one's text (F8, the status
    // window's "start", the map editor): text that differs from its file is
    // saved when the file still holds what this editor last read or wrote;
    // text that nothing was typed into since is dropped. Typed text that
    // cannot be saved (no name, or a newer text saved over its file since)
    // stays, and false comes back with a sentence in the tools window's
    // status line.
    bool KeepUnsavedText();
    // Another adventure was opened or created: the script here belonged to
    // the one before, so name, text, caret line and status line go.
    void Empty();
    void setSaveCaptionColour(TColor c);
    TColor saveCaptionColour() const;

    // Smallest size the grip leaves, so that the title bar and its close
    // picture stay in reach.
    static constexpr int kMinWidth = 240, kMinHeight = 120;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void layout();
    bool loading_ = false;  // text put in by the program, not typed
    bool sizing_ = false;
    QPoint sizeFrom_;
};

extern TForm8* Form8;
