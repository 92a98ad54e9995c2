// The tools window: script editor, registers, settings pages, objects, characters, media.
#pragma once
#include <QRect>
#include <QCheckBox>
#include <QFrame>
#include <QProgressBar>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "common/colour.h"
#include "common/lines.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/http.h"
#include "platform/media_deck.h"
#include "platform/timer.h"

class ToolTitleBar;

// The hidden file list: the names of one folder's files that match a mask.
// The process's working folder never changes: callers name the folder.
class FileList {
public:
    std::string Directory;  // ends with the separator; empty lists nothing
    std::string Mask = "*.*";  // Windows mask; several are separated by ";"
    Lines Items;            // the matching file names, in name order

    void setDirectory(const std::string& folder);
    void setMask(const std::string& mask);
    // Re-reads the folder.
    void update();
    // True when a listed file has this name (letter case ignored, as the
    // file system of the adventures compares names).
    bool has(const std::string& fileName) const;
};

// Editor text <-> Windows-1252 lines (the only place the editors convert).
Lines EditorLines(const QPlainTextEdit* editor);
void SetEditorLines(QPlainTextEdit* editor, const Lines& lines);
// The editor's text exactly as typed, lines joined by "\n": a no-break space
// stays one (the widget's own plain text turns it into a blank).
QString EditorText(const QPlainTextEdit* editor);

// A script's file as an editor last read or wrote it. An editor saves on its
// own account only over a file that still holds these lines: anything else
// is a newer text that it did not load.
struct ScriptFileCopy {
    std::string path;  // adventure folder + file name; empty for none
    Lines lines;
};

// Whether an explicit save of an editor's script may write its file now. Another
// editor may have saved a newer text there since this one last read or wrote
// it: the first click is then refused with a sentence in msg, and a second
// click, with the file as it was at the first, is the author's word.
// warned remembers that first refusal, per editor.
bool MaySaveOver(const ScriptFileCopy& mine, ScriptFileCopy& warned, const std::string& path, QLabel* msg);

// Whether an editor's text holds anything unsaved: text without a name
// (name "") whenever it is not blank; a script's text when it differs from its
// file as the editor last read or wrote it.
bool unsaved(const std::string& name, const QString& text, const ScriptFileCopy& onDisk);

// The left edge that keeps a window of this width inside the screen area when
// it fits there; a window on the screen, or wider than it, keeps its left.
int ToolsLeftOnScreen(int left, int width, const QRect& area);

class TForm2 : public Form {
public:
    TForm2();
    ~TForm2() override;

    void FormCreate();

    // --- Window -----------------------------------------------------------
    ToolTitleBar* TitleBar = nullptr;
    Picture* Barra = nullptr;
    QLabel* lbTit = nullptr;    // "Ferramentas:"
    QLabel* lbNoAdv = nullptr;  // name of the open adventure
    Picture* Tic = nullptr;     // vertical lock
    Picture* BtFch = nullptr;   // close
    QLabel* Msg = nullptr;      // status line: one sentence per action
    // Pages by caption: "Script", "Vago", "Regs", "Config", "Objetos",
    // "Persons", "Midias", "Chuva", "Sorteio".
    Notebook* Abook = nullptr;

    // --- Page "Vago" ------------------------------------------------------
    FileList NomeItm;

