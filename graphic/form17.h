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

// One named animation strip of the graphic mode.
struct TSprite {
    std::string Name;
    std::string FileName;
    ::Bitmap Bitmap;  // frames of equal width side by side
    int X = 0, Y = 0;
    int StripHeight = 0, StripWidth = 0;
    int Frames = 0;
    int Frame = 0;
    int BoxX = 0, BoxY = 0, BoxWidth = 0, BoxHeight = 0;
    double Zoom = 0.0;
    int FramesPerStep = 0;
    int Countdown = 0;
};

// A tile map as loaded from its file: tile numbers by map row and column.
struct TileMapData {
    int Cols = 0, Rows = 0;
    std::vector<unsigned char> Cells;  // Rows x Cols, row by row
    int at(int col, int row) const { return Cells[static_cast<size_t>(row) * Cols + col]; }
};

class TForm17 : public Form {
public:
    TForm17();
    ~TForm17() override;

    void FormCreate();
    void FormDestroy();

    // What a word's handler tells the line execution to do next.
    enum class Flow {
        Done,        // the line is finished
        NextLine,    // the line at LineIndex runs next in this call (a jump)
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

    // --- Plot grid (gm_grid.cpp) -----------------------------------------------------------
    static constexpr int GridCols = 190, GridRows = 105;
    std::array<unsigned char, GridCols * GridRows> PlotGrid{};
    int CellW = 5, CellH = 5;
    int PlotX = 0, PlotY = 0;
    // The value of a grid cell, -1 for a cell outside the grid.
    int GridCell(long long x, long long y) const;
    // Stores the low eight bits of v in a cell of the grid; a cell outside it is left alone.
    void SetGridCell(long long x, long long y, int v);
    void ClearGrid() { PlotGrid.fill(0); }
    Flow DoClearPlot();
    Flow DoDefPlot();
    Flow DoPlot();
    Flow DoIfPlot();
    Flow DoGetPlot();
    Flow DoSetPlot();
    Flow DoPutPlot();
    Flow DoPlotXY();
    Flow DoLinePlot();
    Flow DoScanPlot();

    // --- Pixels and shapes (gm_shapes.cpp) -------------------------------------------------
    int PixelSize = 1;
    int PenX = 0, PenY = 0;
    void PutBigPixel(int x, int y, TColor colour);
    Flow DoDefPixel();
    Flow DoPixel();
    Flow DoMoveTo();
    Flow DoLineTo();
    Flow DoEllipse();
    Flow DoRect();
    Flow DoPaint();
    Flow DoGetRgb();
    Flow DoPutRgb();

    // --- Input and mouse (gm_input.cpp) ------------------------------------------------------
    int InputRegister = 0;
    std::string InputTarget;
    bool UpperInput = false;
    // The input box's key press: Key may be replaced; Enter stores the text and runs the target.
    void InputRegKeyPress(char& Key);
    void SetUpInputBox();
    Flow DoInkey();
    Flow DoInputDef();
    Flow DoInput();
    Flow DoGetMouse();
    Flow DoGetMousePress();

    // --- Buffers, scrolling and frame rate (gm_buffers.cpp) ------------------------------
    std::string StripFile, StripDir;
    int StripFrames = 0, StripFrameW = 0, StripFrameH = 0;
    std::string BackdropFile;
    int FrameReg = 0;
    void ScrollRegion(const std::string& direction, int X, int Y, int W, int H, int distance, Bitmap& target);
    void FRateTimer();
    Flow DoCopyBuffer();
    Flow DoCopyBakBuf();
    Flow DoSwapBuf();
    Flow DoBackdrop();
    Flow DoFrame();
    Flow DoHitTest();
    Flow DoScroll();
    Flow DoFlip();
    Flow DoFrameRate();

    // --- Tile maps (gm_tiles.cpp) ---------------------------------------------------------
    TileMapData SG2;  // the map table
    std::string MapFile, TileSetFile;
    int MapX = 0, MapY = 0, MapCols = 1, MapRows = 1, MapRow0 = 0, MapCol0 = 0;
    void LoadTileMap(const std::string& name);
    // Draws tile n of the tile set into the cell (x, y) of Buf.
    void DrawTile(long long x, long long y, int n, bool transparent);
    Flow DoTileMap();
    Flow DoTile();
    Flow DoTiles();

    // --- Sprites (gm_sprites.cpp) ---------------------------------------------------------
    std::vector<TSprite> Sprites;  // records are never removed
    // The last sprite of that name, nullptr for none.
    TSprite* FindSprite(const std::string& name);
    Flow DoLoadSprite();
    Flow DoSprite();
    Flow DoCollSprite();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Register r of a parameter (index form), or -1 when it is above the list
    // (the instruction then does nothing); a negative r raises EListError.
    int regOf(const std::string& p) const;
    Flow jumpTo(const std::string& label);
    // A click's or the input box's label target: a run from the line after
    // each line that equals label (a copy: the runs may change its source).
    void runFromLabel(std::string label);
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
