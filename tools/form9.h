// The map editor and its compiler: the adventure's 20 x 20 structural map with
// position and corridor tiles, the objects placed on positions, and the
// compiler that writes the position scripts.
#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <set>
#include <string>

#include "common/colour.h"
#include "common/lines.h"
#include "platform/controls.h"
#include "platform/form.h"

class ToolTitleBar;

class TForm9 : public Form {
public:
    TForm9();
    ~TForm9() override;

    void FormCreate();
    void FormDestroy();

    // --- Map ---------------------------------------------------------------
    Lines LstMap;  // 2001 lines: five per cell (name, tile, image, text, spare)
    int SelectedCell = 0, SelectedCol = 0, SelectedRow = 0;
    bool MapGridOn = true;
    Bitmap dmap0;   // the grid overlay cell
    Picture* TipMap = nullptr;  // copy of the last palette picture chosen
    Lines Memo2;    // the compiler's last output

    void ClearMap();
    // Reads the open adventure's map file; an image name entered but not yet
    // saved reaches the file first.
    void LoadMap();
    // Saves LstMap into the open adventure's map file (nothing while none is open).
    void SaveMap();
    // The open adventure's map for the script list's "posições" view: the list
    // always belongs to the open adventure, and edits not yet saved are saved,
    // never read over.
    const Lines& OpenAdventureMap();
    // The picture of a tile type 0..27 (100 x 60).
    static const Bitmap& TilePicture(int type);

    // --- Window --------------------------------------------------------------
    ToolTitleBar* TitleBar = nullptr;
    Picture* Barra = nullptr;
    QLabel* lbTit = nullptr;
    Picture* Tic = nullptr;
    Picture* BtFch = nullptr;
    bool MapVerticalLock() const;
    Notebook* Abook = nullptr;  // page "Mapa"
    QScrollArea* Sbox1 = nullptr;
    Picture* Mapa = nullptr;    // 2000 x 1200
    QFrame* Shape2 = nullptr;   // separator beside the side panel
    QLabel* Shp2 = nullptr;     // the cell marker

    // Side panel.
    QWidget* PanMap = nullptr;
    QScrollArea* ScrollBox2 = nullptr;
    Picture* Map[28] = {};
    QLineEdit* edNomPos = nullptr;
    QLabel* Mtp = nullptr;
    QPushButton *btImg = nullptr, *btTxt = nullptr, *btScp = nullptr, *btObj = nullptr, *btPrt = nullptr,
                *btCsMap = nullptr, *btGrMap = nullptr, *btRefr = nullptr, *btGrid = nullptr, *btMapCpl = nullptr;
    // The indicators: navy when the selected cell has that thing, grey otherwise.
    QLabel *lbImg = nullptr, *lbTxt = nullptr, *lbScp = nullptr, *lbObj = nullptr, *lbPrt = nullptr;
    QLabel* Msg1 = nullptr;
    QLineEdit* FundoMapa = nullptr;

    // Floating panel.
    QFrame* edJan = nullptr;
    QLabel* LB14 = nullptr;
    QLabel* brEdImg = nullptr;
    QPushButton* btEdFim = nullptr;
    Notebook* Abook1 = nullptr;  // "Default", "Texto", "Objetos", "Compila", "Cabec"
    // Page "Default" (image).
    QLineEdit* NomeImg = nullptr;
    Picture* TelImg = nullptr;
    // Page "Texto".
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btIm1 = nullptr;
    // Page "Objetos".
    QListWidget *ObjPos = nullptr, *TotObj = nullptr;
    QLabel *btRem = nullptr, *btInc = nullptr;
    QLineEdit *edNome = nullptr, *edDescr = nullptr, *edLocal = nullptr, *edShape = nullptr, *edTag1 = nullptr,
              *edTag2 = nullptr, *edTag3 = nullptr;
    QLineEdit *lbNome = nullptr, *lbDescr = nullptr, *lbLocal = nullptr, *lbShape = nullptr, *lbTag1 = nullptr,
              *lbTag2 = nullptr, *lbTag3 = nullptr;
    Picture *ShpIni = nullptr, *ShpAtu = nullptr;
    QPushButton* btScr = nullptr;
    QLabel* Msg3 = nullptr;
    // Page "Compila".
    QRadioButton *RBx1 = nullptr, *RBx2 = nullptr;
    QLineEdit* ScpDsv = nullptr;
    QCheckBox* CBx1 = nullptr;
    QPushButton *btIm3 = nullptr, *btIm2 = nullptr, *btIm5 = nullptr;
    QLabel* Msg2 = nullptr;
    // Page "Cabec".
    QPlainTextEdit *Cabec = nullptr, *Rodap = nullptr;
    QPushButton* btIm4 = nullptr;

    // --- Handlers --------------------------------------------------------------
    void MapaMouseDown(int x, int y);
    void Map0MouseDown(int type);
    // Keys: true when the key is consumed.
    bool edNomPosKeyPress(int key);
    void btImgClick();
    void btTxtClick();
    void btScpClick();
    void btObjClick();
    void btPrtClick();
    void btCsMapClick();
    void btGrMapClick();
    void btRefrClick();
    void btGridClick();
    bool FundoMapaKeyPress(int key);
    void btEdFimMouseUp();
    bool NomeImgKeyPress(int key);
    void btIm1Click();
    void btMapCplClick();
    void btIm3Click();
    void btIm4Click();
    bool ScpDsvKeyPress(int key);
    void btIm2Click();
    void btIm5Click();

    // --- Compiler --------------------------------------------------------------
    bool CompileCell(int cell);
    // The link text of one exit ("norte", "leste", "sul", "oeste").
    std::string MoveLink(const std::string& direction, int cell);

    // --- Position objects (map_objects.cpp) -------------------------------------
    std::string ObjectLocal(const std::string& id);
    void ShowObject(const std::string& id);
    void IncludeObject(const std::string& id);
    void RemoveObject(const std::string& id);
    void ObjPosClick();
    void TotObjClick();
    void btIncClick();
    void btRemClick();
    bool edNomeKeyPress(QLineEdit* edit, int key);
    bool lbNomeKeyPress(QLineEdit* edit, int key);
    void btScrClick();
    // Refills the object lists for the selected cell (the last step of a selection).
    void RefillObjects();

    // Indicator colour of a label (tests read it).
    static TColor indicatorColour(const QWidget* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void createSidePanel();
    void createFloatingPanel();
    void createObjectsPage(QWidget* page);
    void createCompilePage(QWidget* page);
    void drawCell(int cell, bool transparent);
    void drawName(int cell);
    void showPanelBesideCell();
    void setIndicator(QWidget* label, bool present);
    void refreshIndicators();
    // The program's settings file takes the settings list.
    void saveProgramSettings();
    // The tools window's "posições" view lists the scripts written since it was switched on.
    void refreshPositionsView();
    // The folder and name LoadMap last ran for.
    std::string loadedDir_, loadedName_;
    bool holdsOpenAdventure() const;
    // Edits not yet saved reach the map file of the adventure they were made
    // for, also after another adventure was opened.
    void savePendingEdits();
    // LstMap has a change that is not in the map file yet.
    bool unsaved_ = false;
    QPoint panelDragFrom_;
    bool panelDragging_ = false;
    // Scripts changed by hand that the last compile kept; the next compile replaces them.
    Lines kept_;
    std::set<std::string> confirmed_;
    void beginCompile();
    // The status line after a compile: complete, or the scripts kept.
    void endCompile();
};

extern TForm9* Form9;