    // --- Page "Script" ----------------------------------------------------
    QListWidget* NoScps = nullptr;  // script names without extension, sorted
    QRadioButton* Rb1 = nullptr;    // "todos"
    QRadioButton* Rb2 = nullptr;    // "objetos"
    QRadioButton* Rb3 = nullptr;    // "personagens"
    QRadioButton* Rb4 = nullptr;    // "posições"
    QLineEdit* Rb5 = nullptr;       // name filter (Enter)
    QLabel* Label20 = nullptr;      // "filtro"
    QPlainTextEdit* Fonte = nullptr;  // the script editor
    QLabel* lbEd = nullptr;         // file name of the script in the editor ("..." until one is loaded)
    QLabel* Label19 = nullptr;      // "Linha:"
    QLabel* Lb1 = nullptr;          // caret line
    QLabel* lbMod = nullptr;        // "modo: " + display mode
    QLineEdit* Edt1 = nullptr;      // name of a new script
    QPushButton* btNew = nullptr;   // "criar script"
    QPushButton* btGrv = nullptr;   // "gravar script": maroon caption while changed
    QPushButton* btExe = nullptr;   // "executar"
    QPushButton* SpeedButton1 = nullptr;  // "instruções"
    QCheckBox* ckScg = nullptr;     // warn about a modified script
    QLabel* Label1 = nullptr;       // "Avisar sobre script alterado."
    QWidget* PanAvs = nullptr;      // the warning: top 320 shown, top 2000 hidden
    Picture* btPan = nullptr;       // closes the warning
    QLabel* lbRtm = nullptr;        // "Runtime off"
    QLabel* Ampl = nullptr;         // " > " widens, " < " narrows
    Picture* Fm2z = nullptr;        // status window toggle
    QLabel* ShpPen = nullptr;       // frame pen width "[1]"

    // --- Page "Regs" (register_page.cpp) -----------------------------------
    QListWidget* LstRegs = nullptr;
    QRadioButton* rgCk1 = nullptr;  // "índice": every register by number
    QRadioButton* rgCk2 = nullptr;  // "nome": the registers that have a name, by name
    QLabel* LB1x = nullptr;         // the selected line
    QLineEdit* Memo2 = nullptr;     // the value to write
    QPushButton* btApc = nullptr;   // "aplicar": maroon caption while a value is typed
    QLabel* Label81 = nullptr;      // "[?]"
    void rgCk1MouseUp();
    void LstRegsKeyUp();
    void LstRegsMouseDown();
    // True when the key is swallowed (Enter writes).
    bool Memo2KeyPress(int key);
    void Memo2Change();
    void btApcClick();
    void Label77Click();
    // The register the selected line shows; -1 for none.
    int SelectedRegister() const;

    // --- Page "Config" (config_page.cpp, config_rows.cpp) ------------------
    // Each settings edit commits its line on Enter by its row of the page's
    // table; toggles, swatches and colour charts likewise.
    QScrollArea* Sbox2 = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit *LGpan = nullptr, *HTpan = nullptr, *TELaber = nullptr, *TELpan = nullptr, *CorGeFu = nullptr,
              *TXTcor = nullptr, *FNDcor = nullptr, *LNKcor = nullptr, *VZKcor = nullptr, *FNTdef = nullptr,
              *SZEdef = nullptr, *VIStop = nullptr, *VISlft = nullptr, *VISwid = nullptr, *VIShgt = nullptr,
              *M1TELwid = nullptr, *M1TELhgt = nullptr, *TelFnd = nullptr;
    QLineEdit *M1MSGtop = nullptr, *M1MSGlft = nullptr, *M1MSGwid = nullptr, *M1MSGhgt = nullptr, *Edit1 = nullptr,
              *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QLineEdit *INPTtop = nullptr, *INPTlft = nullptr, *INPTwid = nullptr, *INPThgt = nullptr, *INPTfnt = nullptr,
              *INPTsze = nullptr, *INPTcrt = nullptr, *INPTfnd = nullptr;
    QLineEdit *FNCtop = nullptr, *FNClft = nullptr, *FNCwid = nullptr, *FNChgt = nullptr, *FNCcor = nullptr,
              *FncFnd = nullptr;
    QLineEdit *BTFIMimg = nullptr, *BTFIMlab = nullptr, *BTFIMtop = nullptr, *BTFIMlft = nullptr,
              *BTFIMfnt = nullptr, *BTFIMsze = nullptr, *BTFIMcrt = nullptr;
    QLineEdit *edTtReg = nullptr, *SomIni = nullptr, *VolIni = nullptr;
    // Toggle labels: "sim"/"não" for flags, the style letter for styles.
    QLabel *lbTrans = nullptr, *Biu1 = nullptr, *Biu2 = nullptr, *Biu3 = nullptr, *M1MSGvis = nullptr,
           *Biu1a = nullptr, *Biu2a = nullptr, *Biu3a = nullptr, *INPTvis = nullptr, *Biu7 = nullptr, *Biu8 = nullptr,
           *Biu9 = nullptr, *FNCvis = nullptr;
    // Colour swatches (20 x 18).
    QFrame *CorGeFuSh = nullptr, *TXTshp = nullptr, *FNDshp = nullptr, *LNKshp = nullptr, *VZKshp = nullptr,
           *Shape4 = nullptr, *Shape5 = nullptr, *INPTsh1 = nullptr, *INPTshp = nullptr, *FNCshp = nullptr,
           *BTFIMshp = nullptr;
    // Colour charts (45 x 18), one picture for all.
    Picture *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr, *Image5 = nullptr,
            *Image10 = nullptr, *Image11 = nullptr, *Image16 = nullptr, *Image17 = nullptr, *Image18 = nullptr,
            *Image19 = nullptr;
    Picture* Area0 = nullptr;   // the panel's illustration, drawn on magenta
    Picture* Image7 = nullptr;  // the eye: previews the opening screen while pressed
    QLabel *Ex1 = nullptr, *Ex2 = nullptr, *Ex3 = nullptr;  // samples of the default font and colours
    QCheckBox *ckSom = nullptr, *SomLop = nullptr;
    QLabel* Label43 = nullptr;  // "[ testar ]" / "[ parar ]"
    QProgressBar* G3 = nullptr;
    MediaDeck Deck1x;           // the opening sound's test player
    Timer Sonex{10, true};

