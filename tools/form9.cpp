// The map editor window: the map surface and its palette, the cell selection,
// names, images and texts, the side panel's buttons and the compile pages. The
// objects of a position are in map_objects.cpp; the file format and the
// compiler itself in map_file.cpp and map_compiler.cpp.
#include "tools/form9.h"

#include <QButtonGroup>
#include <algorithm>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form8.h"
#include "tools/map_compiler.h"
#include "tools/map_file.h"
#include "tools/menu2.h"
#include "tools/tool_titlebar.h"

// Keeps the map as one flat list of text lines, LstMap, with a fixed block of lines for each cell
// of a grid 20 columns wide, and paints the picture on screen from that list. A press on the map
// picks SelectedCell; the palette, name, image and text handlers then write into that cell's
// block, and SaveMap puts the whole list in the adventure's map file. LoadMap reads the file back
// and redraws everything. The directory and name recorded by LoadMap say which adventure the lines
// belong to, and saving checks them first, so one adventure's map does not land in another's.
// Compiling hands the same list to the map compiler cell by cell.
TForm9* Form9 = nullptr;

namespace {

// A TColor holds blue in its high byte and red in its low one, so 0x800000 is navy and 0x000080
// maroon. Navy is also a state here: setIndicator gives it to a label whose item is present, and
// btScpClick tests for exactly this value before it opens a script.
constexpr TColor kNavy = 0x800000;
constexpr TColor kGrey = 0x808080;
constexpr TColor kMaroon = 0x000080;
constexpr TColor kToolGrey = 0xC6C6C6;
constexpr int kCellW = 100, kCellH = 60;
// Indexes into the program's settings, which are saved beside the program and not in the
// adventure's folder. 95 holds the file name of the map's background and 100 the text of ScpDsv.
constexpr int kSettingBackground = 95, kSettingDeviation = 100;

QLabel* statusLine(QWidget* parent, const char* name, int x, int y, int w) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(pixelFont("Arial", 13, true, true));
    vpage::setTextColour(l, kMaroon);
    l->setGeometry(x, y, w, 20);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    return e;
}

// The extension is looked for anywhere in the name, not just at its end. An empty name gives
// false, so callers can treat "no name" and "not a picture" alike: ClearMap falls back to the
// plain surface, and NomeImgKeyPress takes the image off the position.
bool isPictureName(const std::string& name) {
    for (const char* ext : {".bmp", ".gif", ".jpg", ".png"})
        if (vstr::contains(name, ext)) return true;
    return false;
}

// --- Tile pictures -------------------------------------------------------------

// The passages a corridor tile shows, as strokes from edge to edge.
void stroke(QPainter& p, const QPainterPath& path) {
    // Two strokes over one path make a passage with walls: black 18 wide, then white 14 wide on
    // top, which leaves (18 - 14) / 2 = 2 pixels of black on each side. The flat caps end both
    // strokes at the same point, so the passage stays open at the tile's edge and joins the one in
    // the next cell.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 18, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path);
    p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path);
}

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// A bend from edge point a to edge point b, turning about the centre c.
QPainterPath bend(QPointF a, QPointF b, QPointF c) {
    QPainterPath path(a);
    path.quadTo(c, b);
    return path;
}

// Type 0 is an empty framed cell, 1 to 16 are rooms with their exits, and 17 to 27 are corridors
// without a room. A type beyond these comes out as a plain grey tile.
Bitmap makeTile(int type) {
    QImage img(kCellW, kCellH, QImage::Format_RGB32);
    img.fill(QColor(198, 198, 198));
    QPainter p(&img);
    const QPointF n(50, 0), s(50, 60), e(100, 30), w(0, 30), c(50, 30);
    if (type == 0) {
        p.setPen(QColor(173, 173, 173));
        p.drawRect(0, 0, kCellW - 1, kCellH - 1);
    } else if (type <= 16) {
        p.setRenderHint(QPainter::Antialiasing, true);
        // One row per type, its columns being north, east, south and west in the same order as
        // edges, inner and border below. Type 6, {1, 1, 0, 0}, opens north and east; type 12 opens
        // all four sides; type 1 is a closed room. Row 0 is a filler that lets the type index the
        // table directly. The saved maps store these type numbers, so reordering the rows would
        // change the exits of existing maps.
        static const bool exits[17][4] = {{}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1},
                                          {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 0}, {1, 1, 0, 1},
                                          {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 1, 1, 0}, {0, 1, 0, 1}, {0, 1, 1, 1},
                                          {0, 0, 1, 1}};
        // The room leaves its top free for the position's name.
        const QRectF room(12, 6, 76, 48);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(room, 8, 8);
        const QPointF edges[4] = {n, e, s, w};
        const QPointF inner[4] = {{50, 10}, {84, 30}, {50, 50}, {16, 30}};
        const QPointF border[4] = {{50, 6}, {88, 30}, {50, 54}, {12, 30}};
        for (int d = 0; d < 4; ++d) {
            if (!exits[type][d]) continue;
            // The black stroke stops at the room's outline while the white one runs on inside it,
            // which wipes the outline where the door is. For north, black covers y 0 to 6 and
            // white 0 to 10, so the outline at 6 is broken. The room has to be drawn before its
            // exits for this to work.
            p.setPen(QPen(Qt::black, 18, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(edges[d], border[d]);
            p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(edges[d], inner[d]);
        }
    } else {
        p.setRenderHint(QPainter::Antialiasing, true);
        const QPainterPath ns = line(n, s), ew = line(e, w);
        switch (type) {
            case 17: stroke(p, ns); break;
            case 18: stroke(p, ew); break;
            case 19: {
                // One path for both corridors: both black strokes are laid before either white
                // one, so the white areas merge into an open crossing. Types 20 and 21 stroke the
                // corridors one after the other instead, so the second keeps its black walls and
                // seems to pass over the first: east-west on top in 20, north-south in 21.
                QPainterPath both = ns;
                both.addPath(ew);
                p.setPen(QPen(Qt::black, 18, Qt::SolidLine, Qt::FlatCap));
                p.drawPath(both);
                p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::FlatCap));
                p.drawPath(both);
                break;
            }
            case 20: stroke(p, ns); stroke(p, ew); break;
            case 21: stroke(p, ew); stroke(p, ns); break;
            case 22: stroke(p, bend(n, w, c)); break;
            case 23: stroke(p, bend(s, w, c)); break;
            case 24: stroke(p, bend(s, e, c)); break;
            case 25: stroke(p, bend(n, e, c)); break;
            case 26: stroke(p, bend(n, w, c)); stroke(p, bend(s, e, c)); break;
            case 27: stroke(p, bend(n, e, c)); stroke(p, bend(s, w, c)); break;
            default: break;
        }
    }
    p.end();
    Bitmap b;
    b.setImage(img);
    b.pixelFormat = PixelFormat::pf24bit;
    return b;
}

