// The tools window itself: its title bar, pages, status line, widening, key
// preview and the services the player calls. The script page's file operations
// are in script_page.cpp.
#include "tools/form2.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>

#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2z.h"
#include "tools/tool_titlebar.h"

TForm2* Form2 = nullptr;

namespace {

constexpr TColor kToolGrey = 0xC6C6C6;      // red, green, blue 198
constexpr TColor kMaroon = 0x000080;        // red 128
constexpr int kWiden = 345;                 // pixels added by " > "
constexpr int kClientWidth = 828, kClientHeight = 511;


// The system's virtual-key code of a key event.
int virtualKey(const QKeyEvent* e) { return vkeys::fromQt(e->key(), e->modifiers()); }

}  // namespace

int ToolsLeftOnScreen(int left, int width, const QRect& area) {
    // A window wider than the screen cannot be kept on it; it stays where it is.
    if (width > area.width() || left + width <= area.right() + 1) return left;
    return area.right() + 1 - width;
}

QString EditorText(const QPlainTextEdit* editor) {
    // The raw text separates blocks with the paragraph separator; a line
    // separator (Shift+Enter) ends a line as well.
    QString text = editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

Lines EditorLines(const QPlainTextEdit* editor) { return vlines::split(vtext::fromQ(EditorText(editor))); }

void SetEditorLines(QPlainTextEdit* editor, const Lines& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    editor->setPlainText(vtext::toQ(text));
}

TForm2::TForm2() : Form("Form2") {
    Form2 = this;
    setWindowTitle(vtext::toQ("Ferramentas:"));
    resize(kClientWidth, kClientHeight);
    setWidgetColor(this, kToolGrey);
    createComponents();
    // A failing create step is reported; the window stays and start-up goes on.
    vapp::guarded([this] { FormCreate(); });
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::createComponents() {
    TitleBar = new ToolTitleBar(this, "Ferramentas:", false, ToolTitleBar::LockToggle::MouseDown);
    Barra = TitleBar->Barra;
    lbTit = TitleBar->lbTit;
    Tic = TitleBar->Tic;
    BtFch = TitleBar->BtFch;
    lbNoAdv = new QLabel(TitleBar);
    lbNoAdv->setObjectName("lbNoAdv");
    lbNoAdv->setFont(pixelFont("Arial", 19, true, true));
    vpage::setTextColour(lbNoAdv, vcolour::rgb(128, 0, 128));
    lbNoAdv->setGeometry(lbTit->width() + 10, 1, 400, 22);
    // The status window follows the drags of this window.
    TitleBar->onDragStart = [this] { DockStatusWindow(false); };
    TitleBar->onDragMove = [this] {
        if (!TitleBar->VerticalLock()) DockStatusWindow(false);
    };
    TitleBar->onDragEnd = [this] { DockStatusWindow(false); };
    TitleBar->onClose = [this] { BtFchClick(); };

    Abook = new Notebook(this, "Abook");
    Abook->setGeometry(2, ToolTitleBar::kHeight + 2, kClientWidth - 4, kClientHeight - ToolTitleBar::kHeight - 34);
    createScriptPage(Abook->addPage("Script"));
    Abook->addPage("Vago");
    createRegisterPage(Abook->addPage("Regs"));
    createConfigPage(Abook->addPage("Config"));
    for (const char* caption : {"Objetos", "Persons", "Midias"}) Abook->addPage(caption);
    createObjectsPage(Abook->page("Objetos"));
    createPersonsPage(Abook->page("Persons"));
    createMediaPage(Abook->page("Midias"));
    createRainPage(Abook->addPage("Chuva"));
    QWidget* sorteio = Abook->addPage("Sorteio");
    auto* soon = new QLabel(vtext::toQ("Em breve teremos sorteios aqui!"), sorteio);
    soon->setFont(pixelFont("Arial", 19, true, true));
    soon->move(20, 20);
    soon->adjustSize();

    Msg = new QLabel(this);
    Msg->setObjectName("Msg");
    Msg->setFont(pixelFont("Arial", 19, true, true));
    vpage::setTextColour(Msg, kMaroon);
    Msg->setGeometry(8, kClientHeight - 30, kClientWidth - 16, 26);

    TitleBar->raise();
    installEditorKeys();
    installKeyPreview();
}

void TForm2::FormCreate() {
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    Abook->setActivePage("Script");
    ScriptModified = false;
    hide();
}

void TForm2::installKeyPreview() {
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress) {
            V_GUARD(FormKeyDown(virtualKey(ke)));
            bool swallowed = false;
            V_GUARD(swallowed = objectsPageKey(watched, virtualKey(ke)));
            if (swallowed) return true;
        }
        else if (!ke->isAutoRepeat())
            V_GUARD(FormKeyUp(virtualKey(ke)));
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->rect().contains(me->position().toPoint())) return false;
        if (watched == Ampl) V_GUARD(AmplClick());
        else if (watched == lbRtm) V_GUARD(lbRtmClick());
        else if (watched == Label1 || watched == Label20) V_GUARD(Label1Click());
        else if (watched == ShpPen) V_GUARD(ShpPenClick());
        else if (watched == Label81) V_GUARD(Label77Click());
    }
    return false;
}

