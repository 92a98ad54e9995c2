// The main window's own title strip: the title pictures, the six title buttons
// with their captions, the version label and the fixed layout; the panel's end
// button; the mouse and keyboard handling of the message areas.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form5.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace {

constexpr int kStripHeight = 54;   // a main window this high is folded
constexpr int kDesignWidth = 999;  // the strip's design width; right-anchored buttons keep their distance
constexpr int kButtonTop = 24;
constexpr int kCaptionGap = 29;
constexpr TColor kNavy = 0x800000;

QRect primaryScreen() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 1024, 768);
}

// A 24 x 16 button face: a raised bevel released, a sunken one pressed.
void drawFace(Bitmap& b, bool pressed) {
    b.setSize(24, 16);
    b.pixelFormat = PixelFormat::pf24bit;
    Canvas& c = b.canvas();
    c.BrushColor = pressed ? 0xA8A8A8 : 0xD4D0C8;
    c.fillRect(0, 0, 24, 16);
    const TColor light = pressed ? 0x404040 : clWhite;
    const TColor dark = pressed ? clWhite : 0x404040;
    c.PenColor = light;
    c.moveTo(0, 15);
    c.lineTo(0, 0);
    c.lineTo(23, 0);
    c.PenColor = dark;
    c.lineTo(23, 15);
    c.lineTo(0, 15);
    // A small mark in the middle, moved down and right when pressed as a pushed key's face is.
    const int d = pressed ? 1 : 0;
    c.BrushColor = kNavy;
    c.fillRect(9 + d, 6 + d, 15 + d, 10 + d);
}

// A title picture: a vertical blend from navy to the strip's light blue.
void drawTitle(Bitmap& b, int width) {
    b.setSize(width, kStripHeight);
    b.pixelFormat = PixelFormat::pf24bit;
    for (int y = 0; y < kStripHeight; ++y) {
        const int t = y * 255 / (kStripHeight - 1);
        const TColor row = vcolour::rgb(40 + t * 120 / 255, 70 + t * 120 / 255, 140 + t * 100 / 255);
        b.canvas().BrushColor = row;
        b.canvas().fillRect(0, y, width, y + 1);
    }
}

QLabel* makeCaption(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(vtext::toQ(W(text)), parent);
    l->setObjectName(name);
    FontSpec f;
    f.Name = "Arial";
    f.Size = 10;  // 13 pixels at 96 dots per inch
    f.Bold = true;
    f.Color = kNavy;
    setWidgetFont(l, f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    l->adjustSize();
    return l;
}

// Keeps the right-anchored parts of the strip at their distance from the right
// edge, turns a double click on the version label into the fixed layout, hides
// the splash at a click on the window, and puts the owned windows back over
// the main window whenever it is raised or shown (without a window manager
// nothing else would).
class ChromeEvents : public QObject {
public:
    explicit ChromeEvents(TForm1* form) : QObject(form), f_(form) {}

    struct Anchored {
        QWidget* w;
        int rightDistance;  // from the window's right edge to the widget's left edge
    };
    std::vector<Anchored> anchored;

    void place() {
        const int w = f_->width();
        for (const Anchored& a : anchored) a.w->move(w - a.rightDistance, a.w->y());
        if (f_->Topo1 && f_->Topo2) f_->Topo2->setGeometry(150, 0, std::max(0, w - 150), kStripHeight);
        if (f_->lbVrs) f_->lbVrs->move(w - f_->lbVrs->width() - 8, 2);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == f_) {
            switch (e->type()) {
            case QEvent::Resize:
                place();
                break;
            case QEvent::ZOrderChange:
            case QEvent::Show:
                Form::raiseOwned(f_);
                break;
            case QEvent::MouseButtonPress:
                V_GUARD(f_->SplashClick());
                break;
            default:
                break;
            }
            return false;
        }
        if (o == f_->lbVrs && e->type() == QEvent::MouseButtonDblClick) {
            V_GUARD(f_->lbVrsDblClick());
            return true;
        }
        if (o == f_->Tela3 && e->type() == QEvent::Resize && f_->Tela3->parentWidget())
            f_->Tela3->parentWidget()->resize(f_->Tela3->width() + 5, f_->Tela3->height() + 5);
        return false;
    }

private:
    TForm1* f_;
};


int buttonOf(Qt::MouseButton b) { return b == Qt::RightButton ? 1 : (b == Qt::MiddleButton ? 2 : 0); }