    // Enter commits the edit by its row; every key first clears the status line.
    // True when the key is swallowed.
    bool ConfigEditKeyPress(QLineEdit* edit, int key);
    void ConfigToggleClick(QLabel* toggle);
    void ChartMouseDown(Picture* chart, int x, int y);
    void CorGeFuShMouseDown();
    void Image7MouseDown();
    void Image7MouseUp();
    void SomLopClick();
    void ckSomClick();
    void Label43Click();
    void Deck1xNotify();
    void SonexTimer();
    // The page's controls take the open adventure's settings lines.
    void FillConfigPage();

    // --- Page "Chuva" (rain_page.cpp) -------------------------------------------
    QLabel* lbChuva = nullptr;      // "Modelador de chuva:"
    Picture* Chuva = nullptr;       // the rain picture being built
    QLineEdit* Edc1 = nullptr;      // drop count, "250"
    QLineEdit* Edc2 = nullptr;      // height bound of a drop, "3"
    QLineEdit* Edc3 = nullptr;      // file name without extension, "chuva"
    QLineEdit* Edc4 = nullptr;      // drop colour RRGGBB, "FFFFFF"
    QFrame* crChuva = nullptr;      // swatch of the colour last picked
    Picture* Image24 = nullptr;     // colour palette
    QPushButton* btGerar = nullptr;       // "gerar arquivo bmp"
    QPushButton* SpeedButton4 = nullptr;  // "limpar tudo"
    // Adds drops to the picture and saves it as a bitmap file.
    void btGerarClick();
    // Fills the picture with the transparent colour.
    void SpeedButton4Click();
    void Image24MouseDown(int x, int y);
    // Keys of the four edits (Qt key codes): Enter is swallowed. True when swallowed.
    bool Edc1KeyPress(int key);
    // --- Page "Objetos" (objects_page.cpp) -----------------------------------
    QListWidget* lsObjs = nullptr;  // ids of the adventure's objects, sorted, two columns
    QLabel* lbNoOb = nullptr;       // id shown; empty or "..." = none
    QLabel* Lb15 = nullptr;         // the same id, above the current record
    QLineEdit *StiNom = nullptr, *StiDsc = nullptr, *StiLoc = nullptr, *StiShp = nullptr, *StiTag = nullptr,
              *StiTag2 = nullptr, *StiTag3 = nullptr;  // initial record, lines 1..7
    QLineEdit *AtuNom = nullptr, *AtuDsc = nullptr, *AtuLoc = nullptr, *AtuShp = nullptr, *AtuTag = nullptr,
              *AtuTag2 = nullptr, *AtuTag3 = nullptr;  // current record, lines 1..7
    Picture *ShpIni = nullptr, *ShpAtu = nullptr;
    QPushButton *btObj = nullptr, *btObx = nullptr;  // "gravar": maroon caption while edited
    QPushButton* btDup = nullptr;                    // "espelhar"
    QLineEdit* Edit5 = nullptr;
    QPushButton* SpeedButton2 = nullptr;  // "criar objeto"
    QPushButton* SpeedButton3 = nullptr;  // "editar script"
    QRadioButton *Oj1 = nullptr, *Oj2 = nullptr, *Oj3 = nullptr;  // "Msg", "Display", "Memo"
    Picture* GrpTmp = nullptr;  // on page "Vago": measures a shape picture's width