Bitmap makeGridCell() {
    QImage img(kCellW, kCellH, QImage::Format_RGB32);
    // Magenta is the transparent colour set below, so drawing this cell leaves just its grey frame
    // on the surface and the background shows inside it.
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.setPen(QColor(173, 173, 173));
    p.drawRect(0, 0, kCellW - 1, kCellH - 1);
    p.end();
    Bitmap b;
    b.setImage(img);
    b.Transparent = true;
    b.TransparentColor = clMagenta;
    return b;
}

}  // namespace

// The tiles are drawn once, on the first call, and stay until the program ends, so the reference
// may be kept. They are shared: drawCell and Map0MouseDown copy a tile before they change its
// transparency.
const Bitmap& TForm9::TilePicture(int type) {
    static const std::vector<Bitmap> tiles = [] {
        std::vector<Bitmap> v;
        for (int t = 0; t <= vmap::kMaxTile; ++t) v.push_back(makeTile(t));
        return v;
    }();
    // A type outside the range takes the nearest tile instead of failing: -1 gives tile 0.
    return tiles.at(static_cast<size_t>(std::clamp(type, 0, vmap::kMaxTile)));
}

TColor TForm9::indicatorColour(const QWidget* w) { return fromQRgb(w->palette().color(QPalette::WindowText).rgb()); }

// --- Creation -------------------------------------------------------------------

TForm9::TForm9() : Form("Form9") {
    Form9 = this;
    setWidgetColor(this, kToolGrey);
    createComponents();
    vapp::guarded([this] { FormCreate(); });
}

// FormDestroy comes first, while LstMap and the widgets still exist. The global pointer is cleared
// only if it still refers to this window.
TForm9::~TForm9() {
    vapp::guarded([this] { FormDestroy(); });
    if (Form9 == this) Form9 = nullptr;
}

bool TForm9::MapVerticalLock() const { return TitleBar->VerticalLock(); }

void TForm9::createComponents() {
    TitleBar = new ToolTitleBar(this, "Mapa do jogo", true, ToolTitleBar::LockToggle::Click);
    Barra = TitleBar->Barra;
    lbTit = TitleBar->lbTit;
    Tic = TitleBar->Tic;
    BtFch = TitleBar->BtFch;

    Abook = new Notebook(this, "Abook");
    QWidget* page = Abook->addPage("Mapa");
    Sbox1 = new QScrollArea(page);
    Sbox1->setObjectName("Sbox1");
    Sbox1->setFrameShape(QFrame::NoFrame);
    Mapa = new Picture(nullptr, "Mapa");
    // 20 by 20 cells of 100 by 60 pixels make a surface of 2000 by 1200. ClearMap resizes it when
    // a background picture takes its place.
    Mapa->resize(20 * kCellW, 20 * kCellH);
    Sbox1->setWidget(Mapa);
    Mapa->onMouseDown = [this](int x, int y, int) { V_GUARD(MapaMouseDown(x, y)); };
    Shape2 = new QFrame(page);
    Shape2->setObjectName("Shape2");
    Shape2->setFrameShape(QFrame::VLine);

    Shp2 = new QLabel(page);
    Shp2->setObjectName("Shp2");
    Shp2->setStyleSheet("background: transparent; border: 2px solid blue; border-radius: 10px;");
    Shp2->setGeometry(40, 25, 20, 20);
    // The selection ring lies above the map as a sibling of the scroll area. Without this
    // attribute a press on the ring would not reach Mapa, and the middle of the selected cell
    // would not answer to the mouse.
    Shp2->setAttribute(Qt::WA_TransparentForMouseEvents);

    TipMap = new Picture(Abook->addPage("Lixo"), "TipMap");
    dmap0 = makeGridCell();

    createSidePanel();
    createFloatingPanel();
    TitleBar->raise();
}

