// The tools window's characters page: a character file of thirteen lines per
// nick, its values assigned and named in the start script, and a starting
// script for the character written from a template.
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/characters.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace {

// Edits one character at a time in thirteen text fields. A click in the list loads the nick's file
// into them; the buttons read the fields back, never the file, so unsaved edits reach the scripts
// too. Both start script buttons follow one path: settle an unsaved script, load start.scp, change
// its lines, save it, put it in the editor and clear ScriptModified. The save button's caption
// carries the unsaved mark: maroon after a key press, black after a load or a save.
constexpr TColor kMaroon = 0x000080;

// The figure shown for a character without a picture: a grey head and body.
Bitmap placeholderFigure() {
    // The size is that of grProIco and of the fixed text "90 x 100" in ShowCharacterPicture. The
    // body's ellipse runs down to 110 in a bitmap 100 high, so the edge cuts it off and leaves
    // shoulders.
    Bitmap b(90, 100);
    b.fill(vcolour::rgb(230, 230, 230));
    Canvas& c = b.canvas();
    c.PenColor = vcolour::rgb(87, 87, 87);
    c.BrushColor = vcolour::rgb(160, 160, 160);
    c.ellipse(30, 10, 60, 40);
    c.ellipse(18, 44, 72, 110);
    return b;
}

// Key presses in the character's fields: each marks the record unsaved;
// Enter is swallowed, and in the picture field shows that picture.
class FieldKeys : public QObject {
public:
    // The form is also the QObject parent, so Qt deletes the filter together with the form.
    FieldKeys(TForm2* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The mark is set before the key is told apart, so Enter sets it as well.
        vpage::setButtonTextColour(form_->btProGrv, kMaroon);
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // One filter object serves all thirteen fields; the pointer tells whether the key came
        // from the picture field.
        if (watched == form_->edProImg)
            V_GUARD(form_->ShowCharacterPicture(vtext::fromQ(form_->edProImg->text()), false));
        return true;
    }

private:
    TForm2* form_;
};

}  // namespace