void TForm2::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    // The one-pixel outline of the borderless window.
    QPainter p(this);
    p.setPen(Qt::black);
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void TForm2::FormKeyDown(int key) {
    if (Form1) Form1->LastKey = key;
    if (key == vkeys::F2) {
        setVisible(!isVisible());
        // The key's release goes to no window of ours now: nothing is held.
        if (Form1 && !isVisible()) Form1->LastKey = 0;
    }
}

void TForm2::FormKeyUp(int) {
    if (Form1) Form1->LastKey = 0;
}

void TForm2::BtFchClick() {
    hide();
    if (Form2z) Form2z->hide();
}

void TForm2::DockStatusWindow(bool evenIfLocked) {
    if (!Form2z || !Form2z->isVisible()) return;
    if (!evenIfLocked && ToolTitleBar::windowLocked(Form2z)) return;
    Form2z->move(x() + width(), y());
}

void TForm2::setListColumns(QListWidget* list, int columns) {
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    const int itemHeight = list == NoScps ? 22 : 17;
    list->setGridSize(QSize(std::max(1, (list->width() - 20) / std::max(1, columns)), itemHeight));
}

void TForm2::AmplClick() {
    const bool widen = Ampl->text() == QStringLiteral(" > ");
    const int d = widen ? kWiden : -kWiden;
    Ampl->setText(widen ? QStringLiteral(" < ") : QStringLiteral(" > "));
    resize(width() + d, height());
    Abook->resize(Abook->width() + d, Abook->height());
    LstRegs->resize(LstRegs->width() + d, LstRegs->height());
    // The added width goes to the script list, so that its five columns keep
    // their names readable; what lies right of the list moves along (the
    // "Linha:" caption among it).
    QWidget* page = NoScps->parentWidget();
    const int listRight = NoScps->geometry().right();
    for (QObject* o : page->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != NoScps && !w->isWindow() && w->x() > listRight) w->move(w->x() + d, w->y());
    }
    NoScps->resize(NoScps->width() + d, NoScps->height());
    NoScpsColumns = widen ? 5 : 2;
    LstRegsColumns = widen ? 3 : 2;
    setListColumns(NoScps, NoScpsColumns);
    setListColumns(LstRegs, LstRegsColumns);
    // The wide window stays on the screen, where its lock and close pictures
    // can be reached.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const int left = ToolsLeftOnScreen(x(), width(), s->availableGeometry());
        if (left != x()) {
            move(left, y());
            raise();  // moved over its neighbours, it stays in sight
        }
    }
    DockStatusWindow(true);
}