void TForm9::createSidePanel() {
    QWidget* page = Abook->page("Mapa");
    PanMap = new QWidget(page);
    PanMap->setObjectName("PanMap");
    ScrollBox2 = new QScrollArea(PanMap);
    ScrollBox2->setObjectName("ScrollBox2");
    ScrollBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* strip = new QWidget;
    // 28 rows of 65 pixels, a 60 pixel tile and a gap of 5, below a top margin of 5. Tile 27
    // starts at 5 + 65 * 27 = 1760 and ends at 1820, inside the 1825 of the strip. A new tile type
    // needs this height raised, or its picture is cut off.
    strip->resize(120, 5 + 65 * 28);
    for (int t = 0; t <= vmap::kMaxTile; ++t) {
        Map[t] = new Picture(strip, ("Map" + std::to_string(t)).c_str());
        Map[t]->Tag = t;
        Map[t]->bitmap() = TilePicture(t);
        Map[t]->setGeometry(5, 5 + 65 * t, kCellW, kCellH);
        Map[t]->setCursor(Qt::PointingHandCursor);
        Map[t]->onMouseDown = [this, t](int, int, int) { V_GUARD(Map0MouseDown(t)); };
    }
    ScrollBox2->setWidget(strip);
    ScrollBox2->setGeometry(0, 0, 140, 250);

    int y = 256;
    vpage::label(PanMap, "LabelNome", "Nome da posição:", 4, y);
    Mtp = vpage::label(PanMap, "Mtp", "0", 110, y);
    Mtp->setMinimumWidth(30);
    edNomPos = edit(PanMap, "edNomPos", 4, y + 18, 136);
    y += 46;
    // Builds a button with its caption label. When ln is given the label is an indicator: it
    // starts grey, which means "absent", and is kept in a field for setIndicator. When ln is null
    // the caption keeps its normal colour, takes its object name from the button and ends up in
    // dummy, which the next such call overwrites; PanMap still owns the label as its parent.
    auto pair = [&](QPushButton*& b, QLabel*& l, const char* bn, const char* ln, const char* caption, int x, int top) {
        b = vpage::button(PanMap, bn, "»", x, top, 20, 24);
        if (ln) {
            l = vpage::label(PanMap, ln, caption, x + 23, top + 4);
            vpage::setTextColour(l, kGrey);
        } else {
            l = vpage::label(PanMap, (std::string(bn) + "Cap").c_str(), caption, x + 23, top + 4);
        }
        l->setFont(pixelFont("Arial", 12));
        l->adjustSize();
    };
    QLabel* dummy = nullptr;
    pair(btImg, lbImg, "btImg", "lbImg", "Imagem", 4, y);
    pair(btTxt, lbTxt, "btTxt", "lbTxt", "Texto", 74, y);
    pair(btScp, lbScp, "btScp", "lbScp", "Script", 4, y + 26);
    pair(btObj, lbObj, "btObj", "lbObj", "Objets", 74, y + 26);
    pair(btPrt, lbPrt, "btPrt", "lbPrt", "Print", 4, y + 52);
    pair(btCsMap, dummy, "btCsMap", nullptr, "Limpar", 74, y + 52);
    pair(btGrMap, dummy, "btGrMap", nullptr, "Gravar", 4, y + 78);
    pair(btRefr, dummy, "btRefr", nullptr, "Refrsh", 74, y + 78);
    pair(btGrid, dummy, "btGrid", nullptr, "Grid", 4, y + 104);
    pair(btMapCpl, dummy, "btMapCpl", nullptr, "Compilar...", 4, y + 130);
    y += 160;
    Msg1 = statusLine(PanMap, "Msg1", 4, y, 140);
    vpage::label(PanMap, "LabelFundo", "Fundo do mapa:", 4, y + 24);
    FundoMapa = edit(PanMap, "FundoMapa", 4, y + 42, 136);

    connect(btImg, &QPushButton::clicked, this, [this] { V_GUARD(btImgClick()); });
    connect(btTxt, &QPushButton::clicked, this, [this] { V_GUARD(btTxtClick()); });
    connect(btScp, &QPushButton::clicked, this, [this] { V_GUARD(btScpClick()); });
    connect(btObj, &QPushButton::clicked, this, [this] { V_GUARD(btObjClick()); });
    connect(btPrt, &QPushButton::clicked, this, [this] { V_GUARD(btPrtClick()); });
    connect(btCsMap, &QPushButton::clicked, this, [this] { V_GUARD(btCsMapClick()); });
    connect(btGrMap, &QPushButton::clicked, this, [this] { V_GUARD(btGrMapClick()); });
    connect(btRefr, &QPushButton::clicked, this, [this] { V_GUARD(btRefrClick()); });
    connect(btGrid, &QPushButton::clicked, this, [this] { V_GUARD(btGridClick()); });
    connect(btMapCpl, &QPushButton::clicked, this, [this] { V_GUARD(btMapCplClick()); });
    // Enter in these fields is acted on in eventFilter. A field left out of the filter would take
    // text but not store it.
    for (QWidget* w : {static_cast<QWidget*>(edNomPos), static_cast<QWidget*>(FundoMapa)}) w->installEventFilter(this);
}

void TForm9::createFloatingPanel() {
    QWidget* page = Abook->page("Mapa");
    edJan = new QFrame(page);
    edJan->setObjectName("edJan");
    edJan->setFrameShape(QFrame::Box);
    edJan->setAutoFillBackground(true);
    setWidgetColor(edJan, kToolGrey);
    // showPanelBesideCell repeats 470 and 355 to put the panel to the left of a cell or above it,
    // so a new size has to be changed there too.
    edJan->resize(470, 355);
    edJan->hide();
    brEdImg = new QLabel(edJan);
    brEdImg->setObjectName("brEdImg");
    brEdImg->setGeometry(1, 1, 440, 22);
    brEdImg->setAutoFillBackground(true);
    setWidgetColor(brEdImg, vcolour::rgb(0, 0, 128));
    brEdImg->setCursor(Qt::SizeAllCursor);
    brEdImg->installEventFilter(this);
    LB14 = new QLabel(brEdImg);
    LB14->setObjectName("LB14");
    LB14->setFont(pixelFont("Arial", 14, true));
    vpage::setTextColour(LB14, clWhite);
    LB14->setGeometry(6, 2, 420, 18);
    // The bar beneath this label starts the drag of the panel, so presses on the title text must
    // pass through to it.
    LB14->setAttribute(Qt::WA_TransparentForMouseEvents);
    btEdFim = vpage::button(edJan, "btEdFim", "x", 443, 1, 24, 24);
    btEdFim->setToolTip(vtext::toQ("Fecha"));
    connect(btEdFim, &QPushButton::released, this, [this] { V_GUARD(btEdFimMouseUp()); });

    Abook1 = new Notebook(edJan, "Abook1");
    Abook1->setGeometry(4, 26, 462, 325);
    QWidget* img = Abook1->addPage("Default");
    vpage::label(img, "LabelImg", "Arquivo:", 4, 6);
    NomeImg = edit(img, "NomeImg", 60, 4, 390);
    NomeImg->installEventFilter(this);
    TelImg = new Picture(img, "TelImg");
    TelImg->setGeometry(4, 32, 450, 285);
    TelImg->Stretch = true;

    QWidget* txt = Abook1->addPage("Texto");
    Memo1 = new QPlainTextEdit(txt);
    Memo1->setObjectName("Memo1");
    Memo1->setFont(pixelFont("Courier New", 14));
    Memo1->setGeometry(4, 4, 452, 280);
    btIm1 = vpage::button(txt, "btIm1", "Inserir nos dados do mapa estrutural", 4, 290, 300, 24);
    connect(btIm1, &QPushButton::clicked, this, [this] { V_GUARD(btIm1Click()); });

    createObjectsPage(Abook1->addPage("Objetos"));
    createCompilePage(Abook1->addPage("Compila"));

    QWidget* cab = Abook1->addPage("Cabec");
    vpage::label(cab, "LabelCabec", "Cabeçalho:", 4, 2);
    Cabec = new QPlainTextEdit(cab);
    Cabec->setObjectName("Cabec");
    Cabec->setLineWrapMode(QPlainTextEdit::NoWrap);
    Cabec->setGeometry(4, 18, 452, 125);
    vpage::label(cab, "LabelRodap", "Rodapé:", 4, 146);
    Rodap = new QPlainTextEdit(cab);
    Rodap->setObjectName("Rodap");
    Rodap->setLineWrapMode(QPlainTextEdit::NoWrap);
    Rodap->setGeometry(4, 162, 452, 125);
    btIm4 = vpage::button(cab, "btIm4", "Gravar listagens", 4, 292, 140, 24);
    connect(btIm4, &QPushButton::clicked, this, [this] { V_GUARD(btIm4Click()); });
}

