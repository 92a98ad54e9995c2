// The launcher window: creation, pages, title bar, reset of the window
// positions and the state file.
#include "tools/menu2.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "common/errors.h"
#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "platform/secrets.h"
#include "player/avisos.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/launcher_pictures.h"
#include "tools/launcher_shortcuts.h"
#include "tools/tool_titlebar.h"

TMenu2* Menu2 = nullptr;

namespace {

constexpr TColor kGrey = 0xC6C6C6;
constexpr int kClientWidth = 210;


// Works on a copy of the widget's palette and sets it back, so the other colour roles keep their
// values.
void setTextColour(QWidget* w, QColor c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// A caption that acts on a click like the picture beside it.
class CaptionClick : public QObject {
public:
    // The parent owns the filter and deletes it, so callers create it with new and keep no
    // pointer.
    CaptionClick(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        // The release must fall inside the widget: pressing the caption, dragging off it and
        // letting go does nothing. The null test on w comes before its rect is used.
        if (event->type() == QEvent::MouseButtonRelease && w &&
            w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            onClick_();
        // The event is never consumed, so the label still handles it and other filters on the same
        // label see it too.
        return false;
    }

private:
    std::function<void()> onClick_;
};

// Press and release of a label used as a button.
class CaptionPress : public QObject {
public:
    CaptionPress(QObject* parent, std::function<void()> onDown, std::function<void()> onUp)
        : QObject(parent), onDown_(std::move(onDown)), onUp_(std::move(onUp)) {}

protected:
    // Unlike CaptionClick, a release counts wherever the pointer is, so a label drawn as pressed
    // is drawn released again even when the mouse was dragged off it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) onDown_();
        else if (event->type() == QEvent::MouseButtonRelease) onUp_();
        return false;
    }

private:
    std::function<void()> onDown_, onUp_;
};

// The settings shortcut's picture: a panel with sliders.
Bitmap settingsShortcutPicture() {
    Bitmap b(66, 42);
    b.fill(vcolour::rgb(198, 198, 198));
    Canvas& c = b.canvas();
    c.PenColor = vcolour::rgb(87, 87, 87);
    c.BrushColor = vcolour::rgb(230, 230, 230);
    c.rectangle(8, 4, 58, 38);
    for (int i = 0; i < 3; ++i) {
        const int y = 12 + i * 9;
        c.moveTo(14, y);
        c.lineTo(52, y);
        c.BrushColor = vcolour::rgb(68, 74, 81);
        // The knob steps 12 pixels right and 9 down per slider: its left edge is at 18, 30 and 42
        // on the lines at y 12, 21 and 30.
        c.fillRect(18 + i * 12, y - 3, 24 + i * 12, y + 4);
    }
    return b;
}

Picture* picture(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* p = new Picture(parent, name);
    p->setGeometry(x, y, w, h);
    return p;
}

}  // namespace

TMenu2::TMenu2() : Form("Menu2") {
    // Set before the components and FormCreate, so code that runs during the start-up already
    // finds the launcher through the global.
    Menu2 = this;
    createComponents();
    // FormCreate uses Abook, Shape1 and Email, so it has to follow createComponents.
    vapp::guarded([this] { FormCreate(); });
}

TMenu2::~TMenu2() {
    // Runs in the destructor's body, while the child widgets still exist: FormDestroy reads the
    // Email edit, which the base class deletes afterwards.
    vapp::guarded([this] { FormDestroy(); });
    // Cleared only if it still names this window, so a launcher created later keeps its entry.
    if (Menu2 == this) Menu2 = nullptr;
}

// The name is appended with no separator, so ExeDir has to end with one. Without Form1 the result
// is the bare file name, which is relative to the current directory.
std::string TMenu2::StateFileName() { return (Form1 ? Form1->ExeDir : std::string()) + "varnelo3.stt"; }

void TMenu2::SaveStateList() { vlines::save(StateFileName(), StateList); }

bool TMenu2::MenuVerticalLock() const { return TitleBar->VerticalLock(); }

void TMenu2::createComponents() {
    setWindowTitle(QStringLiteral("Varnelo 3"));
    setWidgetColor(this, kGrey);
    // The height of 740 is provisional; FormCreate replaces it with one taken from the screen.
    resize(kClientWidth, 740);

    // Created first, so the title bar and the notebook are stacked above it. It covers the whole
    // window once FormCreate has sized it, hence the attribute that lets mouse events through.
    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(1);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Must exist before the pages are built, because they register their press pictures with it.
    TitleBar = new ToolTitleBar(this, W("Versão recente:"), true, ToolTitleBar::LockToggle::MouseDown);
    Barra = TitleBar->Barra;
    lbTit = TitleBar->lbTit;
    Tic = TitleBar->Tic;
    BtFch = TitleBar->BtFch;
    lbTit->setFont(pixelFont("Arial", 16, true, true));
    lbTit->adjustSize();
    TitleBar->onDragMove = [this] { V_GUARD(BarraMouseMove()); };

    Abook = new Notebook(this, "Abook");
    Abook->setGeometry(5, 30, 200, 675);
    Abook->setColor(kGrey);
    // The order of the addPage calls gives the page numbers: Principal 0, Inicio 1, Jogos 2.
    createPrincipalPage(Abook->addPage("Principal"));
    createInicioPage(Abook->addPage("Inicio"));
    createJogosPage(Abook->addPage("Jogos"));
}

void TMenu2::createPrincipalPage(QWidget* page) {
    Image9 = picture(page, "Image9", 5, 510, 24, 16);
    TitleBar->addPressPicture(Image9, ToolTitleBar::facePicture(ToolTitleBar::Face::Reset, false),
                              ToolTitleBar::facePicture(ToolTitleBar::Face::Reset, true));
    Image9->setCursor(Qt::PointingHandCursor);
    Image9->onClick = [this] { V_GUARD(Image9Click()); };
    Label123 = vpage::fontLabel(page, "Label123", W("reset posição das janelas"), pixelFont("Arial", 13), 34, 510);
    Label123->setGeometry(34, 510, 160, 18);
    Label123->setAlignment(Qt::AlignRight | Qt::AlignTop);
    setTextColour(Label123, QColor(128, 128, 128));
    Image4 = picture(page, "Image4", 0, 530, 200, 25);
    Image4->bitmap().setImage(vlauncher::decorationPicture());

    btChuva = vpage::fontLabel(page, "btChuva", "chuva", pixelFont("Arial", 16, true), 5, 652);
    QFont rainFont = btChuva->font();
    rainFont.setUnderline(true);
    btChuva->setFont(rainFont);
    btChuva->adjustSize();
    btChuva->setCursor(Qt::PointingHandCursor);
    btChuva->installEventFilter(new CaptionClick(this, [this] { V_GUARD(btChuvaClick()); }));
    // Qt runs the filter installed last first, so on a release btChuvaMouseUp restores the label
    // before btChuvaClick acts. Swapping the two installations would swap that order.
    btChuva->installEventFilter(new CaptionPress(this, [this] { V_GUARD(btChuvaMouseDown()); },
                                                 [this] { V_GUARD(btChuvaMouseUp()); }));
    // Creates one picture with its caption and stores both in the members passed by reference. The
    // lambda captures page by reference, so it may be used only inside this method; the handlers
    // it installs copy what they need.
    auto shortcut = [&](Picture*& pic, QLabel*& caption, const char* name, const char* labelName, int top,
                        const Bitmap& face, const char* hint, const char* text, int tag, std::function<void()> click) {
        pic = picture(page, name, 5, top, 66, 42);
        // The strip holds the released and the pressed frame, while the geometry above shows an
        // area of 66 by 42; the mouse handlers below change the frame that is seen.
        pic->bitmap() = vlauncher::shortcutStrip(face);
        pic->setToolTip(vtext::toQ(W(hint)));
        pic->setCursor(Qt::PointingHandCursor);
        pic->onClick = click;
        // A plain pointer copy for the two handlers, which outlive the reference parameter pic.
        Picture* self = pic;
        pic->onMouseDown = [self](int, int, int) { Short1MouseDown(self); };
        pic->onMouseUp = [self](int, int, int) { Short1MouseUp(self); };
        caption = vpage::fontLabel(page, labelName, W(text), pixelFont("Arial", 13, false, true), 75, top);
        caption->setWordWrap(true);
        caption->setGeometry(75, top, 120, 36);
        caption->setProperty("Tag", tag);
        setTextColour(caption, QColor(87, 87, 87));
        // The caption does not call the picture's click: it passes its tag to Label11Click, which
        // picks the action. A new shortcut therefore needs its tag handled there as well.
        caption->installEventFilter(new CaptionClick(this, [this, tag] { V_GUARD(Label11Click(tag)); }));
    };
    using namespace vlauncher;
    // The rows are 50 pixels apart, from 10 to 460. The row at 510 is left out for the reset
    // button and the decoration, which ends at 530 + 25 = 555, and the rows go on at 560 and 610.
    shortcut(Short1, Label11, "Short1", "Label11", 10, glyphPicture("scp", vcolour::rgb(0, 0, 128)),
             "Edição dos scripts", "Criação e edição dos scripts", 1, [this] { V_GUARD(Short1Click()); });
    shortcut(Short8, Label16, "Short8", "Label16", 60, glyphPicture("F6", vcolour::rgb(0, 0, 128)),
             "Edição alternativa F6", "Editor de scripts alternativo.", 8, [this] { V_GUARD(Short8Click()); });
    shortcut(Short16, Label12, "Short16", "Label12", 110, glyphPicture("#1", vcolour::rgb(0, 96, 0)),
             "Edição dos registradores", "Edição dos registradores", 16, [this] { V_GUARD(Short16Click()); });
    shortcut(Short2, Label20, "Short2", "Label20", 160, glyphPicture("img", vcolour::rgb(128, 0, 128)),
             "Edição das imagens", "Controle e gravação de imagerns", 2, [this] { V_GUARD(Short2Click()); });
    shortcut(Short3, Label21, "Short3", "Label21", 210, glyphPicture("som", vcolour::rgb(128, 64, 0)),
             "Edição dos sons", "Controle e gravação de sons", 3, [this] { V_GUARD(Short3Click()); });
    shortcut(Short17, Label13, "Short17", "Label13", 260, objectsShortcutPicture(), "Edição dos objetos",
             "Criação e edição dos objetos", 17, [this] { V_GUARD(Short17Click()); });
    shortcut(Short18, Label17, "Short18", "Label17", 310, glyphPicture("pro", vcolour::rgb(0, 96, 96)),
             "Edição dos personagens", "Criação e edição dos personagens", 18, [this] { V_GUARD(Short18Click()); });
    shortcut(Short10, Label14, "Short10", "Label14", 360, settingsShortcutPicture(), "Edição dos parâmetros",
             "Parâmetros e elementos do jogo.", 10, [this] { V_GUARD(Short10Click()); });
    shortcut(Short13, Label15, "Short13", "Label15", 410, glyphPicture("?", vcolour::rgb(128, 0, 0)),
             "Perguntas e prêmios", "Perguntas e prêmios", 13, [this] { V_GUARD(Short13Click()); });
    // Here picture and caption differ: the picture runs the adventure, while tag 4 makes the
    // caption switch the run-outside option.
    shortcut(Short4, Short4Lab, "Short4", "Short4Lab", 460, glyphPicture(">", vcolour::rgb(0, 128, 0)),
             "Executa jogo externamente", "Executa o jogo fora do Varnelo", 4, [this] { V_GUARD(Short4Click()); });
    shortcut(Short7, Label18, "Short7", "Label18", 560, mapShortcutPicture(), "Mapa estrutural do jogo",
             "Criação e edição do mapa do jogo", 7, [this] { V_GUARD(Short7Click()); });
    shortcut(Short20, Label19, "Short20", "Label19", 610, glyphPicture(":?", vcolour::rgb(0, 0, 128)),
             "Teste de labels etc", "Teste de labels e sintaxe geral", 20, [this] { V_GUARD(Short20Click()); });
}

void TMenu2::createInicioPage(QWidget* page) {
    Image1 = picture(page, "Image1", 1, 5, 198, 93);
    Image1->bitmap().setImage(vlauncher::productPicture());

    Label6 = vpage::fontLabel(page, "Label6", "3", pixelFont("Arial", 96, true), 4, 92);
    setTextColour(Label6, QColor(166, 133, 19));

    btCri = picture(page, "btCri", 74, 134, 24, 16);
    btCri->setToolTip(vtext::toQ(W("Acesso aos jogos e parâmetros")));
    TitleBar->addPressPicture(btCri, ToolTitleBar::facePicture(ToolTitleBar::Face::Pencil, false),
                              ToolTitleBar::facePicture(ToolTitleBar::Face::Pencil, true));
    btCri->onClick = [this] { V_GUARD(btCriClick()); };
    lbCri = vpage::fontLabel(page, "lbCri", "Criar / editar aventuras", pixelFont("Arial", 13, true), 102, 126);
    lbCri->setWordWrap(true);
    lbCri->setGeometry(102, 126, 96, 34);

    Image2 = picture(page, "Image2", 1, 200, 198, 25);
    Image2->bitmap().setImage(vlauncher::decorationPicture());

    Label63 = vpage::fontLabel(page, "Label63", "e-mail:", pixelFont("Arial", 13, true), 5, 232);
    // loadStateList and FormDestroy use this edit without a null test, so it has to be created
    // with the page.
    Email = new QLineEdit(page);
    Email->setObjectName("Email");
    Email->setFrame(false);
    setWidgetColor(Email, clWhite);
    Email->setFont(pixelFont("Courier New", 16, true));
    Email->setGeometry(5, 250, 190, 22);
    createUpdateControls(page);
}

void TMenu2::createJogosPage(QWidget* page) {
    Label1 = vpage::fontLabel(page, "Label1", "Editar uma aventura:", pixelFont("Arial", 16, true), 2, 4);
    Label2 = vpage::fontLabel(page, "Label2", W("Dê um clique duplo no nome da aventura:"),
                              pixelFont("Arial", 12, false, true), 2, 26);
    Label2->setWordWrap(true);
    Label2->setGeometry(2, 26, 196, 32);

    Games = new QListWidget(page);
    Games->setObjectName("Games");
    Games->setGeometry(0, 62, 200, 388);
    Games->setFrameShape(QFrame::NoFrame);
    Games->setFont(pixelFont("Courier New", 19, true));
    // Lets the view measure one item instead of all of them; it holds as long as the names share
    // one font and take one line.
    Games->setUniformItemSizes(true);
    setWidgetColor(Games, kGrey);
    // The items are painted on the viewport, a widget of its own, so it is coloured as well as the
    // list.
    setWidgetColor(Games->viewport(), kGrey);
    QObject::connect(Games, &QListWidget::itemDoubleClicked, Games, [this] { V_GUARD(GamesDblClick()); });

    panRod = new QWidget(page);
    panRod->setObjectName("panRod");
    // Everything below is placed relative to this panel: btNew at 122 lies at 480 + 122 = 602 on
    // the page. The panel ends at 675, the height of the notebook.
    panRod->setGeometry(0, 480, 200, 195);
    vpage::fontLabel(panRod, "Label3", "Criar nova aventura:", pixelFont("Arial", 16, true), 2, 4);
    QLabel* hint =
        vpage::fontLabel(panRod, "Label4", W("Defina um nome (prefixo) para a sua nova aventura, sem usar espaços."),
                         pixelFont("Arial", 12, false, true), 2, 26);
    hint->setWordWrap(true);
    hint->setGeometry(2, 26, 196, 44);
    vpage::fontLabel(panRod, "Label5", "prefixo", pixelFont("Arial", 12), 2, 72);
    Edit1 = new QLineEdit(panRod);
    Edit1->setObjectName("Edit1");
    Edit1->setFrame(false);
    setWidgetColor(Edit1, clWhite);
    Edit1->setFont(pixelFont("Courier New", 16, true));
    Edit1->setGeometry(2, 88, 196, 24);
    // The Enter key arrives as a signal and is passed on as the character '\r', the form
    // Edit1KeyPress takes.
    QObject::connect(Edit1, &QLineEdit::returnPressed, Edit1, [this] { V_GUARD(Edit1KeyPress('\r')); });

    btNew = picture(panRod, "btNew", 2, 122, 24, 16);
    TitleBar->addPressPicture(btNew, ToolTitleBar::facePicture(ToolTitleBar::Face::Plus, false),
                              ToolTitleBar::facePicture(ToolTitleBar::Face::Plus, true));
    btNew->onClick = [this] { V_GUARD(btNewClick()); };
    lbNew = vpage::fontLabel(panRod, "lbNew", "Criar uma aventura", pixelFont("Arial", 13, true), 32, 122);

    NwStt = vpage::fontLabel(panRod, "NwStt", "...", pixelFont("Arial", 16, true, true), 2, 150);
    NwStt->setGeometry(2, 150, 196, 40);
    NwStt->setWordWrap(true);
    NwStt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(NwStt, QColor(128, 0, 0));
}

void TMenu2::FormCreate() {
    // Used when Qt reports no primary screen.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    // On a screen 768 high the window is 713 high and ends at 51 + 713 = 764. The notebook ends at
    // 30 + 675 = 705, so a lower screen cuts the foot of its pages.
    setGeometry(10, 51, kClientWidth, screen.height() - 55);
    Shape1->setGeometry(rect());
    Volume = 500;
    Abook->setActivePage("Inicio");

    // A state file that cannot be read or written is reported; both windows
    // are still shown.
    vapp::guarded([this] { loadStateList(); });
    // The author's warn choice holds from the start, whichever way an adventure is opened.
    applyWarnOption();

    // Both windows paint before the remaining windows of the start-up are created.
    if (Form1) Form1->show();
    show();
    // Pending events are handled here, before the constructor has returned, so handlers may
    // already run at this point.
    vapp::processMessages();
}

void TMenu2::applyWarnOption() {
    // Anything but "0" counts as yes, including the empty line of a padded list. Without Form2
    // nothing is set.
    if (Form2) Form2->ckScg->setChecked(StateList.empty() || StateList[0] != "0");
}

void TMenu2::freshStateList() {
    // Replaces the whole list, so nothing of an earlier or partly read one remains.
    StateList.assign(kStateLines, std::string());
    // The tools window warns about a modified script until the author says otherwise.
    StateList[0].assign(1, '1');
}

// Leaves StateList with at least kStateLines entries on each path: a new list when the file is
// missing or does not load, otherwise the loaded one, padded if short.
void TMenu2::loadStateList() {
    const std::string path = StateFileName();
    StateList.clear();
    if (!vpath::fileExists(path)) {
        freshStateList();
        Email->clear();
        // Comes after the list is filled, so a failed write still leaves a complete list in
        // memory.
        SaveStateList();
        return;
    }
    try {
        StateList = vlines::load(path);
    } catch (const VError&) {
        // Readers index the list: it keeps its fifteen lines whatever happens.
        freshStateList();
        // Passed on to the guard around the call in FormCreate, which reports it and lets the
        // start-up go on.
        throw;
    }
    // A file of 3 lines gets 12 empty ones; a longer file keeps its extra lines. The fixed indices
    // 1, 8 and 9 below depend on this.
    if (StateList.size() < static_cast<size_t>(kStateLines)) StateList.resize(kStateLines);
    Email->setText(vtext::toQ(StateList[1]));

    // An older file may still hold the upload password (line 8) and index
    // (line 9) in clear text: they move to the secret store, and leave the file
    // only once the desktop's store has accepted them (a session-only store
    // would lose them at exit).
    const std::pair<size_t, const char*> secrets[] = {{8, vsecrets::kUploadPassword}, {9, vsecrets::kUploadIndex}};
    bool moved = false;
    for (const auto& [line, key] : secrets) {
        if (StateList[line].empty()) continue;
        // When the store refuses, the line stays in the list and the move is tried again at the
        // next start. The two lines are treated independently, so one may move without the other.
        if (!vsecrets::store(key, StateList[line])) continue;
        StateList[line].clear();
        moved = true;
    }
    if (moved) SaveStateList();
}

void TMenu2::FormDestroy() {
    if (StateList.size() < static_cast<size_t>(kStateLines)) StateList.resize(kStateLines);
    StateList[1] = vtext::fromQ(Email->text());
    SaveStateList();
}

// The title bar calls this during a drag. With the launcher at 10, 51 and 210 wide, the pop-up
// goes to 220, 101.
void TMenu2::BarraMouseMove() {
    // The notices pop-up rides along at the launcher's right edge.
    if (Avisos && Avisos->isVisible()) Avisos->move(x() + width(), y() + 50);
}

void TMenu2::Image9Click() {
    if (!Form1) return;
    QWidget* panel = Form1->Abok0;
    // From the launcher's starting position the panel goes to x = 10 + 210 + 5 = 225; its top is
    // fixed at 70, wherever the launcher stands.
    panel->move(x() + width() + 5, 70);
    // Shown before the tools window is placed under it: a panel never laid
    // out takes its size when it is first shown.
    panel->show();
    // The launcher and then the tools window come to the front, over the player.
    raise();
    if (Form2) {
        // Uses the panel's position and height after it was shown: a panel at 225, 70 and 400 high
        // puts the tools window at 275, 480.
        Form2->move(panel->x() + 50, panel->y() + panel->height() + 10);
        // Under the panel it may leave a small screen: it comes back onto it.
        Form::keepOnScreen(Form2);
        Form::bringToFront(Form2);
    }
}

void TMenu2::ShowPage(const std::string& page, const std::string& title) {
    Abook->setActivePage(page);
    lbTit->setText(vtext::toQ(title));
    // The label does not grow with its text by itself; without this a longer title would be cut
    // off.
    lbTit->adjustSize();
    show();
    raise();
}