// Builds the controls first and connects them last: the filter loop near the end goes through
// CharacterEdits, so all thirteen edits must exist by then. The notebook must already have its
// page "Vago", which receives the hidden Anom.
void TForm2::createPersonsPage(QWidget* page) {
    arqPro = new QListWidget(page);
    arqPro->setObjectName("arqPro");
    arqPro->setGeometry(5, 5, 200, 380);
    // Names run down and then wrap into a new column; cells of 90 by 25 give about fifteen rows
    // and two columns in this box.
    arqPro->setFlow(QListView::TopToBottom);
    arqPro->setWrapping(true);
    arqPro->setResizeMode(QListView::Adjust);
    arqPro->setGridSize(QSize(90, 25));

    const int x = 215;
    edProNme = vpage::labelledEdit(page, "edProNme", "Apelido:", x, 5, 90, 170, 22, "Fulano");
    edProAtv = vpage::labelledEdit(page, "edProAtv", "Nome:", x, 31, 90, 170, 22, "Fulano de Tal");
    edProImg = vpage::labelledEdit(page, "edProImg", "Imagem:", x, 57, 90, 170, 22, "default.gif");
    edProLoc = vpage::labelledEdit(page, "edProLoc", "Local:", x, 83, 90, 170, 22, "Default");
    edProEnr = vpage::labelledEdit(page, "edProEnr", "Energia:", x, 109, 90, 170, 22, "5");
    edProSrt = vpage::labelledEdit(page, "edProSrt", "Sorte:", x, 135, 90, 170, 22, "5");
    edProInt = vpage::labelledEdit(page, "edProInt", "Inteligência:", x, 161, 90, 170, 22, "5");
    edProVg1 = vpage::labelledEdit(page, "edProVg1", "Humor:", x, 187, 90, 170, 22, "5");
    edProVg2 = vpage::labelledEdit(page, "edProVg2", "Vago:", x, 213, 90, 170, 22, "");
    edProVg3 = vpage::labelledEdit(page, "edProVg3", "Vago:", x, 239, 90, 170, 22, "");
    edProReg = vpage::labelledEdit(page, "edProReg", "Registrador base", x, 275, 90, 60, 22, "100");
    // The long caption needs more room than the others. At x 340 and 60 wide the field ends at
    // 400, just short of the registers label at 410.
    edProReg->move(x + 125, 275);
    Vgo1 = vpage::labelledEdit(page, "Vgo1", "", x + 220, 213, 90, 80, 22, "vago1");
    Vgo2 = vpage::labelledEdit(page, "Vgo2", "", x + 220, 239, 90, 80, 22, "vago2");
    // The numbers are offsets from the base register: with base 100, "4 - vida" is register 104.
    // Rows 8 and 9 show no name because Vgo1 and Vgo2 supply it.
    const char* const offsets[] = {"0 - nik",   "1 - nom2",  "2 - icon", "3 - local", "4 - vida",
                                   "5 - sorte", "6 - intel", "7 - humor", "8 - ",     "9 - "};
    for (int k = 0; k < 10; ++k) {
        auto* l = new QLabel(vtext::toQ(offsets[k]), page);
        l->move(x + 270, 8 + 26 * k);
        l->adjustSize();
    }

    grProIco = new Picture(page, "grProIco");
    grProIco->setGeometry(660, 5, 90, 100);
    grProIco->Stretch = true;
    grProIco->bitmap() = placeholderFigure();
    lbProDim = new QLabel(vtext::toQ("000 x 000"), page);
    lbProDim->setObjectName("lbProDim");
    lbProDim->setGeometry(660, 108, 90, 18);
    // Keeps an untouched copy of the figure, which ShowCharacterPicture copies back whenever a
    // character has no usable picture.
    Anom = new Picture(Abook->page("Vago"), "Anom");
    Anom->bitmap() = placeholderFigure();

    btProGrv = vpage::button(page, "btProGrv", "gravar", x + 90, 305, 80);
    btProStt = vpage::button(page, "btProStt", "Atualizar o script start", x, 345, 200);
    btProNrg = vpage::button(page, "btProNrg", "Definir os nomes das variáveis", x + 210, 345, 230);
    btProScp = vpage::button(page, "btProScp", "Criar script do personagem", x, 380, 200);
    // Radio buttons with the same parent exclude each other. btProScpClick tests Pg2 and Pg3 and
    // takes the Msg form otherwise.
    Pg1 = new QRadioButton(vtext::toQ("Msg"), page);
    Pg1->setObjectName("Pg1");
    Pg1->setGeometry(x + 210, 383, 60, 20);
    Pg2 = new QRadioButton(vtext::toQ("Display"), page);
    Pg2->setObjectName("Pg2");
    Pg2->setGeometry(x + 270, 383, 75, 20);
    Pg3 = new QRadioButton(vtext::toQ("Memo"), page);
    Pg3->setObjectName("Pg3");
    Pg3->setGeometry(x + 350, 383, 70, 20);
    Pg1->setChecked(true);
    auto* tot = new QLabel(vtext::toQ("Total de registradores por jogador"), page);
    tot->move(x + 195, 278);
    tot->adjustSize();
    TotRegJog = new QLabel(vtext::toQ("10"), page);
    TotRegJog->setObjectName("TotRegJog");
    // Placed by the width of the label before it, which is right only after that label's
    // adjustSize.
    TotRegJog->move(tot->x() + tot->width() + 8, 278);
    TotRegJog->adjustSize();

    auto* keys = new FieldKeys(this);
    for (QLineEdit* e : CharacterEdits()) e->installEventFilter(keys);
    connect(arqPro, &QListWidget::itemClicked, this, [this] { V_GUARD(arqProClick()); });
    connect(btProGrv, &QPushButton::clicked, this, [this] { V_GUARD(btProGrvClick()); });
    connect(btProStt, &QPushButton::clicked, this, [this] { V_GUARD(btProSttClick()); });
    connect(btProNrg, &QPushButton::clicked, this, [this] { V_GUARD(btProNrgClick()); });
    connect(btProScp, &QPushButton::clicked, this, [this] { V_GUARD(btProScpClick()); });
}