void TForm9::createCompilePage(QWidget* page) {
    RBx1 = new QRadioButton(vtext::toQ("scripts avulsos"), page);
    RBx1->setObjectName("RBx1");
    RBx1->setGeometry(4, 4, 300, 20);
    auto* d1 = vpage::label(page, "LabelRBx1",
                            "Compila cada posição num script separado, com formatação de texto compatível com o uso da "
                            "instrução memo.",
                            24, 24);
    d1->setWordWrap(true);
    d1->setGeometry(24, 24, 430, 34);
    RBx2 = new QRadioButton(vtext::toQ(W("posições indexadas (reg)")), page);
    RBx2->setObjectName("RBx2");
    RBx2->setGeometry(4, 62, 300, 20);
    auto* d2 = vpage::label(page, "LabelRBx2",
                            "Compila cada posição como  um registrador definido no script start. Texto compatível com o "
                            "uso da instrução memo.",
                            24, 82);
    d2->setWordWrap(true);
    d2->setGeometry(24, 82, 430, 34);
    auto* group = new QButtonGroup(page);
    group->addButton(RBx1);
    group->addButton(RBx2);
    RBx1->setChecked(true);
    vpage::label(page, "LabelDsv", "Scp desvio:", 4, 126);
    ScpDsv = edit(page, "ScpDsv", 90, 122, 200);
    ScpDsv->installEventFilter(this);
    CBx1 = new QCheckBox(vtext::toQ("Incluir links no texto"), page);
    CBx1->setObjectName("CBx1");
    CBx1->setGeometry(4, 152, 300, 20);
    CBx1->setChecked(true);
    auto* warn = vpage::label(page, "LabelAtencao",
                              "ATENÇÃO: faça uma revisão para adequar ou melhorar o texto que indica o movimento do "
                              "jogador.",
                              4, 178);
    warn->setWordWrap(true);
    warn->setGeometry(4, 178, 450, 34);
    btIm3 = vpage::button(page, "btIm3", "Cabeçalho e rodapé", 4, 218, 150, 24);
    btIm2 = vpage::button(page, "btIm2", "Compilar o jogo", 158, 218, 140, 24);
    btIm5 = vpage::button(page, "btIm5", "Compilar só esta posição", 302, 218, 155, 24);
    Msg2 = statusLine(page, "Msg2", 4, 250, 450);
    // The names of the scripts a compile kept may take a second line.
    Msg2->setWordWrap(true);
    Msg2->resize(450, 40);
    Msg2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(btIm3, &QPushButton::clicked, this, [this] { V_GUARD(btIm3Click()); });
    connect(btIm2, &QPushButton::clicked, this, [this] { V_GUARD(btIm2Click()); });
    connect(btIm5, &QPushButton::clicked, this, [this] { V_GUARD(btIm5Click()); });
}

void TForm9::FormCreate() {
    QRect screen(0, 0, 1366, 768);
    // The 1366 by 768 above is used when no primary screen is reported. With Menu2 ending at x =
    // 100 on such a screen, the window starts at 110, is 1366 - 120 = 1246 wide and 768 - 61 = 707
    // high. On small screens the floors of 400 and 300 apply.
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    const int menuRight = Menu2 ? Menu2->x() + Menu2->width() : 0;
    setGeometry(menuRight + 10, ToolTitleBar::kLockedTop, std::max(400, screen.width() - (menuRight + 20)),
                std::max(300, screen.height() - 61));
    // The notebook gets its size first, because the three widgets below are placed from it. The
    // right-hand 150 pixels are kept for the separator and the side panel, and the map takes the
    // rest.
    Abook->setGeometry(1, ToolTitleBar::kHeight + 1, width() - 2, height() - ToolTitleBar::kHeight - 2);
    Sbox1->setGeometry(0, 0, Abook->width() - 150, Abook->height());
    Shape2->setGeometry(Abook->width() - 150, 0, 4, Abook->height());
    PanMap->setGeometry(Abook->width() - 145, 0, 145, Abook->height());
    ClearMap();
    Abook->setActivePage("Mapa");
    ObjPos->setFrameShape(QFrame::Box);
    TotObj->setFrameShape(QFrame::Box);
    hide();
}

void TForm9::FormDestroy() {
    // The map is saved only into the adventure it was loaded for.
    if (Form1 && !Form1->AdvName.empty() && holdsOpenAdventure())
        SaveMap();
    else
        savePendingEdits();
}

// --- Map ---------------------------------------------------------------------------

void TForm9::saveProgramSettings() { vlines::save(Form1->ExeDir + "varnelo3.ini", Form1->Settings); }

// Resets both the lines and the picture, but not the record of which adventure they belong to. A
// SaveMap straight after it therefore writes an empty map to that adventure, which btCsMapClick
// relies on. Callers that want to keep pending changes must save them before, as LoadMap does.
void TForm9::ClearMap() {
    LstMap = vmap::emptyMap();
    Bitmap& b = Mapa->bitmap();
    FontSpec font = makeFont("Arial", 10, clBlack, true);
    prepareSurface(b, 20 * kCellW, 20 * kCellH, 0xC0C0C0, font);
    b.canvas().BrushClear = true;
    if (!Form1) return;
    FundoMapa->setText(vtext::toQ(Form1->Setting(kSettingBackground)));
    const std::string background = Form1->Setting(kSettingBackground);
    // A setting that is not a picture name empties the deviation setting along with the background
    // one, in the fields and in the stored settings.
    if (!isPictureName(background)) {
        FundoMapa->clear();
        ScpDsv->clear();
        // Written only when a line changes: a cleared map must not rewrite the
        // settings file each time for nothing.
        if (!Form1->Setting(kSettingBackground).empty() || !Form1->Setting(kSettingDeviation).empty()) {
            Form1->SetSetting(kSettingBackground, "");
            Form1->SetSetting(kSettingDeviation, "");
            saveProgramSettings();
        }
    } else if (!Form1->AdvDir.empty() && vpath::isInside(Form1->AdvDir, background) &&
               vpath::fileExists(Form1->AdvDir + background)) {
        vapp::guarded([&] {
            // The picture is loaded into a bitmap of its own, so when nothing comes out of the
            // load the plain grey surface prepared above stays. A loaded picture replaces the
            // surface whole, size included, which is why the font and clear brush are set on it
            // again before the assignment.
            Bitmap loaded;
            TForm1::LoadImageFrom(Form1->AdvDir, background, loaded);
            if (!loaded.empty()) {
                loaded.pixelFormat = PixelFormat::pf24bit;
                loaded.canvas().Font = font;
                loaded.canvas().BrushClear = true;
                b = loaded;
            }
        });
    }
    // The grid goes onto the bitmap itself, over the background and before LoadMap adds the tiles.
    // Cell 45 lies in column 45 % 20 = 5 and row 45 / 20 = 2, so its frame is drawn at (500, 120).
    if (MapGridOn)
        for (int c = 0; c < vmap::kCells; ++c) b.canvas().draw(kCellW * (c % 20), kCellH * (c / 20), dmap0);
    Mapa->resize(std::max(b.width(), 1), std::max(b.height(), 1));
    Mapa->update();
}

