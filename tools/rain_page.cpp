// The rain page of the tools window: draws a picture of rain drops (dots and
// short strokes scattered at random over the transparent colour) and saves it
// as a bitmap file for the adventure's rain overlay.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

#include "common/colour.h"
#include "common/paths.h"
#include "common/random.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace {

constexpr int kPaletteW = 180, kPaletteH = 60;

// The palette: six hue bands (red, yellow, green, cyan, blue, magenta) from pale
// at the top through the pure colour in the middle row to dark at the bottom,
// and a band of greys from white to black at the right.
TColor paletteColour(int x, int y) {
    const int half = kPaletteH / 2;
    if (x >= 150) {
        const int g = 255 - y * 255 / (kPaletteH - 1);
        return vcolour::rgb(g, g, g);
    }
    static const int corners[7][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},  {0, 255, 255},
                                      {0, 0, 255},   {255, 0, 255}, {255, 0, 0}};
    const int band = x / 25, along = x % 25;
    int c[3];
    for (int k = 0; k < 3; ++k) c[k] = corners[band][k] + (corners[band + 1][k] - corners[band][k]) * along / 25;
    for (int k = 0; k < 3; ++k) {
        if (y < half)
            c[k] += (255 - c[k]) * (half - y) / half;
        else
            c[k] -= c[k] * (y - half) / half;
    }
    return vcolour::rgb(c[0], c[1], c[2]);
}

// Enter in the edits is swallowed.
class RainEditKeys : public QObject {
public:
    explicit RainEditKeys(TForm2* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        bool swallowed = false;
        vapp::guarded([&] { swallowed = form_->Edc1KeyPress(static_cast<QKeyEvent*>(event)->key()); });
        return swallowed;
    }

private:
    TForm2* form_;
};

std::string textOf(const QLineEdit* e) { return vtext::fromQ(e->text()); }

// The rain picture: before its first use, a bitmap of the control's size in
// the transparent colour, as "limpar tudo" leaves it. A white one would make
// the first file an opaque white sheet over the screen, with white drops on it
// that cannot be seen.
Bitmap& rainPicture(Picture* chuva) {
    Bitmap& b = chuva->bitmap();
    if (b.empty()) {
        b.setSize(chuva->width(), chuva->height());
        b.fill(clMagenta);
    }
    b.pixelFormat = PixelFormat::pf24bit;
    return b;
}

}  // namespace

void TForm2::createRainPage(QWidget* page) {
    lbChuva = new QLabel(vtext::toQ("Modelador de chuva:"), page);
    lbChuva->setObjectName("lbChuva");
    lbChuva->setFont(pixelFont("Arial", 16, true, true));
    lbChuva->move(10, 6);
    lbChuva->adjustSize();

    // The picture takes the player screen's size, which may be larger than the
    // page: it scrolls inside its box.
    auto* box = new QScrollArea(page);
    box->setObjectName("ChuvaBox");
    box->setFrameShape(QFrame::NoFrame);
    box->setGeometry(10, 32, 657, 275);
    box->setWidgetResizable(false);
    Chuva = new Picture(nullptr, "Chuva");
    Chuva->resize(655, 273);
    box->setWidget(Chuva);

    auto* keys = new RainEditKeys(this);
    auto edit = [&](const char* name, const char* caption, const char* text, int x, int y, int w) {
        auto* l = new QLabel(vtext::toQ(caption), page);
        l->setFont(pixelFont("Arial", 13, true));
        l->move(x, y);
        l->adjustSize();
        auto* e = new QLineEdit(vtext::toQ(text), page);
        e->setObjectName(name);
        e->setFont(pixelFont("Courier New", 13, true));
        e->setGeometry(x, y + 18, w, 22);
        e->installEventFilter(keys);
        return e;
    };
    Edc1 = edit("Edc1", "Qtd de pingos:", "250", 10, 318, 110);
    Edc2 = edit("Edc2", "Alt max pingo:", "3", 130, 318, 110);
    Edc3 = edit("Edc3", "Nome do arquivo", "chuva", 250, 318, 150);
    Edc4 = edit("Edc4", "Cor dos pingos:", "FFFFFF", 410, 318, 90);

    crChuva = new QFrame(page);
    crChuva->setObjectName("crChuva");
    crChuva->setFrameShape(QFrame::Box);
    crChuva->setGeometry(506, 336, 22, 22);
    setWidgetColor(crChuva, clWhite);

    Image24 = new Picture(page, "Image24");
    Image24->setGeometry(10, 370, kPaletteW, kPaletteH);
    Bitmap& palette = Image24->bitmap();
    palette.setSize(kPaletteW, kPaletteH);
    for (int y = 0; y < kPaletteH; ++y)
        for (int x = 0; x < kPaletteW; ++x) palette.canvas().setPixel(x, y, paletteColour(x, y));
    Image24->setCursor(Qt::CrossCursor);
    Image24->onMouseDown = [this](int x, int y, int) { V_GUARD(Image24MouseDown(x, y)); };

    btGerar = new QPushButton(vtext::toQ("gerar arquivo bmp"), page);
    btGerar->setObjectName("btGerar");
    btGerar->setGeometry(535, 334, 130, 26);
    QObject::connect(btGerar, &QPushButton::clicked, this, [this] { V_GUARD(btGerarClick()); });

    SpeedButton4 = new QPushButton(vtext::toQ("limpar tudo"), page);
    SpeedButton4->setObjectName("SpeedButton4");
    SpeedButton4->setGeometry(535, 370, 130, 26);
    QObject::connect(SpeedButton4, &QPushButton::clicked, this, [this] { V_GUARD(SpeedButton4Click()); });
}

