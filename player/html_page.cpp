// The HTML page of display mode "2": built line by line in HtmlPage, written to
// the program folder's "tmp.htm" after a run and shown in the web view, whose
// "Scp=" links start scripts.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "common/strutil.h"
#include "platform/app.h"
#include "platform/webview.h"
#include "player/form1.h"

namespace {
constexpr const char* kMetaLine = "<meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">";

// A browser that never gets there must not hang the program: the waits for the
// web view give up after this long.
constexpr int kWebWaitMs = 10000;

// Keeps the windows responsive until done() holds, the program ends or the
// time is up.
void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && !vapp::terminated() && t.elapsed() < kWebWaitMs) vapp::waitEvents(10);
}
}  // namespace

std::optional<std::string> ScriptFromAddress(const std::string& url) {
    const auto at = url.find("Scp=");
    if (at == std::string::npos) return std::nullopt;
    std::string name = url.substr(at + 4);
    if (vstr::contains(name, ".htm")) return std::nullopt;
    return name;
}

void TForm1::BeginHtmlPage(Lines& page) {
    page.clear();
    HtmlCloseTags.clear();
    page.push_back("<!DOCTYPE html>");
    page.push_back("<head>");
    page.push_back("<title>Varnelo: " + AdvName + "</title>");
    page.push_back(kMetaLine);
    page.push_back("</head>");
    page.push_back("<body bgcolor=#" + BgColor + " text=#" + TextColor + " link=#" + LinkColor + " vlink=#" +
                   VLinkColor + " alink=#" + VLinkColor);
    page.push_back(" alink=#FFFF00 leftmargin=10 topmargin=0 marginwidth=0 marginheight=0 >");
    page.push_back("<div style=\"margin-right:10px;\">");

    std::string open;
    if (FontBold) open += "<b>";
    if (FontItalic) open += "<em>";
    if (FontUnderline) open += "<u>";
    const int pixels = FontSize + FontSize / 2;
    page.push_back("<font face=\"" + FontName + "\" color=#" + TextColor + " style=\"font-size:" +
                   vstr::intToStr(pixels) + "px; \">" + open);

    // Closed in the reverse order of opening, so the tags nest.
    if (FontBold) HtmlCloseTags = "</b>" + HtmlCloseTags;
    if (FontItalic) HtmlCloseTags = "</em>" + HtmlCloseTags;
    if (FontUnderline) HtmlCloseTags = "</u>" + HtmlCloseTags;
}

void TForm1::AddTextWithLinks(const std::string& source) {
    std::string text = vstr::trim(source);
    std::string line;

    // "§" at the start of the rest breaks the line.
    auto breakLines = [&] {
        while (!text.empty() && text[0] == '\xA7') {
            text.erase(0, 1);
            HtmlPage.push_back(line + "<br>");
            line.clear();
        }
    };

    while (text.find(' ') != std::string::npos) {
        if (text[0] == '@' && text.find('|') != std::string::npos) {
            // «@A|B|»: A is shown (or a picture of the adventure), B is the script.
            const auto bar1 = text.find('|');
            const std::string shown = text.substr(1, bar1 - 1);
            text.erase(0, bar1 + 1);
            const auto bar2 = text.find('|');
            const std::string script = bar2 == std::string::npos ? std::string() : text.substr(0, bar2);
            if (bar2 != std::string::npos) text.erase(0, bar2 + 1);
            if (vstr::contains(shown, ".gif") || vstr::contains(shown, ".jpg") || vstr::contains(shown, ".png"))
                line += "<a href=Scp=" + script + "><img src=" + AdvName + "/" + shown + " border=0></a>";
            else
                line += "<a href=Scp=" + script + ">" + shown + "</a>";
            continue;
        }
        breakLines();
        const auto blank = text.find(' ');
        const std::string word = text.substr(0, blank + 1);
        if (vstr::contains(word, "<br>")) {
            HtmlPage.push_back(line);
            line.clear();
        }
        line += word;
        text.erase(0, blank + 1);
        // A "§" that begins the last word breaks the line too.
        breakLines();
    }
    line += text;
    HtmlPage.push_back(line);
}

void TForm1::LoadHtmlIntoBrowser(WebView* browser, const std::string& html) {
    if (!browser) return;
    browser->stop();
    browser->navigate("about:blank");
    waitUntil([browser] { return browser->readyState() >= 3; });
    if (browser->hasDocument()) browser->setHtml(html);
}

void TForm1::ShowBlankPage(const std::string& colour) {
    const std::string html = "<!DOCTYPE html><head><title>Varnelo: " + AdvName + "</title>" + kMetaLine +
                             "</head>" + "<body  bgcolor=#" + colour +
                             " text=#FFFF00 link=#FFFF00 vlink=#FFFF00 alink=#FFFF00 leftmargin=0 topmargin=0 "
                             "marginwidth=0 marginheight=0 >" +
                             "</body>" + "</html>";
    LoadHtmlIntoBrowser(WebB(), html);
    vapp::processMessages();
}

void TForm1::FocusWebPage() {
    // Without the engine there is no document to wait for or to focus.
    if (!hasWebB()) return;
    WebView* web = WebB();
    // Only a load in progress is waited for: a view that never loaded stays at 0.
    waitUntil([web] { return web->readyState() == 4 || web->readyState() == 0; });
    if (web->hasDocument()) web->focusDocument();
}

void TForm1::WebBNavigateComplete2(const std::string& url) {
    if (url.find("Scp=") == std::string::npos) return;
    const std::optional<std::string> script = ScriptFromAddress(url);
    vapp::processMessages();
    if (script) RunScript(*script, -1);
}

void TForm1::PresentHtmlPage() {
    if (HtmlPage.empty()) return;
    if (!HtmlCloseTags.empty()) HtmlPage.push_back(HtmlCloseTags);
    HtmlPage.push_back("</font></div>");
    HtmlPage.push_back("</html>");
    HtmlPage.push_back("</body>");
    const std::string file = ExeDir + "tmp.htm";
    vlines::save(file, HtmlPage);
    WebView* web = WebB();
    web->setOwnPage(file);
    // A failed navigation only leaves the view as it was; the file stays written.
    web->navigate(file);
    vapp::processMessages();
}