void TForm9::drawCell(int cell, bool transparent) {
    const std::string& t = vmap::cellLine(LstMap, cell, vmap::kTile);
    // The stored type is compared as text, so an empty line, "0", "07" or a number above the last
    // tile matches nothing and the cell is left undrawn.
    int type = -1;
    for (int k = 1; k <= vmap::kMaxTile; ++k)
        if (t == std::to_string(k)) type = k;
    if (type < 0) return;
    Bitmap tile = TilePicture(type);
    tile.Transparent = transparent;
    // The bottom left pixel is tile background in types 1 to 27, since rooms and passages keep
    // clear of the corner. With transparent set, that grey drops out and the map's background
    // shows around the shape.
    tile.TransparentColor = fromQRgb(tile.image().pixel(0, kCellH - 1));
    Mapa->bitmap().canvas().draw(kCellW * (cell % 20), kCellH * (cell / 20), tile);
}

void TForm9::drawName(int cell) {
    const std::string& name = vmap::cellLine(LstMap, cell, vmap::kName);
    if (name.empty()) return;
    Canvas& cv = Mapa->bitmap().canvas();
    cv.Font = makeFont("Arial", 10, clBlack, true);
    cv.BrushClear = true;
    const int w = cv.textWidth(name);
    // Centres the name on the cell: a text 40 wide starts at (90 - 40) / 2 + 5 = 30 and ends at 70
    // of the cell's 100 pixels. A name wider than 90 gives a negative first term and runs out
    // evenly on both sides: 110 wide goes from -5 to 105.
    cv.textOut(kCellW * (cell % 20) + (90 - w) / 2 + 5, kCellH * (cell / 20) + 8, name);
}

// Both directory and name are compared, because two adventures may share either one. A true result
// also means Form1 exists, which the code after such a check in SaveMap and OpenAdventureMap
// depends on.
bool TForm9::holdsOpenAdventure() const {
    return Form1 && loadedDir_ == Form1->AdvDir && loadedName_ == Form1->AdvName;
}

void TForm9::savePendingEdits() {
    // The file is found through the recorded directory and name, not through Form1, which may
    // already be on another adventure. When the map has no name or its folder is gone, nothing is
    // written. The flag is cleared after the write, so a save that throws leaves the changes
    // marked as pending.
    if (!unsaved_ || loadedName_.empty() || !vpath::dirExists(loadedDir_)) return;
    vmap::save(loadedDir_ + loadedName_ + ".map", LstMap);
    unsaved_ = false;
}

void TForm9::LoadMap() {
    // Pending changes go to their own file before anything else. If the same adventure is being
    // loaded again, the read below then brings them back instead of the older text.
    savePendingEdits();
    // The file is read first: a map file that does not read leaves the map as it was.
    Lines map = vmap::emptyMap();
    const std::string path = Form1 ? Form1->AdvDir + Form1->AdvName + ".map" : std::string();
    if (Form1 && !Form1->AdvName.empty() && vpath::fileExists(path)) map = vmap::load(path);
    // ClearMap empties LstMap, so the lines just read wait in a local until it is done. The new
    // owner is recorded together with them, which keeps SaveMap from pairing the lines with the
    // wrong file.
    ClearMap();
    if (!Form1) return;
    loadedDir_ = Form1->AdvDir;
    loadedName_ = Form1->AdvName;
    LstMap = std::move(map);
    unsaved_ = false;
    for (int c = 0; c < vmap::kCells; ++c) {
        if (vmap::cellLine(LstMap, c, vmap::kTile).empty()) continue;
        drawCell(c, true);
        drawName(c);
        ScpDsv->setText(vtext::toQ(Form1->Setting(kSettingDeviation)));
    }
    Mapa->update();
}

void TForm9::SaveMap() {
    if (!Form1 || Form1->AdvName.empty()) return;
    // Only into the adventure the map was loaded for: after another adventure
    // was opened, the lines belong to the first one.
    if (!holdsOpenAdventure()) return;
    vmap::save(Form1->AdvDir + Form1->AdvName + ".map", LstMap);
    unsaved_ = false;
}

// Brings the lines up to date with the open adventure before handing them out. The reference is to
// the editor's own list, so a later load or edit shows through it.
const Lines& TForm9::OpenAdventureMap() {
    if (!holdsOpenAdventure()) {
        // Lines loaded for another adventure are never read or saved as this one's.
        LoadMap();
    } else if (unsaved_) {
        // Unsaved changes win over the file: they are written out, and the list in memory is what
        // the caller gets.
        SaveMap();
    } else {
        // With nothing pending, the file is read again, so a change made to it elsewhere is picked
        // up. Only the lines are refreshed; the picture on screen is not redrawn.
        const std::string path = Form1->AdvDir + Form1->AdvName + ".map";
        if (!Form1->AdvName.empty() && vpath::fileExists(path)) LstMap = vmap::load(path);
    }
    return LstMap;
}

// --- Selection and palette --------------------------------------------------------------

void TForm9::setIndicator(QWidget* l, bool present) { vpage::setTextColour(l, present ? kNavy : kGrey); }

// Colours the captions from the selected cell: navy for what exists, grey for what does not. Image
// and text are judged by their map lines, script and print by files on disk, so the result holds
// for the moment of the call. The script button appears only for a cell with a tile.
void TForm9::refreshIndicators() {
    const std::string& name = vmap::cellLine(LstMap, SelectedCell, vmap::kName);
    const bool tile = !vmap::cellLine(LstMap, SelectedCell, vmap::kTile).empty();
    setIndicator(lbImg, !vmap::cellLine(LstMap, SelectedCell, vmap::kImage).empty());
    setIndicator(lbTxt, !vmap::cellLine(LstMap, SelectedCell, vmap::kText).empty());
    btScp->setVisible(tile);
    lbScp->setVisible(tile);
    const std::string& dir = Form1->AdvDir;
    // The position's name becomes a file name here, so a name that would lead out of the
    // adventure's folder counts as having no script.
    setIndicator(lbScp, !name.empty() && !dir.empty() && vpath::isInside(dir, name + ".scp") &&
                            vpath::fileExists(dir + name + ".scp"));
    setIndicator(lbPrt, !Form1->AdvName.empty() && vpath::fileExists(dir + Form1->AdvName + ".bmp"));
}

