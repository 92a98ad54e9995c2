// The launcher: the narrow window beside the player from which the author lists,
// creates and opens adventures; it owns the state file "varnelo3.stt".
#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <string>

#include "common/lines.h"
#include "platform/controls.h"
#include "platform/form.h"

class ToolTitleBar;

class TMenu2 : public Form {
public:
    TMenu2();
    ~TMenu2() override;

    void FormCreate();
    void FormDestroy();

    // --- State file (program folder + "varnelo3.stt") -----------------------
    // At least 15 lines: 0 warn about a modified script ("0" = no), 1 e-mail,
    // 7 upload login; 8 and 9 stay empty (the upload password and index live
    // in the secret store). Every writer saves the whole list after its change.
    Lines StateList;
    static constexpr int kStateLines = 15;
    static std::string StateFileName();  // program folder + "varnelo3.stt"
    void SaveStateList();

    int Volume = 500;  // media volume 0..1000
    // While on (as at start), dragging the title bar moves the window only sideways.
    bool MenuVerticalLock() const;

    // --- Components -----------------------------------------------------------
    QFrame* Shape1 = nullptr;  // one-pixel frame
    ToolTitleBar* TitleBar = nullptr;
    // The title bar's parts: bar and title drag the window, lock, close.
    Picture* Barra = nullptr;
    QLabel* lbTit = nullptr;
    Picture* Tic = nullptr;
    Picture* BtFch = nullptr;
    Notebook* Abook = nullptr;  // pages "Principal" (0), "Inicio" (1), "Jogos" (2)

    // Page "Principal".
    Picture* Image9 = nullptr;
    QLabel* Label123 = nullptr;  // "reset posição das janelas"
    Picture* Short10 = nullptr;  // the settings page of the tools window
    QLabel* Label14 = nullptr;   // "Parâmetros e elementos do jogo."
    QLabel* btChuva = nullptr;   // "chuva": the rain page of the tools window
    Picture* Short17 = nullptr;  // the objects page of the tools window
    QLabel* Label13 = nullptr;   // "Criação e edição dos objetos"
    Picture* Short7 = nullptr;   // the map editor
    QLabel* Label18 = nullptr;   // "Criação e edição do mapa do jogo"
    Picture* Short20 = nullptr;  // the check of the script in the editor
    QLabel* Label19 = nullptr;   // "Teste de labels e sintaxe geral"
    Picture* Short1 = nullptr;   // scripts
    QLabel* Label11 = nullptr;
    Picture* Short8 = nullptr;   // second script editor
    QLabel* Label16 = nullptr;
    Picture* Short16 = nullptr;  // registers
    QLabel* Label12 = nullptr;
    Picture* Short2 = nullptr;   // pictures
    QLabel* Label20 = nullptr;
    Picture* Short3 = nullptr;   // sounds
    QLabel* Label21 = nullptr;
    Picture* Short18 = nullptr;  // characters
    QLabel* Label17 = nullptr;
    Picture* Short13 = nullptr;  // the navigator's question page
    QLabel* Label15 = nullptr;
    Picture* Short4 = nullptr;   // runs the adventure's player copy
    QLabel* Short4Lab = nullptr; // its caption's colour is the "xz" option: grey off, navy on
    Picture* Image4 = nullptr;   // decoration

    // Page "Inicio".
    Picture* Image1 = nullptr;  // product picture
    QLabel* Label6 = nullptr;   // version digit
    Picture* btCri = nullptr;
    QLabel* lbCri = nullptr;
    Picture* Image2 = nullptr;
    QLabel* Label63 = nullptr;
    QLineEdit* Email = nullptr;
    // Program update and instruction help pack (launcher_update.cpp).
    Picture* btAtz = nullptr;
    QLabel* lbAtz = nullptr;
    QProgressBar* G1 = nullptr;
    Picture* btIns = nullptr;
    QCheckBox* ckIns = nullptr;
    QLabel* stLog = nullptr;
    std::string InsUrl, InsDir;