void TForm2::btGerarClick() {
    Bitmap& b = rainPicture(Chuva);
    // A colour that is not hexadecimal ends here, before any drop.
    std::string hex = "$";
    hex += TForm1::SwapRGB(textOf(Edc4));
    const TColor colour = vstr::toInt(hex);
    const int count = vstr::toIntDef(textOf(Edc1), 250);
    const int bound = vstr::toIntDef(textOf(Edc2), 3);
    const int w = b.width(), h = b.height();
    Canvas& c = b.canvas();
    for (long long i = 0; i <= count; ++i) {
        const int x = vrandom::draw(w);
        const int y = vrandom::draw(h);
        const int len = vrandom::draw(bound);
        c.setPixel(x, y, colour);
        if (len == 1) c.setPixel(x, y + 1, colour);
        if (len == 2) c.setPixel(x, y + 2, colour);
    }
    Chuva->update();
    // Saved beside the adventure's pictures, where the rain instruction reads it;
    // with no adventure open, in the program folder.
    const std::string& folder = Form1->ImageDir.empty() ? Form1->ExeDir : Form1->ImageDir;
    b.saveToFile(vpath::inside(folder, textOf(Edc3) + ".bmp"));
}

void TForm2::SpeedButton4Click() {
    Bitmap& b = rainPicture(Chuva);
    b.fill(clMagenta);
    Chuva->update();
}

void TForm2::Image24MouseDown(int x, int y) {
    const TColor c = Image24->bitmap().canvas().pixel(x, y);
    if (c < 0) return;
    setWidgetColor(crChuva, c);
    Edc4->setText(vtext::toQ(vcolour::toText(c)));
}

bool TForm2::Edc1KeyPress(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void TMenu2::btChuvaClick() {
    TForm2& f = *Form2;
    f.show();
    f.raise();
    f.Abook->setActivePage("Chuva");
    Picture* tela = Form1->Tela;
    f.Chuva->resize(tela->width(), tela->height());
    // Under the picture's right edge, but never over the colour field and its
    // swatch beside it: a narrow screen leaves the button where it was made.
    const int pictureRight = f.Chuva->mapTo(f.btGerar->parentWidget(), QPoint(f.Chuva->width(), 0)).x();
    const int clear = f.crChuva->geometry().right() + 8;
    f.btGerar->move(std::max(clear, pictureRight - f.btGerar->width()), f.btGerar->y());
}
