// The web navigator window: the service's pages in a browser, the question
// page, and the link commands that download and play games.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <string>

#include "platform/controls.h"
#include "platform/form.h"
#include "tools/web_commands.h"

class ToolTitleBar;
class WebView;

class TForm19 : public Form {
public:
    TForm19();
    ~TForm19() override;

    ToolTitleBar* TitleBar = nullptr;
    Picture* Barra = nullptr;
    QLabel* lbTit = nullptr;
    Picture* Tic = nullptr;
    Picture* BtFch = nullptr;
    Picture* btPag = nullptr;
    QLabel* lbPag = nullptr;   // "páginas"
    Picture* btMms = nullptr;
    QLabel* Label8 = nullptr;  // "mão na massa"
    Picture* btBtf = nullptr;
    QLabel* lbBtf = nullptr;   // "site"
    QProgressBar* G3 = nullptr;
    QLabel* lbDwn = nullptr;   // "Baixando..."

    Notebook* Abook = nullptr;  // pages "Web" and "Falvex"
    WebView* Web = nullptr;
    QLabel* Label4 = nullptr;   // "O que já rolou..."
    QLabel* Label10 = nullptr;  // "Como criar narrativas..."
    QLabel* Label3 = nullptr;   // "Oba, tem sorteio..."
    QLineEdit* Nome = nullptr;
    QComboBox* Sbj = nullptr;
    QPlainTextEdit* Perg = nullptr;
    QLabel* Label2 = nullptr;   // "Enviar sua pergunta..."
    QLabel* Stx = nullptr;

    std::string GamesUrl;
    std::string LastPageUrl;

    // Shows the navigator on its page "Web" at a page of the service
    // (an address after the service's application root).
    void OpenServicePage(const std::string& page);
    // The main window's navigator button: the page "Web" with its title and
    // page button; the start page loads on the first showing.
    void ShowWebPage();
    void BtFchClick();
    void btBtfClick() { OpenServicePage("pags/index.htm"); }
    void btPagClick() { OpenServicePage("pags/menu.htm"); }
    void btMmsClick() { OpenServicePage("pags/mnm00.htm"); }
    void Label4Click() { OpenServicePage("pags/falvex00.htm"); }
    void Label10Click() { OpenServicePage("pags/ebook01.htm"); }
    void Label3Click();
    void Label2Click();

    // Decides a navigation a page is about to make: a command link is never
    // followed, and runs its commands only when the user clicked it on a page
    // of the service. Returns whether the navigation goes on.
    bool WebBeforeNavigate2(const std::string& url, bool byClick, const std::string& fromPage);
    void RunWebCommands(const std::string& list);

private:
    void createComponents();
    void DownloadGame(const vweb::WebCommand& c);
    void PlayGame(const std::string& game);
};

extern TForm19* Form19;