// The mouse and keys of the message areas. Presses on the legend and the
// message area are theirs alone: they do not reach the notebook beneath.
class MessageAreaEvents : public QObject {
public:
    explicit MessageAreaEvents(TForm1* form) : QObject(form), f_(form) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        const bool press = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick;
        const bool release = t == QEvent::MouseButtonRelease;
        if (o == f_->MsgMd0 && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
            V_GUARD(f_->MsgMd0Change());
            return false;
        }
        if (!press && !release) return false;
        const auto& m = *static_cast<QMouseEvent*>(e);
        if (o == f_->Legda || o == f_->Sombra) {
            // The shadow's release clears the code as the legend's does.
            if (press) V_GUARD(f_->LegdaMouseDown(shiftOf(m)));
            else V_GUARD(f_->LegdaMouseUp());
            return true;
        }
        if (o == f_->MsgMd0->viewport()) {
            const QPoint p = m.position().toPoint();
            if (press) V_GUARD(f_->MsgMd0MouseDown(buttonOf(m.button()), shiftOf(m), p.x(), p.y()));
            else {
                V_GUARD(f_->MsgMd0MouseUp());
                V_GUARD(f_->MsgMd0Change());
            }
            return false;
        }
        if (o == f_->Msg) {
            if (press) V_GUARD(f_->MsgMouseDown(shiftOf(m)));
            else V_GUARD(f_->MsgMouseUp());
            return true;
        }
        if (o == f_->Abok1 || o == f_->Input) {
            if (press) V_GUARD(f_->Abok1MouseDown(shiftOf(m)));
            else V_GUARD(f_->Abok1MouseUp());
        }
        return false;
    }

private:
    TForm1* f_;
};

}  // namespace

void TForm1::createChrome() {
    btUp3 = new Picture(this, "btUp3");
    drawFace(btUp3->bitmap(), false);
    btUp3->fitToBitmap();
    btUp3->hide();
    btDw3 = new Picture(this, "btDw3");
    drawFace(btDw3->bitmap(), true);
    btDw3->fitToBitmap();
    btDw3->hide();

    Topo1 = new Picture(this, "Topo1");
    drawTitle(Topo1->bitmap(), 150);
    Topo1->setGeometry(0, 0, 150, kStripHeight);
    drawTitle(Topo2->bitmap(), 1);
    Topo2->Stretch = true;
    Topo2->setGeometry(150, 0, std::max(0, width() - 150), kStripHeight);

    lbTit = new QLabel(QStringLiteral("Varnelo 3"), this);
    lbTit->setObjectName("lbTit");
    FontSpec titleFont;
    titleFont.Name = "Arial";
    titleFont.Size = 12;
    titleFont.Bold = true;
    titleFont.Color = clWhite;
    setWidgetFont(lbTit, titleFont);
    lbTit->setAttribute(Qt::WA_TranslucentBackground);
    lbTit->move(10, 4);
    lbTit->adjustSize();

    auto* events = new ChromeEvents(this);
    chromeEvents_ = events;
    struct ButtonDesign {
        Picture** button;
        const char* name;
        const char* caption;
        int left;
        bool anchoredRight;
        const char* hint;
    };
    const char* launcherHint = "Acesso aos jogos e parâmetros";
    const ButtonDesign design[] = {
        {&btIni, "btIni", "início", 145, false, launcherHint},
        {&btAdv, "btAdv", "suas aventuras", 230, false, launcherHint},
        {&btPri, "btPri", "edição", 377, false, launcherHint},
        {&btWeb, "btWeb", "páginas", 474, false, launcherHint},
        {&btBtf, "btBtf", "transp", 844, true, nullptr},
        {&Fim, "Fim", "sair", 929, true, "Encerra o sistema"},
    };
    for (const ButtonDesign& d : design) {
        Picture* b = new Picture(this, d.name);
        *d.button = b;
        b->setGeometry(d.left, kButtonTop, 24, 16);
        b->bitmap() = btUp3->bitmap();
        b->setCursor(Qt::DragMoveCursor);
        if (d.hint) b->setToolTip(vtext::toQ(W(d.hint)));
        QLabel* caption = makeCaption(this, (std::string("lb") + d.name + "Cap").c_str(), d.caption);
        caption->move(d.left + kCaptionGap, kButtonTop - 1);
        if (d.anchoredRight) {
            events->anchored.push_back({b, kDesignWidth - d.left});
            events->anchored.push_back({caption, kDesignWidth - d.left - kCaptionGap});
        }
    }

    for (Picture* b : {btIni, btAdv, btPri, btWeb}) {
        b->onMouseDown = [this, b](int, int, int) { V_GUARD(btPriMouseDown(b)); };
        b->onMouseUp = [this, b](int, int, int) { V_GUARD(btPriMouseUp(b)); };
    }
    btIni->onClick = [this] { V_GUARD(btIniClick()); };
    btAdv->onClick = [this] { V_GUARD(btAdvClick()); };
    btPri->onClick = [this] { V_GUARD(btPriClick()); };
    btWeb->onClick = [this] { V_GUARD(btWebClick()); };
    btBtf->onMouseDown = [this](int, int, int) { V_GUARD(btBtfMouseDown()); };
    btBtf->onMouseUp = [this](int, int, int) { V_GUARD(btBtfMouseUp()); };
    Fim->onMouseDown = [this](int, int, int) { V_GUARD(FimMouseDown()); };
    Fim->onMouseUp = [this](int, int, int) { V_GUARD(FimMouseUp()); };
    btFim->onMouseDown = [this](int, int, int) { V_GUARD(btFimMouseDown()); };
    btFim->onMouseUp = [this](int, int, int) { V_GUARD(btFimMouseUp()); };

    lbVrs->setText(QStringLiteral("3.0s"));
    lbVrs->setAlignment(Qt::AlignRight | Qt::AlignTop);
    FontSpec versionFont;
    versionFont.Name = "Arial Black";
    versionFont.Size = 12;  // 16 pixels
    versionFont.Bold = true;
    versionFont.Color = clWhite;
    setWidgetFont(lbVrs, versionFont);
    lbVrs->setAttribute(Qt::WA_TranslucentBackground);
    lbVrs->adjustSize();
    lbVrs->show();
    lbVrs->installEventFilter(events);
    installEventFilter(events);
    events->place();

    // The legend and its shadow over the screen of mode "1"; the caption instruction shows them.
    Sombra = new QLabel(PanTel);
    Sombra->setObjectName("Sombra");
    Legda = new QLabel(PanTel);
    Legda->setObjectName("Legda");
    for (QLabel* l : {Sombra, Legda}) {
        l->setWordWrap(true);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->hide();
    }
    auto* areas = new MessageAreaEvents(this);
    areaEvents_ = areas;
    for (QObject* o : {static_cast<QObject*>(Legda), static_cast<QObject*>(Sombra), static_cast<QObject*>(Msg),
                       static_cast<QObject*>(MsgMd0), static_cast<QObject*>(MsgMd0->viewport()),
                       static_cast<QObject*>(Abok1), static_cast<QObject*>(Input)})
        o->installEventFilter(areas);
    QObject::connect(MsgMd0, &QPlainTextEdit::textChanged, this, [this] { V_GUARD(MsgMd0Change()); });

    // The page picture of display mode "3" lies 5 pixels in from the page's
    // corner: it sits on a holder that follows its size.
    auto* holder = new QWidget();
    holder->setObjectName("Tela3Holder");
    Sbox2->takeWidget();
    Tela3->setParent(holder);
    Tela3->move(5, 5);
    Tela3->show();
    holder->resize(Tela3->width() + 5, Tela3->height() + 5);
    Sbox2->setWidget(holder);
    Tela3->installEventFilter(events);
}