void TForm9::MapaMouseDown(int x, int y) {
    // A background picture may be larger than the 2000 by 1200 grid, and a press beyond the grid
    // has no cell.
    if (x < 0 || y < 0 || x >= 20 * kCellW || y >= 20 * kCellH) return;
    SelectedCol = x / kCellW;
    SelectedRow = y / kCellH;
    // A press at (345, 130) falls in column 3 and row 2, which is cell 20 * 2 + 3 = 43. The
    // coordinates are those of the whole map picture, so scrolling does not enter into it.
    SelectedCell = 20 * SelectedRow + SelectedCol;
    Msg1->clear();
    Mtp->setText(vtext::toQ(vstr::intToStr(SelectedCell)));
    edNomPos->setText(vtext::toQ(vmap::cellLine(LstMap, SelectedCell, vmap::kName)));
    // The ring is a child of the page and not of the scrolled map, so the scroll offsets are taken
    // off its position.
    Shp2->move(kCellW * SelectedCol + 40 - Sbox1->horizontalScrollBar()->value(),
               kCellH * SelectedRow + 25 - Sbox1->verticalScrollBar()->value());
    Shp2->raise();
    // The panel shows the data of the cell selected before, and its handlers write to
    // SelectedCell. Left open, it could store one position's text or image in another.
    edJan->hide();
    refreshIndicators();
    RefillObjects();
}

void TForm9::Map0MouseDown(int type) {
    if (type < 0 || type > vmap::kMaxTile) return;
    TipMap->bitmap() = TilePicture(type);
    const size_t base = static_cast<size_t>(vmap::kLinesPerCell * SelectedCell);
    // An opaque copy, so that the new tile covers the old one completely, while LoadMap draws
    // tiles transparent over the background.
    Bitmap tile = TilePicture(type);
    tile.Transparent = false;
    Mapa->bitmap().canvas().draw(kCellW * SelectedCol, kCellH * SelectedRow, tile);
    // A list read from a file may be shorter than a full map. It is brought to full length before
    // the indexing below, which has no bounds check of its own.
    LstMap.resize(static_cast<size_t>(vmap::kLines));
    LstMap[base + vmap::kTile] = vstr::intToStr(type);
    // Tile 0 erases the position: its whole block is emptied, the name, image, text and the "0"
    // just stored included. An empty tile line is what the rest of the editor takes for "no
    // position here".
    if (type == 0)
        for (int k = 0; k < vmap::kLinesPerCell; ++k) LstMap[base + static_cast<size_t>(k)].clear();
    Msg1->clear();
    SaveMap();
    // The tile was painted over the name, so the name is put back on top. After an erase the name
    // is empty and nothing is drawn.
    drawName(SelectedCell);
    Mapa->update();
    refreshIndicators();
}

bool TForm9::edNomPosKeyPress(int key) {
    if (key != 13) return false;
    const std::string name = vtext::fromQ(edNomPos->text());
    // False lets the key go on to the field. Nothing is stored for an empty name, or for a cell
    // without a tile.
    if (name.empty() || vmap::cellLine(LstMap, SelectedCell, vmap::kTile).empty()) return false;
    Msg1->clear();
    // A name the folder cannot hold as a script file is refused before it is stored.
    vmap::checkFileStem(name, ".scp");
    LstMap.resize(static_cast<size_t>(vmap::kLines));
    // The name is the first line of the cell's block, so no offset is added.
    LstMap[static_cast<size_t>(vmap::kLinesPerCell * SelectedCell)] = name;
    drawName(SelectedCell);
    Mapa->update();
    SaveMap();
    return true;
}

// --- Floating panel ---------------------------------------------------------------------

void TForm9::showPanelBesideCell() {
    // The panel stands to the right of the cell, or to the left from column 16 on. Column 3 gives
    // 300 + 100 = 400; column 17 gives 1700 - 470 = 1230, so the panel's right edge meets the cell
    // at 1700. Rows work alike: row 17 gives 1020 - 355 = 665, which puts the bottom edge at the
    // cell's top. These are map coordinates, so the scroll offsets come off afterwards.
    const int left = SelectedCol < 16 ? kCellW * SelectedCol + 100 : kCellW * SelectedCol - 470;
    const int top = SelectedRow < 16 ? kCellH * SelectedRow : kCellH * SelectedRow - 355;
    edJan->move(left - Sbox1->horizontalScrollBar()->value(), top - Sbox1->verticalScrollBar()->value());
    edJan->show();
    edJan->raise();
}

void TForm9::btImgClick() {
    if (vmap::cellLine(LstMap, SelectedCell, vmap::kTile).empty()) return;
    LB14->setText(vtext::toQ(W("Imagem da posição")));
    Abook1->setActivePage("Default");
    edJan->setProperty("Tag", 0);
    const std::string image = vmap::cellLine(LstMap, SelectedCell, vmap::kImage);
    NomeImg->setText(vtext::toQ(image));
    if (image.empty())
        TelImg->clearPicture();
    else
        vapp::guarded([&] { Form1->LoadImage(image, TelImg); });
    TelImg->update();
    showPanelBesideCell();
}

bool TForm9::NomeImgKeyPress(int key) {
    if (key != 13) return false;
    const std::string text = vtext::fromQ(NomeImg->text());
    if (text.empty() || vmap::cellLine(LstMap, SelectedCell, vmap::kTile).empty()) return false;
    LstMap.resize(static_cast<size_t>(vmap::kLines));
    std::string& line = LstMap[static_cast<size_t>(vmap::kLinesPerCell * SelectedCell + vmap::kImage)];
    // The old name goes first, so entering text without a picture extension removes the image from
    // the position. Empty text was turned away above and leaves it alone. The change is just
    // marked here; it reaches the file with the next save, such as the one made when the panel is
    // closed.
    line.clear();
    unsaved_ = true;
    if (!isPictureName(text)) {
        setIndicator(lbImg, false);
        return true;
    }
    vapp::guarded([&] { Form1->LoadImage(text, TelImg); });
    TelImg->update();
    line = text;
    unsaved_ = true;
    setIndicator(lbImg, true);
    return true;
}