// The order is a contract: edit i shows line i of the character file, with the base register at 10
// and the free fields' names at 11 and 12. Loading and saving both go by this index, so a swap
// here would mix up the values of existing files.
std::array<QLineEdit*, 13> TForm2::CharacterEdits() const {
    return {edProNme, edProAtv, edProImg, edProLoc, edProEnr, edProSrt, edProInt,
            edProVg1, edProVg2, edProVg3, edProReg, Vgo1,     Vgo2};
}

namespace {

// Takes the texts as typed, without checks. A base register that is no number is therefore saved
// to the character file, and is refused only when baseRegister reads it for the start script.
vchars::Character fieldsOf(const TForm2& f) {
    vchars::Character c;
    const auto edits = f.CharacterEdits();
    for (size_t i = 0; i < c.size(); ++i) c[i] = vtext::fromQ(edits[i]->text());
    return c;
}

}  // namespace

void TForm2::FillCharacterList() {
    arqPro->clear();
    SortedList sorted;
    Lines nicks;
    // Cuts the four characters of the extension: "ana.pro" gives "ana". The size test keeps the
    // unsigned subtraction from wrapping on a shorter name, which becomes an empty entry.
    for (const std::string& n : NomeItm.Items) nicks.push_back(n.size() >= 4 ? n.substr(0, n.size() - 4) : "");
    sorted.setItems(nicks);
    for (const std::string& n : sorted.Items) arqPro->addItem(vtext::toQ(n));
}

void TForm2::ShowCharacterPicture(const std::string& name, bool fromCharacter) {
    (void)fromCharacter;  // both load into a picture of natural size
    // An empty name would test the folder itself, and a name leading out of the adventure folder
    // is not looked up; both get the placeholder.
    if (!name.empty() && vpath::isInside(Form1->AdvDir, name) && vpath::fileExists(Form1->AdvDir + name)) {
        // Loaded into a local bitmap first, so that a load that throws leaves the shown picture
        // and its dimensions as they were.
        Bitmap natural;
        Form1->LoadImageToBitmap(name, natural);
        lbProDim->setText(vtext::toQ(vstr::intToStr(natural.width()) + " x " + vstr::intToStr(natural.height())));
        grProIco->bitmap() = natural;
    } else {
        grProIco->bitmap() = Anom->bitmap();
        lbProDim->setText(vtext::toQ("90 x 100"));
    }
    grProIco->update();
}

void TForm2::arqProClick() {
    Msg->clear();
    const QListWidgetItem* item = arqPro->currentItem();
    if (!item) return;
    const std::string nick = vtext::fromQ(item->text());
    // Read completely before a field is touched. A file of five lines still fills all thirteen
    // fields: fromLines leaves 5 to 12 empty, which clears what the previous character had there.
    const vchars::Character c = vchars::fromLines(vlines::load(vpath::inside(Form1->AdvDir, nick + ".pro")));
    const auto edits = CharacterEdits();
    for (size_t i = 0; i < c.size(); ++i) edits[i]->setText(vtext::toQ(c[i]));
    // Text set from code sends no key press, so the filter stayed quiet; this removes the mark
    // left by earlier typing.
    vpage::setButtonTextColour(btProGrv, clBlack);
    // Shown after the fields are filled: a picture that fails to load leaves them right.
    ShowCharacterPicture(c[2], true);
}

void TForm2::btProGrvClick() {
    Msg->clear();
    const vchars::Character c = fieldsOf(*this);
    // The typed nick names the file. Saving under a changed nick writes another file and leaves
    // the old one in place.
    vlines::save(vpath::inside(Form1->AdvDir, c[0] + ".pro"), vchars::toLines(c));
    Menu2->Short18Click();
    // Reached only when nothing above has thrown, so a failed save keeps the unsaved mark.
    vpage::setButtonTextColour(btProGrv, clBlack);
    Msg->setText(vtext::toQ("Personagem gravado!"));
}

