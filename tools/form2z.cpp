#include "tools/form2z.h"

#include "common/text.h"

TForm2z* Form2z = nullptr;

namespace {
constexpr TColor kToolGrey = 0xC6C6C6;
constexpr int kRow = 18;

QLabel* label(QWidget* parent, const char* name, const std::string& text, int x, int y, int w) {
    auto* l = new QLabel(vtext::toQ(text), parent);
    if (name) l->setObjectName(name);
    l->setGeometry(x, y, w, kRow - 2);
    return l;
}
}  // namespace

TForm2z::TForm2z() : Form("Form2z") {
    Form2z = this;
    setWindowTitle(vtext::toQ(W("Status atuais:")));
    resize(246, 511);
    setWidgetColor(this, kToolGrey);
    createComponents();
    lineTimer_.setSingleShot(true);
    QObject::connect(&lineTimer_, &QTimer::timeout, this, [this] { ShowNotedLine(); });
}

TForm2z::~TForm2z() {
    if (Form2z == this) Form2z = nullptr;
}

void TForm2z::lineCheck() {
    linesUntilCheck_ = kLinesPerCheck;
    if (!lineShown_.isValid() || lineShown_.elapsed() >= kLinePaintMs) {
        ShowNotedLine();
        // A busy run processes no events: paint now rather than wait for the loop.
        if (lbLinha->isVisible()) lbLinha->repaint();
    } else if (!lineTimer_.isActive()) {
        lineTimer_.start(static_cast<int>(kLinePaintMs - lineShown_.elapsed()));
    }
}

void TForm2z::ShowNotedLine() {
    lineTimer_.stop();
    linesUntilCheck_ = kLinesPerCheck;
    lineShown_.start();
    lbLinha->setText(QString::number(pendingLine_));
}

QLabel* TForm2z::regLabel(int slot) const {
    QLabel* const labels[6] = {lbReg0, lbReg1, lbReg2, lbReg3, lbReg4, lbReg5};
    return slot >= 0 && slot < 6 ? labels[slot] : nullptr;
}

void TForm2z::createComponents() {
    Abook = new Notebook(this, "Abook");
    Abook->setGeometry(0, 24, 246, 487);
    QWidget* pg = Abook->addPage("Default");
    QWidget* bf = Abook->addPage("Buffers");

    // Scripts and line: caption on the left, value on the right.
    const int cx = 8, vx = 100, vw = 138;
    int y = 6;
    label(pg, nullptr, W("Posição atual:"), cx, y, vx - cx);
    lbPosic = label(pg, "lbPosic", "", vx, y, vw);
    y += kRow;
    label(pg, nullptr, "Script atual:", cx, y, vx - cx);
    lbScript = label(pg, "lbScript", "", vx, y, vw);
    y += kRow;
    label(pg, nullptr, "Script retorno:", cx, y, vx - cx);
    lbRet = label(pg, "lbRet", "", vx, y, vw);
    y += kRow;
    label(pg, nullptr, "Linha:", cx, y, vx - cx);
    lbLinha = label(pg, "lbLinha", "", vx, y, vw);
    y += kRow + 4;
    ckF8 = new QCheckBox(QStringLiteral("F8"), pg);
    ckF8->setObjectName("ckF8");
    ckF8->setGeometry(cx, y, 60, kRow);

    // Watched registers: one row per slot; the slot's number box sits before the colon.
    y += kRow + 8;
    label(pg, nullptr, "Registradores:", cx, y, 160);
    y += kRow;
    const char* regNames[6] = {"lbReg0", "lbReg1", "lbReg2", "lbReg3", "lbReg4", "lbReg5"};
    QLabel** regs[6] = {&lbReg0, &lbReg1, &lbReg2, &lbReg3, &lbReg4, &lbReg5};
    for (int k = 0; k < 6; ++k) {
        label(pg, nullptr, ":", 54, y, 6);
        *regs[k] = label(pg, regNames[k], "", 62, y, 176);
        y += kRow;
    }

    // The watched object.
    y += 8;
    label(pg, nullptr, "Obj:", cx, y + 2, 30);
    Edo = new QLineEdit(pg);
    Edo->setObjectName("Edo");
    Edo->setGeometry(40, y, 110, 20);
    obImg = new Picture(pg, "obImg");
    obImg->Stretch = true;
    obImg->setGeometry(158, y, 80, 80);
    y += 26;
    const int ox = 50, ow = 100;
    struct Row {
        const char* caption;
        const char* name;
        QLabel** field;
    };
    const Row rows[7] = {{"Nome:", "obNom", &obNom}, {"Local", "obLoc", &obLoc}, {"Shape:", "obShp", &obShp},
                         {"Desc:", "obDsc", &obDsc}, {"Tag1:", "obTg1", &obTg1}, {"Tag2:", "obTg2", &obTg2},
                         {"Tag3:", "obTg3", &obTg3}};
    for (const Row& r : rows) {
        // Rows beside the picture stay narrow; the ones below it use the full width.
        const int w = y < obImg->y() + obImg->height() ? ow : 238 - ox;
        label(pg, nullptr, r.caption, cx, y, ox - cx);
        *r.field = label(pg, r.name, "", ox, y, w);
        y += kRow;
    }

    // Previews of the three picture buffers.
    struct Preview {
        const char* caption;
        const char* name;
        Picture** pic;
    };
    const Preview previews[3] = {{"buftela", "Bfx1", &Bfx1}, {"bufFX", "Bfx2", &Bfx2}, {"HUD", "Bfx3", &Bfx3}};
    y = 6;
    for (const Preview& p : previews) {
        label(bf, nullptr, p.caption, 24, y, 198);
        y += kRow;
        *p.pic = new Picture(bf, p.name);
        (*p.pic)->Stretch = true;
        (*p.pic)->setGeometry(24, y, 198, 90);
        y += 90 + 8;
    }

    createUploadPage();
    Abook->setCurrentIndex(0);
}