void TForm9::btTxtClick() {
    if (vmap::cellLine(LstMap, SelectedCell, vmap::kTile).empty()) return;
    LB14->setText(vtext::toQ(W("Texto descritivo da posição")));
    Abook1->setActivePage("Texto");
    edJan->setProperty("Tag", 1);
    std::string text = vmap::cellLine(LstMap, SelectedCell, vmap::kText);
    Lines lines;
    const std::string mark = W("§");
    // The whole description is one line in the map file, with a mark between its lines. "um§dois"
    // splits into "um" and "dois". The remainder is added below only when it is not empty, so a
    // text that ends in a mark does not gain a blank last line.
    for (size_t at; (at = text.find(mark)) != std::string::npos; text = text.substr(at + mark.size()))
        lines.push_back(text.substr(0, at));
    if (!text.empty()) lines.push_back(text);
    SetEditorLines(Memo1, lines);
    showPanelBesideCell();
    Memo1->setFocus();
}

void TForm9::btIm1Click() {
    const Lines lines = EditorLines(Memo1);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The mark goes before each line except the first, the counterpart of the split in
        // btTxtClick: "um" and "dois" are stored as "um §dois". A line break left in the joined
        // text would shift the lines of the cells that follow in the file.
        if (i) joined += W(" §");
        joined += lines[i];
    }
    LstMap.resize(static_cast<size_t>(vmap::kLines));
    LstMap[static_cast<size_t>(vmap::kLinesPerCell * SelectedCell + vmap::kText)] = joined;
    SaveMap();
    edJan->hide();
    setIndicator(lbTxt, !joined.empty());
}

void TForm9::btEdFimMouseUp() {
    edJan->hide();
    SaveMap();
}

void TForm9::btScpClick() {
    Msg3->clear();
    // The label's colour stands in for a second look at the disk. It is navy when
    // refreshIndicators last found a script file for this position.
    if (indicatorColour(lbScp) != kNavy) return;
    const std::string name = vmap::cellLine(LstMap, SelectedCell, vmap::kName);
    // The second editor comes to the front in either case, but keeps its present script if that
    // holds typed text it cannot save.
    if (Form8) Form8->OpenScript(name + ".scp");
}

// --- Side panel buttons ----------------------------------------------------------------

void TForm9::btPrtClick() {
    if (Form1->AdvName.empty()) return;
    // Saves the surface as drawn, at full size and not just the visible part, with the grid if it
    // is on.
    Mapa->bitmap().saveToFile(Form1->AdvDir + Form1->AdvName + ".bmp");
    setIndicator(lbPrt, true);
}

void TForm9::btCsMapClick() {
    ClearMap();
    // The emptied map has to reach the file before LoadMap, which would otherwise bring the old
    // positions back from it.
    SaveMap();
    LoadMap();
    Msg1->setText(vtext::toQ("Ok!"));
}

void TForm9::btGrMapClick() {
    SaveMap();
    Msg1->setText(vtext::toQ("Ok, gravado!"));
}

void TForm9::btRefrClick() {
    // LoadMap rebuilds both lines and picture from the file, so the lines in memory are written to
    // it first.
    SaveMap();
    LoadMap();
}

void TForm9::btGridClick() {
    // The grid is part of the bitmap and cannot be lifted off it, so switching it takes a full
    // redraw through LoadMap.
    MapGridOn = !MapGridOn;
    SaveMap();
    LoadMap();
}

bool TForm9::FundoMapaKeyPress(int key) {
    if (key != 13) return false;
    Msg1->clear();
    SaveMap();
    // The setting is stored before the reload, since ClearMap takes the background from the
    // settings and not from the field. A name that is not a picture is emptied again there, and
    // the map returns to plain grey.
    Form1->SetSetting(kSettingBackground, vtext::fromQ(FundoMapa->text()));
    saveProgramSettings();
    LoadMap();
    return true;
}

// --- Compile pages -----------------------------------------------------------------------

void TForm9::btMapCplClick() {
    LB14->setText(vtext::toQ(W("Compilação")));
    Abook1->setActivePage("Compila");
    Msg2->clear();
    edJan->setProperty("Tag", 3);
    // The map is scrolled to its origin so that the fixed place below fits the view. From column
    // or row 16 on, the panel keeps the coordinate it already had.
    Sbox1->horizontalScrollBar()->setValue(0);
    Sbox1->verticalScrollBar()->setValue(0);
    int left = edJan->x(), top = edJan->y();
    if (SelectedCol < 16) left = 400;
    if (SelectedRow < 16) top = 120;
    edJan->move(left, top);
    edJan->show();
    edJan->raise();
    const std::string& dir = Form1->AdvDir;
    auto fill = [&](QPlainTextEdit* memo, const char* file) {
        if (!dir.empty() && vpath::fileExists(dir + file))
            SetEditorLines(memo, vlines::load(dir + file));
        else
            memo->clear();
    };
    // Both memos are filled from their files each time the page is opened, so text typed there but
    // not stored with btIm4Click is replaced. A missing file leaves its memo blank.
    fill(Cabec, "z-cabec.scp");
    fill(Rodap, "z-rodap.scp");
}

void TForm9::btIm3Click() {
    LB14->setText(vtext::toQ(W("Cabeçalho e rodapé")));
    Abook1->setActivePage("Cabec");
    Msg2->clear();
    edJan->setProperty("Tag", 4);
}

void TForm9::btIm4Click() {
    LB14->setText(vtext::toQ(W("Compilação")));
    Abook1->setActivePage("Compila");
    Msg2->clear();
    edJan->setProperty("Tag", 3);
    if (Form1->AdvDir.empty()) return;
    vlines::save(Form1->AdvDir + "z-cabec.scp", EditorLines(Cabec));
    vlines::save(Form1->AdvDir + "z-rodap.scp", EditorLines(Rodap));
}

bool TForm9::ScpDsvKeyPress(int key) {
    if (key != 13) return false;
    // Enter makes the value last beyond this session. MoveLink and CompileCell read the field
    // itself, so a compile also uses text that was not confirmed.
    Form1->SetSetting(kSettingDeviation, vtext::fromQ(ScpDsv->text()));
    saveProgramSettings();
    return true;
}

std::string TForm9::MoveLink(const std::string& direction, int cell) {
    vmap::CompileSettings s;
    s.indexed = RBx2->isChecked();
    s.deviation = vtext::fromQ(ScpDsv->text());
    // The word is matched against the compiler's own direction words. One that fits none of the
    // four gives an empty link.
    for (vmap::Dir d : {vmap::Dir::North, vmap::Dir::East, vmap::Dir::South, vmap::Dir::West})
        if (direction == vmap::dirWord(d)) return vmap::moveLink(LstMap, d, cell, s);
    return {};
}

