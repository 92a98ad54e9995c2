// The graphic game mode: an always-on-top window over the player whose scripts
// compose their picture in off-screen buffers, with its own line interpreter,
// its own word table and twenty hot areas of its own.
#pragma once
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/lines.h"
#include "common/link.h"
#include "platform/bitmap.h"
#include "platform/form.h"
#include "platform/timer.h"

class Picture;
class Notebook;
class QLineEdit;

class TForm17 : public Form {
public:
    TForm17();
    ~TForm17() override;

    void FormCreate();
    void FormDestroy();

    // What a word's handler tells the line execution to do next.
    enum class Flow {
        Done,        // the line is finished
        NextLine,    // Form3->Linha holds a further line to run in this call (a jump)
        Redispatch,  // LineWord and the parameters were replaced: test the word again
    };
    using WordHandler = Flow (TForm17::*)();

    // --- Entry, run loop and leaving -------------------------------------------
    // Loads the script, places the window (unless X is "()"), shows it and runs
    // the script to its end. A missing script hides the window.
    void StartMode(const std::string& Script, const std::string& X, const std::string& Y, const std::string& Width,
                   const std::string& Height);
    // Runs Lines from LineIndex to the end; its closing steps happen also when a
    // line raises an error, which then passes on to the caller.
    void RunScript();
    // Executes the line in Form3->Linha.
    void ExecLine();
    void ClearHotAreas();
    // "off" of either interpreter: the run ends after its current line and the
    // window is hidden.
    void LeaveMode();
    // Places and sizes the window from script texts (positions relative to the
    // main window, negative ones on the desktop).
    void PlaceWindow(const std::string& X, const std::string& Y, const std::string& W, const std::string& H);
    // Replaces the lines and indexes their labels.
    void SetLines(::Lines lines);
    // Loads the script name into Lines; false (nothing changed) when it is missing.
    bool LoadScriptLines(const std::string& name);
    // Index of the first line whose trimmed text is label (":" included), -1 for none.
    int FindLabel(const std::string& label) const;

    // --- Screen mouse and keys ---------------------------------------------------
    // button: 0 left, 1 right, 2 middle.
    void TelaMouseDown(int button, int x, int y);
    void TelaMouseMove(int x, int y);
    void TelaMouseUp(int x, int y);

    // --- Pictures ----------------------------------------------------------------
    // Loads AdvDir + Name by its extensions into the component's picture (an
    // empty Name clears it), then makes it a 24-bit picture with the
    // transparent colour; processes pending messages.
    void LoadPictureToImage(const std::string& Name, Picture* Image);
    void LoadPictureToBitmap(const std::string& Name, Bitmap& bitmap);
    // Writes bitmap as a JPEG picture (quality 90) named Name with the extension
    // ".jpg", inside the adventure folder, replacing the old file only once complete.
    void SaveJpeg(const std::string& Name, const Bitmap& bitmap);

    // --- Text boxes ------------------------------------------------------------
    void DrawLinkedText(const std::string& Text, Bitmap& target);
    // Text with every mark character replaced: "~" by a blank, "^" by a comma.
    static std::string ReplaceMarkChars(char Mark, const std::string& Text);

    // --- Components -------------------------------------------------------------
    Notebook* Abook = nullptr;  // pages "Default" (shown) and "Lixo" (work components)
    Picture* Tela = nullptr;    // the screen picture
    QLineEdit* InputReg = nullptr;
    Picture* TMtls = nullptr;   // tiles
    Picture* BufFrm = nullptr;  // frame strip
    Picture* BufShp = nullptr;  // work picture of shapes, pressed pictures and tiles
    Picture* BufFnd = nullptr;  // backdrop
    std::string Memo3;          // the text buffer that "btxt= $" draws
    Timer FRate{1000};          // frame counter, off at start

    // --- The mode's state ---------------------------------------------------------
    int ScreenWidth = 760, ScreenHeight = 420;
    ::Lines Lines;  // assign through SetLines, or before RunScript
    int LineIndex = 0;

