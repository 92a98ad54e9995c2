#include "platform/webview.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "common/paths.h"
#include "common/text.h"

namespace {
// A link address carrying this starts a script instead of being followed.
constexpr const char* kScriptMarker = "Scp=";

// Pages are Windows-1252 text without a charset of their own.
constexpr const char* kPageEncoding = "windows-1252";

// An address with a scheme ("http:", "about:", ...) is taken as it stands; anything
// else is a file name of the program, which may use "\" and any letter case.
QUrl addressOf(const std::string& url) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString s = vtext::toQ(url);
    if (scheme.match(s).hasMatch()) return QUrl(s);
    return QUrl::fromLocalFile(QString::fromStdString(vpath::resolve(url)));
}
}  // namespace

class WebViewPage : public QWebEnginePage {
public:
    WebViewPage(WebView* owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return owner_->acceptNavigation(url, type == NavigationTypeTyped, isMainFrame,
                                        type == NavigationTypeLinkClicked);
    }

private:
    WebView* owner_;
};

WebView::WebView(QWidget* parent) : QWidget(parent) {}

WebView::~WebView() = default;

QWebEngineView* WebView::view() {
    if (!view_) {
        view_ = new QWebEngineView(this);
        page_ = new WebViewPage(this, view_);
        page_->settings()->setDefaultTextEncoding(QString::fromLatin1(kPageEncoding));
        view_->setPage(page_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        connect(view_, &QWebEngineView::loadStarted, this, [this] { readyState_ = 1; });
        connect(view_, &QWebEngineView::loadProgress, this, [this](int progress) {
            if (progress > 0 && readyState_ < 3) readyState_ = 3;
        });
        connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            const auto domain = info.errorDomain();
            if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && onUnreachable &&
                (domain == QWebEngineLoadingInfo::ConnectionErrorDomain || domain == QWebEngineLoadingInfo::DnsErrorDomain))
                onUnreachable(vtext::fromQ(info.url().toString()));
        });
        connect(view_, &QWebEngineView::loadFinished, this, [this](bool) {
            readyState_ = 4;
            // A failed load is reported too: callers ignore navigation errors.
            fireNavigateComplete(url());
        });
    }
    return view_;
}

void WebView::navigate(const std::string& url) {
    QWebEngineView* v = view();
    // Loading from the call on, as the control reports it.
    readyState_ = 1;
    v->load(addressOf(url));
}

void WebView::stop() {
    if (!view_) return;
    view_->stop();
    if (readyState_ != 0) readyState_ = 4;
}

void WebView::setHtml(const std::string& html) {
    QWebEngineView* v = view();
    readyState_ = 1;
    // No base address: like a document streamed into a blank page.
    v->page()->setContent(QByteArray::fromStdString(html),
                          QStringLiteral("text/html;charset=") + QLatin1String(kPageEncoding));
}

int WebView::readyState() const { return readyState_; }

std::string WebView::url() const {
    if (!view_) return {};
    const QUrl current = view_->url();
    // A document from memory is a blank page with content; its data address
    // holds the whole page (and any "Scp=" of its links), so it is not shown.
    if (current.scheme() == QLatin1String("data")) return "about:blank";
    return vtext::fromQ(current.toString());
}

void WebView::focusDocument() {
    if (!view_) return;
    view_->setFocus(Qt::OtherFocusReason);
}

void WebView::setOwnPage(const std::string& path) { ownPage_ = path; }

bool WebView::showingOwnPage() const {
    if (!view_) return false;
    const QUrl current = view_->url();
    // Only the program loads a data address into the top frame (pages cannot
    // navigate there), so such a document is one it loaded from memory.
    if (current.scheme() == QLatin1String("data")) return true;
    if (ownPage_.empty()) return false;
    const QUrl own = QUrl::fromLocalFile(QString::fromStdString(vpath::resolve(ownPage_)));
    return current.matches(own, QUrl::None);
}

bool WebView::acceptNavigation(const QUrl& url, bool byProgram, bool mainFrame, bool byClick) {
    if (onBeforeNavigate)
        return onBeforeNavigate(vtext::fromQ(url.toString()), byClick && !byProgram, mainFrame, this->url());
    if (byProgram) return true;
    const std::string address = vtext::fromQ(url.toString());
    if (address.find(kScriptMarker) == std::string::npos) return true;
    // A script link is never followed; it starts its script only from our own page.
    if (showingOwnPage()) {
        // Queued: the click's handling must not start a run inside the engine's call;
        // a view destroyed meanwhile drops the event.
        QMetaObject::invokeMethod(
            this, [this, address] { fireNavigateComplete(address); }, Qt::QueuedConnection);
    }
    return false;
}

void WebView::fireNavigateComplete(const std::string& url) {
    if (onNavigateComplete) onNavigateComplete(url);
}