void TForm1::releaseEventFilters() {
    // The filters read this window's fields: they go before its fields do.
    if (keyPreview_) qApp->removeEventFilter(keyPreview_);
    for (QObject** filter : {&keyPreview_, &chromeEvents_, &areaEvents_}) {
        delete *filter;
        *filter = nullptr;
    }
}

void TForm1::ClearLegends() {
    // Emptied and put out of sight below the screen.
    for (QLabel* l : {Legda, Sombra}) {
        l->clear();
        l->move(l->x(), 1000);
    }
    // The Monitor's pair is only emptied: its place is set with its text.
    if (Form10)
        for (QLabel* l : {Form10->Legda, Form10->Sombra}) l->clear();
}

void TForm1::SetButtonFace(Picture* button, bool pressed) {
    button->bitmap() = (pressed ? btDw3 : btUp3)->bitmap();
    button->repaint();
}

// --- Exit and fold --------------------------------------------------------------

void TForm1::FimMouseDown() {
    SetButtonFace(Fim, true);
    // A running script's line loop finds no further line and ends.
    StopScript();
    vapp::processMessages();
}

void TForm1::FimMouseUp() {
    SetButtonFace(Fim, false);
    vapp::processMessages();
    vapp::sleepResponsive(200);
    if (MayEnd()) EndProgram();
}

void TForm1::btBtfMouseDown() {
    SetButtonFace(btBtf, true);
    Form* const windows[] = {Menu2, Form2, Form19};
    if (height() == kStripHeight) {
        resize(width(), primaryScreen().height());
        for (Form* w : windows)
            if (w && w->Tag == 1) w->show();
    } else {
        // Only the title strip stays over the desktop.
        resize(width(), kStripHeight);
        for (Form* w : windows)
            if (w) w->Tag = w->isVisible() ? 1 : 0;
        for (Form* w : windows)
            if (w) w->hide();
    }
}

