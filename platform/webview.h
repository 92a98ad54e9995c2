// The web view: a browser control on Qt WebEngine. The engine is created on
// first use, so creating the windows stays cheap.
#pragma once
#include <QWidget>
#include <functional>
#include <string>

class QWebEngineView;

class WebView : public QWidget {
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Navigates to a file of the program (a path) or an address.
    void navigate(const std::string& url);
    void stop();
    // Shows html without a file.
    void setHtml(const std::string& html);
    // 0 uninitialised .. 3 interactive, 4 complete.
    int readyState() const;
    std::string url() const;
    // Gives the document's window the keyboard focus.
    void focusDocument();

    // Fired when a navigation has completed, with its address.
    std::function<void(const std::string& url)> onNavigateComplete;

private:
    QWebEngineView* view();
    QWebEngineView* view_ = nullptr;
    int readyState_ = 0;
};