    void lsObjsClick();
    void ShowObject(const std::string& id);
    // Keys of the record edits; true when the key is swallowed.
    bool StiNomKeyPress(QLineEdit* edit, int key);
    bool AtuNomKeyPress(QLineEdit* edit, int key);
    void btObjClick();
    void btObxClick();
    void btDupClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The page as the launcher's objects shortcut shows it: the object list
    // from the adventure's ids and every field emptied.
    void ResetObjectsPage();
    // Before a page puts another script into the editor: true when the text
    // typed there is unsaved and the author asked to be warned. The script
    // page then shows it with the warning, and the next try replaces it, as a
    // click in the script list does.
    bool KeepUnsavedScript();
    static TColor captionColour(const QPushButton* b);

    // --- Page "Persons" (characters_page.cpp) -----------------------------------
    QListWidget* arqPro = nullptr;  // character nicks, sorted, two columns
    QLineEdit *edProNme = nullptr, *edProAtv = nullptr, *edProImg = nullptr, *edProLoc = nullptr,
              *edProEnr = nullptr, *edProSrt = nullptr, *edProInt = nullptr, *edProVg1 = nullptr,
              *edProVg2 = nullptr, *edProVg3 = nullptr, *edProReg = nullptr, *Vgo1 = nullptr, *Vgo2 = nullptr;
    Picture* grProIco = nullptr;  // 90 x 100, stretched
    QLabel* lbProDim = nullptr;   // the picture's natural size
    QPushButton* btProGrv = nullptr;  // "gravar": maroon caption while edited
    QPushButton *btProStt = nullptr, *btProNrg = nullptr, *btProScp = nullptr;
    QRadioButton *Pg1 = nullptr, *Pg2 = nullptr, *Pg3 = nullptr;  // "Msg", "Display", "Memo"
    QLabel* TotRegJog = nullptr;  // "10"
    Picture* Anom = nullptr;      // on page "Vago": the placeholder figure
    // The thirteen edits in the order of the character file's lines.
    std::array<QLineEdit*, 13> CharacterEdits() const;
    // arqPro := the listed "*.pro" names less their last four characters.
    void FillCharacterList();
    void arqProClick();
    void btProGrvClick();
    void btProSttClick();
    void btProNrgClick();
    void btProScpClick();
    // The picture field's name shown in grProIco, or the placeholder.
    void ShowCharacterPicture(const std::string& name, bool fromCharacter);