void TForm2::btProSttClick() {
    Msg->clear();
    if (KeepUnsavedScript()) return;
    const vchars::Character c = fieldsOf(*this);
    // The lines come from the disk and not from the editor, which is why an unsaved script has to
    // be settled first.
    Lines start = vlines::load(Form1->AdvDir + "start.scp");
    // With base 100 and energy 5, value 4 becomes "  reg= 104,5". A bad base register throws
    // before a line changes, so the file stays as it was.
    vchars::updateAssignments(start, c);
    vlines::save(Form1->AdvDir + "start.scp", start);
    putScript("start.scp", start);
    ScriptModified = false;
    Menu2->Short1Click();
}

void TForm2::btProNrgClick() {
    Msg->clear();
    const vchars::Character c = fieldsOf(*this);
    // Without a nick the declarations would be bare suffixes such as ".nik", the same for every
    // character.
    if (c[0].empty()) {
        Msg->setText(vtext::toQ(W("Qual é o nome do personagem?")));
        return;
    }
    if (KeepUnsavedScript()) return;
    Lines start = vlines::load(Form1->AdvDir + "start.scp");
    // With base 100 and nick "Fulano", value 4 gives "  defreg 104,Fulano.vida". Pressing the
    // button again adds no duplicates; after a change of nick the old declarations stay beside the
    // new ones.
    vchars::declareNames(start, c);
    vlines::save(Form1->AdvDir + "start.scp", start);
    putScript("start.scp", start);
    ScriptModified = false;
    Menu2->Short1Click();
}

void TForm2::btProScpClick() {
    Msg->clear();
    const vchars::Character c = fieldsOf(*this);
    const std::string& img = c[2];
    const std::string& name = c[1];
    const std::string& nick = c[0];
    const std::string path = vpath::inside(Form1->AdvDir, nick + ".scp");
    // The template never replaces a script: a character named like one
    // ("start", or its own script written before) is refused, whatever the letter case.
    if (vpath::fileExists(path)) {
        Msg->setText(vtext::toQ(W("Já existe um script com esse nome!")));
        return;
    }
    if (KeepUnsavedScript()) return;
    // Without a Tela both sizes count as 0 and the script is still written.
    const int w = Form1->Tela ? Form1->Tela->width() : 0, h = Form1->Tela ? Form1->Tela->height() : 0;
    const std::string hello = W("Olá^ meu nome é Fulano de Tal mas todo mundo me chama de Fulano.");
    Lines lines;
    lines.push_back("//=== Personagem: " + nick + " ===============");
    lines.push_back("  setmode= 1");
    if (Pg2->isChecked()) {
        // The picture's width: the measuring picture keeps its last one when this one does not load.
        try {
            Form1->LoadImage(img, GrpTmp);
        } catch (const VError&) {
        }
        const int g = GrpTmp->bitmap().width();
        lines.push_back("  display " + img + ",tel,0,0");
        lines.push_back("  reg= 1," + hello);
        // The text area starts 10 pixels right of the picture and takes the remaining width: with
        // w 640 and g 200 it starts at 210 and is 430 wide.
        lines.push_back("  display #1,tel," + vstr::intToStr(g + 10) + ",0," + vstr::intToStr(w - g - 10) + "," +
                        vstr::intToStr(h));
    } else if (Pg3->isChecked()) {
        // The quoted text opens here and closes with the quote two lines below, so these three
        // lines must stay together and in order.
        lines.push_back("  '#fig," + img + ",,,,,,left ");
        lines.push_back(W("  Olá, meu nome é ") + name + " ");
        lines.push_back("  mas todo mundo me chama de " + nick + "." + "'");
        lines.push_back("  memo= $,0,0," + vstr::intToStr(w) + "," + vstr::intToStr(h) + "," +
                        vstr::intToStr(Form1->FontSize + 6) + ",808080,E0E0E0,4");
    } else {
        lines.push_back("  display " + img + ",tel,0,0");
        lines.push_back("  msg= " + hello);
    }
    lines.push_back("  fim");
    lines.push_back("");
    putScript(nick + ".scp", lines);
    vlines::save(path, lines);
    ScriptModified = false;
    raise();
    Menu2->Short1Click();
}