    Bitmap Buf, Bak;  // drawing buffer and background buffer, 24 bits per pixel
    double Scale = 1.0;
    unsigned char ModeNumber = 0;
    bool ModeRunning = false;
    std::string ScriptName;
    std::string ReturnScript;
    int ReturnLine = -1;  // -1: no gosub pending
    std::string LineWord;
    std::array<std::string, 9> Param;  // p1 .. p9 (Param1 .. Param9)
    std::array<TLink, 20> HotAreas;
    int NextHotArea = 0;
    int HoverArea = -1;
    bool Dragging = false;
    int DragX = 0, DragY = 0;
    std::string ButtonName;  // "btlf", "btmd", "btrg" while a button is held
    int LastPressX = 0, LastPressY = 0;
    int BoxLeft = 0, BoxTop = 0, BoxWidth = 0, BoxHeight = 0, TextSize = 0;
    int FrameCount = 0;

    // --- Conversions every instruction uses ----------------------------------------
    // Trunc(v x Scale).
    int Scaled(long long v) const;
    // A whole number: E for an empty text, F for one that is not a number.
    static int NumEF(const std::string& text, const char* E, int F);
    // A whole number with no fallback: EConvertError for one that is not.
    static int NumNoF(const std::string& text, const char* E);
    // Makes a new hot area in slot NextHotArea.
    void AddHotArea(int x, int y, int w, int h, const std::string& content, const std::string& link,
                    const std::string& pressed);
    // The run-start colours and font of Buf from the shared settings.
    void ApplyDefaultsToBuf();

    // --- Words: flow control (gm_flow.cpp) -----------------------------------------
    Flow DoEnd();
    Flow DoScript();
    Flow DoPause();
    Flow DoMode();
    Flow DoGosub();
    Flow DoReturn();
    Flow DoRecall();
    Flow DoStop();
    Flow DoBreak();
    Flow DoSetKelbrix();
    Flow DoGoto();

    // --- Words: registers and conditions (gm_registers.cpp) ----------------------------
    Flow DoParam();
    Flow DoRegSet();
    Flow DoRegCopy();
    Flow DoRegSwap();
    Flow DoRegAppend();
    Flow DoRegTrim();
    Flow DoRegText();
    Flow DoRegSub();
    Flow DoRegDec();
    Flow DoRegAdd();
    Flow DoRegInc();
    Flow DoRegMul();
    Flow DoRegDiv();
    Flow DoRegInt();
    Flow DoRegRand();
    Flow DoIfMode();
    Flow DoIfRegEq();
    Flow DoIfRegNe();
    Flow DoIfRegGt();
    Flow DoIfRegLt();
    Flow DoIfEq();
    Flow DoIfNe();
    Flow DoIfGt();
    Flow DoIfLt();
    Flow DoIfRange();
    Flow DoDefReg();

    // --- Words: screen output, colours and pictures (gm_screen.cpp) ------------------
    Flow DoFont();
    Flow DoBgColor();
    Flow DoFontSize();
    Flow DoFontFace();
    Flow DoFontStyle();
    Flow DoLinkColor();
    Flow DoVLinkColor();
    Flow DoTextColor();
    Flow DoClearScreen();
    Flow DoClearBuf();
    Flow DoRefresh();
    Flow DoCopyScreen();
    Flow DoSnapshot();
    Flow DoPicture();
    Flow DoShape();

    // --- Words: text boxes (gm_text.cpp) ----------------------------------------------
    Flow DoClearText();
    Flow DoTextBox();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Register r of a parameter (index form), or -1 when it is above the list
    // (the instruction then does nothing); a negative r raises EListError.
    int regOf(const std::string& p) const;
    Flow jumpTo(const std::string& label);
    Flow inlineWord(int wordParam);
    void clearBox(Bitmap& target, bool screen);
    void rebuildLabelIndex();

    std::unordered_map<std::string, std::vector<int>> labels_;
    std::string labelScratch_;
    // Decoded pictures by file, kept while the file's time and size stay the
    // same: frames load the same pictures over and over.
    struct CachedPicture {
        long long mtime = 0, size = 0;
        QImage image;
    };
    std::unordered_map<std::string, CachedPicture> pictures_;
    long long picturesBytes_ = 0;
    void loadPicture(const std::string& Name, Bitmap& bitmap);
};

extern TForm17* Form17;