    // --- Page "Midias" (media_page.cpp) -----------------------------------------
    FileList Midias;              // the adventure folder's media files
    QListWidget* MidiasList = nullptr;  // what Midias lists
    QLabel* lbNoMid = nullptr;    // the chosen file's name
    QLabel* Lb151 = nullptr;      // "- " + width + " x " + height
    Picture* Image28 = nullptr;   // puts the chosen name into the script
    Notebook* Abook2 = nullptr;   // "Default" (sounds), "Imgens" (picture preview)
    QLineEdit* Filtrosom = nullptr;
    QLineEdit* Renosom = nullptr;
    QPushButton* btDelsom = nullptr;
    QPushButton* btDk1 = nullptr;  // "Deck1 stop"
    QLabel *Vol1 = nullptr, *LbVol = nullptr, *Vol2 = nullptr;
    QProgressBar* G2 = nullptr;
    QLabel* Lpx = nullptr;         // "sim" / "não": music looping
    QScrollArea* Sbx2 = nullptr;   // 540 x 390
    Picture* ShowImg = nullptr;
    // Re-reads Midias and refills its list.
    void RefreshMediaList();
    void MidiasClick();
    void FiltrosomKeyPress();
    void RenosomKeyPress();
    void btDelsomClick();
    void btDk1Click();
    void Vol1Click();
    void Vol2Click();
    void LpxClick();
    void Image28Click();
    void ShowImgClick();
    // The fitted size of a w x h preview in the 540 x 390 box.
    static QSize FitPreview(int w, int h);
    // Asks the author a yes-or-no question before a file is deleted; tests
    // answer through it. Unset, a message box asks.
    std::function<bool(const std::string& question)> Confirm;

    // --- Unsaved text at the program's end ------------------------------------
    enum class ExitAnswer { Save, Discard, Cancel };
    // Asks what becomes of unsaved text before the program ends; tests answer
    // through it. Unset, a message box asks (no box without a screen: Cancel).
    std::function<ExitAnswer(const std::string& question)> AskAtExit;
    // Before the program ends: when either editor holds unsaved text, asks once
    // whether to save it. True when the program must not end (the author
    // cancelled, or a save did not go through); the tools window then shows
    // the text and why.
    bool KeepTextAtExit();

    // --- State --------------------------------------------------------------
    bool ScriptModified = false;
    // The file of the editor's script as the editor last read or wrote it.
    ScriptFileCopy ScriptOnDisk;
    ScriptFileCopy SaveWarned;  // see MaySaveOver
    int CaretLine = 0;
    int AreaLeft = 0, AreaTop = 0, AreaWidth = 0, AreaHeight = 0;
    std::string HelpTopic;
    int NoScpsColumns = 2;
    int LstRegsColumns = 2;

    // --- Handlers -----------------------------------------------------------
    void BtFchClick();
    void AmplClick();
    void Rb1Click();
    void Rb2Click();
    void Rb3Click();
    void Rb4Click();
    void Rb5KeyPress(int key);
    void NoScpsClick();
    void btPanClick();
    void FonteChange();
    void btNewClick();
    void btGrvClick();
    void btExeClick();
    void lbRtmClick();
    void Label1Click();
    void SpeedButton1Click();
    // Keys of the window, seen before the focused control: the last key held.
    void FormKeyDown(int key);
    void FormKeyUp(int key);

    // --- Script editor keys and Ctrl+click (editor_keys.cpp) ----------------
    // The framed line's nine parameters as the author wrote them (references
    // kept), defaults filled in; the area editor writes the line from them.
    std::array<std::string, 9> AreaParams;
    // Key down in the editor; true when the key is swallowed.
    bool FonteKeyDown(int key);
    void FonteKeyUp(int key);
    // Mouse press in the editor on line (the caret's line after the press).
    void FonteMouseDown(int line, bool ctrl);
    void ShpPenClick();
    // Shows the frame of mode (0 panel, 1 screen, 2 functions area, 3 page).
    void ShowAreaFrame(int left, int top, int width, int height, int mode);
    // F12: executes the caret line alone on a copy of the editor's lines.
    void SingleStep();
    // F9: the clipboard's lines before CaretLine.
    void PasteAtCaretLine();
    // F4: the player's map page and back.
    void ToggleMapPage();
    // Ctrl+click on the trimmed line t at CaretLine.
    void CtrlClickLine(const std::string& t);
    // The reference shows the help of a word that has a help file; false when it has none.
    bool CtrlClickHelp(const std::string& w);
    // Replaces editor line `line`; a line that does not exist is left alone.
    void ReplaceEditorLine(int line, const std::string& text);
    int EditorCaretLine() const;
    // Opens and closes the status window.
    void Fm2zClick();