bool TForm9::CompileCell(int cell) {
    const std::string n = vstr::intToStr(cell);
    Msg2->setText(vtext::toQ(W("Célula: ") + n));
    // The compile loop does not return to the event loop between cells, so the label has to be
    // painted at once for the progress to be seen.
    Msg2->repaint();
    if (!Form1 || Form1->AdvDir.empty()) return false;
    vmap::CompileSettings s;
    s.indexed = RBx2->isChecked();
    s.links = CBx1->isChecked();
    s.deviation = vtext::fromQ(ScpDsv->text());
    // Header and footer come from the memos, not from their files, so the compile uses what is on
    // the page even when it was not saved.
    s.header = vtext::fromQ(Cabec->toPlainText());
    s.footer = vtext::fromQ(Rodap->toPlainText());
    s.registerCount = Form1->RegisterCount;
    s.advDir = Form1->AdvDir;
    // A script the author changed by hand is replaced only by the compile that
    // follows the one that kept it: one open in the tools window with unsaved
    // changes, or a position's script with lines the compiler did not write.
    auto mayReplace = [&](const std::string& file, const Lines& existing, const Lines& replacement) {
        // File names are compared without regard to case, so "Sala.scp" in the editor also
        // protects "sala.scp".
        const bool unsaved = Form2 && Form2->ScriptModified && Form2->EditorHoldsScript() &&
                             Form2->lbEd->text().compare(vtext::toQ(file), Qt::CaseInsensitive) == 0;
        // With indexed positions the content test is skipped, and only unsaved changes in the
        // tools window's editor hold a file back.
        const bool handMade = unsaved || (!s.indexed && !vmap::isCompiledScript(existing, replacement));
        if (!handMade || confirmed_.count(file)) return true;
        // The name is remembered for two uses: endCompile lists it for the user, and the next
        // beginCompile turns it into a permission to replace.
        kept_.push_back(file);
        return false;
    };
    const vmap::CellOutcome out = vmap::compileCell(LstMap, cell, s, mayReplace);
    Memo2 = out.output;
    if (out.status == vmap::CellOutcome::Status::Failed) {
        Msg2->setText(vtext::toQ(out.message));
        return false;
    }
    if (out.status == vmap::CellOutcome::Status::Written) {
        if (!out.message.empty()) Msg2->setText(vtext::toQ(out.message));
        if (Form2 && !Form2->Rb4->isChecked()) Form2->Rb4->setChecked(true);
    }
    // A cell that was neither written nor failed also counts as done, so the loop in btIm2Click
    // goes on past it.
    return true;
}

void TForm9::beginCompile() {
    confirmed_.clear();
    // What the last compile kept, this one may replace. If "sala.scp" was edited by hand, the
    // first compile keeps it and notes it in kept_, and the second finds it in confirmed_ and
    // overwrites it. kept_ is then empty, so after another edit by hand the file is kept once
    // more.
    for (const std::string& f : kept_) confirmed_.insert(f);
    kept_.clear();
}

void TForm9::endCompile() {
    if (kept_.empty()) {
        Msg2->setText(vtext::toQ(W("Compilação completa!!!")));
        return;
    }
    std::string names;
    for (const std::string& f : kept_) names += (names.empty() ? "" : ", ") + f;
    Msg2->setText(vtext::toQ(W("Alterados à mão, mantidos: ") + names + W(" (compile de novo para substituir)")));
}

void TForm9::btIm2Click() {
    Memo2.clear();
    Msg2->clear();
    beginCompile();
    // The first cell that fails ends the run without endCompile, so its message stays in the
    // status line. The list of scripts is refreshed all the same, because earlier cells may have
    // been written.
    for (int c = 0; c < vmap::kCells; ++c)
        if (!CompileCell(c)) return refreshPositionsView();
    endCompile();
    refreshPositionsView();
}

void TForm9::refreshPositionsView() {
    // The view was switched on by the first position written; the later ones
    // join the list too.
    if (Form2 && Form2->Rb4->isChecked()) Form2->Rb4Click();
}

void TForm9::btIm5Click() {
    // A single cell counts as a compile of its own: it may replace a script the last full compile
    // kept, and it drops the permissions for the other scripts kept then.
    beginCompile();
    if (CompileCell(SelectedCell)) endCompile();
}

// --- Keys and drags ------------------------------------------------------------------------

bool TForm9::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Both Enter keys become 13, the one value the handlers accept.
        const int key = (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) ? 13 : ke->key();
        // Stays false unless a handler takes the key, so ordinary typing passes on to the field.
        bool consumed = false;
        vapp::guarded([&] {
            if (watched == edNomPos) consumed = edNomPosKeyPress(key);
            else if (watched == FundoMapa) consumed = FundoMapaKeyPress(key);
            else if (watched == NomeImg) consumed = NomeImgKeyPress(key);
            else if (watched == ScpDsv) consumed = ScpDsvKeyPress(key);
            else if (auto* e = qobject_cast<QLineEdit*>(watched)) {
                // The fields of the objects page are told apart by group: these go to
                // edNomeKeyPress and the ones below to lbNomeKeyPress, each handler being told
                // which field it was.
                for (QLineEdit* x : {edNome, edDescr, edLocal, edShape, edTag1, edTag2, edTag3})
                    if (x == e) consumed = edNomeKeyPress(e, key);
                for (QLineEdit* x : {lbNome, lbDescr, lbLocal, lbShape, lbTag1, lbTag2, lbTag3})
                    if (x == e) consumed = lbNomeKeyPress(e, key);
            }
        });
        return consumed;
    }
    if (event->type() == QEvent::MouseButtonRelease && (watched == btInc || watched == btRem)) {
        auto* w = static_cast<QWidget*>(watched);
        // The press counts only when the mouse is let go over the same widget, so dragging off it
        // cancels the action. The release is consumed either way.
        if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            if (watched == btInc) V_GUARD(btIncClick());
            else V_GUARD(btRemClick());
        }
        return true;
    }
    if (watched == brEdImg) {
        if (event->type() == QEvent::MouseButtonPress) {
            panelDragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            panelDragging_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseMove && panelDragging_) {
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // The panel moves by the distance since the last event: from (500, 300) to (510, 305)
            // it goes 10 right and 5 down, and the new point becomes the next start. Global
            // coordinates are needed because the bar moves with the panel, which would shift
            // positions measured inside it.
            edJan->move(edJan->pos() + (now - panelDragFrom_));
            panelDragFrom_ = now;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            panelDragging_ = false;
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}