    // Page "Jogos".
    QLabel* Label1 = nullptr;  // "Editar uma aventura:"
    QLabel* Label2 = nullptr;  // "Dê um clique duplo no nome da aventura:"
    QListWidget* Games = nullptr;
    QWidget* panRod = nullptr;  // new adventure
    QLineEdit* Edit1 = nullptr;
    Picture* btNew = nullptr;
    QLabel* lbNew = nullptr;
    QLabel* NwStt = nullptr;

    // --- Window ---------------------------------------------------------------
    // Each step of a drag of the title bar: the notices pop-up rides along.
    void BarraMouseMove();
    void Image9Click();
    // Shows the launcher at a page ("Principal", "Inicio", "Jogos") with a title.
    void ShowPage(const std::string& page, const std::string& title);

    // --- Adventure list and opening --------------------------------------------
    void RefreshGames();
    void btCriClick();
    void GamesDblClick();
    // Opens the adventure of that name; false when its folder holds no ".ini"
    // (reported on the tools window's status line, which is then shown).
    bool OpenAdventure(const std::string& name);
    // The tools window at its script page with the open adventure's scripts.
    void Short1Click();
    // The tools window at its settings page "Config".
    void Short10Click();
    // The tools window at its rain page, the picture the player screen's size.
    void btChuvaClick();
    // The tools window at its objects page with the adventure's objects listed.
    void Short17Click();
    // The map editor with the open adventure's map.
    void Short7Click();
    // Checks the tools window's script: instruction words and labels.
    void Short20Click();

    // --- Shortcuts of the page "Principal" (launcher_shortcuts.cpp) --------------
    // A caption's click, by its Tag: as its picture, except 4, which switches
    // the run-outside option.
    void Label11Click(int tag);
    void Short8Click();   // second editor: the two editors exchange texts and names
    void Short16Click();  // register page
    void Short2Click();   // media page, pictures
    void Short3Click();   // media page, sounds, volume applied
    void Short18Click();  // characters page, list refilled
    void Short13Click();  // the navigator's question page
    // Copies the program folder's player over the adventure's "<name>.exe" and
    // starts it, with "xz" while the option is on; the launcher goes behind.
    void Short4Click();
    bool RunOutsideXz() const;
    // The picture strip's pressed and released frames over the shown area.
    static void Short1MouseDown(Picture* p);
    static void Short1MouseUp(Picture* p);
    void btChuvaMouseDown();
    void btChuvaMouseUp();

    // --- New adventure -----------------------------------------------------------
    void btNewClick();
    void Edit1KeyPress(char key);
    void CreateAdventureFiles();
    // Copies a file over the destination through a temporary file renamed over
    // it, so that a failed copy leaves the old file whole and a program running
    // from it keeps its file. False when the copy failed (not reported).
    static bool CopyAdvFile(const std::string& source, const std::string& dest);

    // --- Program update and instruction help pack (launcher_update.cpp) -----------
    // The version check, on every activation of the launcher.
    void FormActivate();
    void btAtzClick();
    void btInsClick();

    // True when the web service answers (a short request, not the operating system's guess).
    bool InternetConnected();

private:
    void createComponents();
    void createPrincipalPage(QWidget* page);
    void createInicioPage(QWidget* page);
    void createJogosPage(QWidget* page);
    void createUpdateControls(QWidget* page);
    void loadStateList();
    // The tools window's warn box takes line 0 of the state file.
    void applyWarnOption();
    // The list of a new state file.
    void freshStateList();
    // Puts the settings of the open adventure on the player screen.
    void applySettingsToScreen();
    // Saves the open adventure's settings, registers and objects into its folder.
    void saveOpenAdventure();
    // Before the open adventure is left for another: false while an editor
    // holds typed text that leaving would drop (the main editor's warning,
    // or the second editor's sentence, is then in view), so that nothing
    // typed is lost and no script is kept to be saved into the other folder.
    bool editorsLetGo();
};

extern TMenu2* Menu2;