    // --- Services for the player and the launcher ---------------------------
    // Refills the register list from the player's registers and names.
    void FillRegisterList();
    // Loads the running script (Form1->Script + ".scp") into the editor; a
    // run without a script file loads nothing. Never raises: a run's end
    // goes on whatever happens here.
    void LoadRunningScript();
    // Parks the editor's script in the second editor and loads the
    // adventure's file fileName in its place (F8, the status window's
    // "start"). A missing file, or unsaved text that the second editor
    // cannot keep, moves nothing; false then.
    bool ParkAndLoad(const std::string& fileName);
    // A script handed over by the second editor: text, name ("" for none),
    // unsaved state and the copy of its file.
    void TakeScript(const std::string& fileName, const QString& text, bool modified, const ScriptFileCopy& onDisk);
    // A frame on the player window edits a line of the editor's script: any
    // change of script closes it.
    void CloseAreaFrame();
    // Puts the adventure's file fileName (e.g. "start.scp") into the editor
    // with its name; a file that cannot be read leaves the editor as it was.
    void LoadScriptIntoEditor(const std::string& fileName);
    // Before the editor's script is replaced: with the option "Avisar sobre
    // script alterado." on and the script changed since it was loaded or
    // saved, shows the warning and returns true. It warns once: the next
    // try goes on, so the author saves first or drops the text by trying again.
    bool WarnOfModifiedScript();
    // The script list := the file list's names without their extension.
    void FillScriptListFromFileList();
    // Places the status window at this window's right edge while it is shown
    // (and its own lock is off, unless evenIfLocked).
    void DockStatusWindow(bool evenIfLocked);

    // The script list's names, in their order.
    Lines ScriptNames() const;
    // True when the editor holds a script (its label shows a file name).
    bool EditorHoldsScript() const;
    void setSaveCaptionColour(TColor c);
    TColor saveCaptionColour() const;
    bool warningShown() const;
    void showWarning(bool shown);

    // --- HTTP routines of the tools (tools_http.cpp) -----------------------------
    // The tools' own client; its time-outs stay as the last routine set them.
    HttpClient& Http();
    void SetHttpHeaders();
    // GETs base + name into folder + name; false on any failure, for a name
    // leading out of folder, and then an old file of that name stays.
    bool DownloadFile(const std::string& base, const std::string& folder, const std::string& name);
    // The reply; "Sem conexão!!!" when the service does not answer at all,
    // "Tente novamente!" when the request fails.
    std::string GetHttp(const std::string& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createComponents();
    void createScriptPage(QWidget* page);
    void createConfigPage(QWidget* page);
    void createRainPage(QWidget* page);
    void createRegisterPage(QWidget* page);
    void installEditorKeys();
    void createObjectsPage(QWidget* page);
    void createPersonsPage(QWidget* page);
    void createMediaPage(QWidget* page);
    // Keys of the objects page's edits; true when swallowed.
    bool objectsPageKey(QObject* watched, int key);
    void addSortedObject(const std::string& id);
    void installKeyPreview();
    // Text and name go into the editor together.
    void putScript(const std::string& fileName, const Lines& lines);
    void setScriptList(const Lines& names);
    void setListColumns(QListWidget* list, int columns);
    // The map editor's lines the "posições" filter reads.
    Lines mapLines_;
    std::unique_ptr<HttpClient> http_;
};

extern TForm2* Form2;
