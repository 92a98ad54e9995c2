#include "platform/webview.h"

WebView::WebView(QWidget* parent) : QWidget(parent) {}
WebView::~WebView() = default;
void WebView::navigate(const std::string&) {}
void WebView::stop() {}
void WebView::setHtml(const std::string&) {}
int WebView::readyState() const { return readyState_; }
std::string WebView::url() const { return {}; }
void WebView::focusDocument() {}
QWebEngineView* WebView::view() { return view_; }
