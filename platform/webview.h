// The web view: a browser control on Qt WebEngine. The engine is created on
// first use, so creating the windows stays cheap.
#pragma once
#include <QWidget>
#include <functional>
#include <string>

class QWebEngineView;
class WebViewPage;

class WebView : public QWidget {
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Navigates to a file of the program (a path) or an address.
    void navigate(const std::string& url);
    void stop();
    // Shows html (Windows-1252 bytes) without a file, as a document loaded from memory.
    void setHtml(const std::string& html);
    // 0 uninitialised, 1 loading, 3 interactive, 4 complete.
    int readyState() const;
    std::string url() const;
    // True once the engine exists (the control holds a document).
    bool hasDocument() const { return view_ != nullptr; }
    // Gives the document's window the keyboard focus.
    void focusDocument();

    // The file the program writes its own pages to. Script links ("Scp=") are
    // obeyed only from that page and from pages the program loaded from memory;
    // elsewhere they are refused, so a foreign page cannot start scripts.
    void setOwnPage(const std::string& path);

    // Fired when a navigation has completed, with its address. A script link
    // clicked on the program's own page fires it (queued) instead of navigating.
    std::function<void(const std::string& url)> onNavigateComplete;
    // Fired when a navigation failed because its server could not be reached
    // (refused, unreachable, unknown name), with the address.
    std::function<void(const std::string& url)> onUnreachable;

    // When set, decides every navigation, the program's own included: the
    // address, whether a click on a link of the page started it, whether it is
    // the top frame's, and the address of the page shown. False refuses it.
    std::function<bool(const std::string& url, bool byClick, bool mainFrame, const std::string& fromPage)>
        onBeforeNavigate;

private:
    friend class WebViewPage;
    QWebEngineView* view();
    // Decides a navigation the page is about to make; false refuses it.
    bool acceptNavigation(const QUrl& url, bool byProgram, bool mainFrame, bool byClick = false);
    bool showingOwnPage() const;
    void fireNavigateComplete(const std::string& url);

    QWebEngineView* view_ = nullptr;
    WebViewPage* page_ = nullptr;
    int readyState_ = 0;
    std::string ownPage_;
};