void TForm1::btBtfMouseUp() {
    SetButtonFace(btBtf, false);
    vapp::processMessages();
}

// --- Launcher and navigator buttons ---------------------------------------------

void TForm1::btPriMouseDown(Picture* button) { SetButtonFace(button, true); }
void TForm1::btPriMouseUp(Picture* button) { SetButtonFace(button, false); }

void TForm1::btIniClick() {
    SplashClick();
    if (Menu2) Menu2->ShowPage("Inicio", W("Versão recente:"));
}

void TForm1::btAdvClick() {
    SplashClick();
    if (Menu2) {
        Menu2->RefreshGames();
        Menu2->ShowPage("Jogos", "Aventuras:");
    }
    Abok0->hide();
    if (Form2) Form2->hide();
    if (Form2z) Form2z->hide();
}

void TForm1::btPriClick() {
    SplashClick();
    if (Menu2) Menu2->ShowPage("Principal", "Ferramentas:");
}

void TForm1::btWebClick() {
    SplashClick();
    if (Form19) Form19->ShowWebPage();
}

// --- End button on the panel ----------------------------------------------------

void TForm1::btFimMouseDown() {
    // A face that cannot be loaded is reported; the click goes on.
    vapp::guarded([this] { LoadImage("D-" + btFimHint, btFim); });
    PlaySound("clk0a.wav");
    vapp::processMessages();
}

void TForm1::btFimMouseUp() {
    vapp::guarded([this] { LoadImage("U-" + btFimHint, btFim); });
    PlaySound("clk0b.wav");
    vapp::processMessages();
    vapp::sleepResponsive(200);
    // A run that waits or loops ends with the program.
    if (MayEnd()) EndProgram();
}

// --- Fixed layout -----------------------------------------------------------------

void TForm1::lbVrsDblClick() {
    const QRect screen = primaryScreen();
    const int W = screen.width(), H = screen.height();
    Form* const moved[] = {Menu2, Form2, Form5, Form8, Form9, Form19};
    // The shift is relative, so windows moved in between come back to where they were moved.
    if (x() == 0) {
        setGeometry(W, 0, 1366, 768);
        for (Form* w : moved)
            if (w) w->setLeft(w->Left() + W);
        if (Form9) {
            FixedMapEditorW = Form9->width();
            FixedMapEditorH = Form9->height();
            Form9->resize(1136, 707);
            FixedMapBoxW = Form9->Sbox1->width();
            FixedMapBoxH = Form9->Sbox1->height();
            Form9->Sbox1->resize(974, 670);
        }
        if (!Splash->isHidden())
            Splash->move((width() - Splash->width()) / 2 + 100, (height() - Splash->height()) / 2 + 50);
    } else {
        setGeometry(0, 0, W, H);
        for (Form* w : moved)
            if (w) w->setLeft(w->Left() - W);
        if (Form9) {
            Form9->resize(FixedMapEditorW, FixedMapEditorH);
            Form9->Sbox1->resize(FixedMapBoxW, FixedMapBoxH);
        }
        if (!Splash->isHidden()) Splash->move((width() - Splash->width()) / 2, (height() - Splash->height()) / 2);
    }
}

// --- Message areas ------------------------------------------------------------------

void TForm1::LegdaMouseDown(const TShiftState& shift) {
    RecordMouseShift(shift);
    if (!ClickScript.empty()) RunScript(ClickScript, -1);
}

void TForm1::LegdaMouseUp() { MouseCode = 0; }

void TForm1::MsgMd0Change() {
    if (Input->isVisible()) Input->setFocus();
}

void TForm1::MsgMd0MouseDown(int button, const TShiftState& shift, int x, int y) {
    RecordMouseShift(shift);
    ClickX = x;
    ClickY = y;
    MouseButton = button == 1 ? "btrg" : (button == 2 ? "btmd" : "btlf");
}

void TForm1::MsgMd0MouseUp() {
    MouseCode = 0;
    MouseButton.clear();
}

void TForm1::MsgMouseDown(const TShiftState& shift) {
    Abok0->setFocus();
    RecordMouseShift(shift);
}

void TForm1::MsgMouseUp() { MouseCode = 0; }

void TForm1::Abok1MouseDown(const TShiftState& shift) { RecordMouseShift(shift); }

void TForm1::Abok1MouseUp() { MouseCode = 0; }
