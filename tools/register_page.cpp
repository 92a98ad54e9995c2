// The tools window's register page: the adventure's registers by number or by
// name, refilled after every run, and a value written by hand.
#include <QKeyEvent>
#include <algorithm>

#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form19.h"

namespace {

constexpr TColor kMaroon = 0x000080;

// The number of a register as the list writes it: at least three digits.
std::string padded(int r) {
    // 7 gives "007", 42 gives "042" and 1000 stays "1000".
    std::string n = vstr::intToStr(r);
    if (r < 10) return "00" + n;
    if (r < 100) return "0" + n;
    return n;
}

// A number outside the list gives an empty string, so the name list may be shorter than the
// register list. The static string keeps the returned reference valid.
const std::string& lineOf(const Lines& l, int r) {
    static const std::string none;
    return r >= 0 && r < static_cast<int>(l.size()) ? l[static_cast<size_t>(r)] : none;
}

// Register 7 with name "gold" and value 12 reads "007 gold: 12"; without a name it reads "007:
// 12".
std::string indexLine(int r) {
    std::string line = padded(r);
    const std::string& name = lineOf(Form1->RegisterNames, r);
    if (!name.empty()) line += " " + name;
    return line + ": " + lineOf(Form1->Registers, r);
}

// The same register reads "gold[7]: 12" here, with the number not padded.
std::string nameLine(int r) {
    return lineOf(Form1->RegisterNames, r) + "[" + vstr::intToStr(r) + "]: " + lineOf(Form1->Registers, r);
}

void setButtonColour(QPushButton* b, TColor c) {
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, toQColor(c));
    b->setPalette(pal);
}

// Each line carries its register's number, so that a selection in either
// view, and from number 1000 on, writes the register its line names.
constexpr int kRegisterRole = Qt::UserRole + 1;

// The item has no parent here; the list widget owns it once addItem takes it.
QListWidgetItem* item(const std::string& text, int r) {
    auto* it = new QListWidgetItem(vtext::toQ(text));
    it->setData(kRegisterRole, r);
    return it;
}

// One filter serves both the list and the value field, told apart by the watched object. The form
// is its parent and so deletes it.
class RegisterKeys : public QObject {
public:
    explicit RegisterKeys(TForm2* f) : QObject(f), f_(f) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Only keys are looked at: the window may be half destroyed when its
        // children send their last events.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        // Key release, not press: a filter sees the press before the list has moved its current
        // row, so the old register would be shown.
        if (watched == f_->LstRegs && e->type() == QEvent::KeyRelease) V_GUARD(f_->LstRegsKeyUp());
        if (watched == f_->Memo2 && e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            bool swallow = false;
            vapp::guarded([&] {
                // Memo2KeyPress gets vkeys::Enter for either Enter key, 1 for a key that carries
                // text and -1 for one that does not, such as an arrow.
                const int key = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter ? vkeys::Enter : 0;
                swallow = f_->Memo2KeyPress(key ? key : (ke->text().isEmpty() ? -1 : 1));
            });
            return swallow;
        }
        return false;
    }

private:
    TForm2* f_;
};

}  // namespace

void TForm2::createRegisterPage(QWidget* page) {
    LstRegs = new QListWidget(page);
    LstRegs->setObjectName("LstRegs");
    LstRegs->setFont(pixelFont("Courier New", 15, true));
    LstRegs->setGeometry(5, 5, 470, 400);
    setListColumns(LstRegs, LstRegsColumns);

    rgCk1 = new QRadioButton(vtext::toQ(W("índice")), page);
    rgCk1->setObjectName("rgCk1");
    rgCk1->setGeometry(485, 10, 90, 20);
    rgCk1->setChecked(true);
    rgCk2 = new QRadioButton(QStringLiteral("nome"), page);
    rgCk2->setObjectName("rgCk2");
    rgCk2->setGeometry(580, 10, 90, 20);
    LB1x = new QLabel(QStringLiteral("..."), page);
    LB1x->setObjectName("LB1x");
    LB1x->setFont(pixelFont("Courier New", 15, true));
    LB1x->setGeometry(485, 40, 330, 20);
    Memo2 = new QLineEdit(page);
    Memo2->setObjectName("Memo2");
    Memo2->setFont(pixelFont("Courier New", 16));
    Memo2->setGeometry(485, 65, 330, 26);
    btApc = new QPushButton(QStringLiteral("aplicar"), page);
    btApc->setObjectName("btApc");
    btApc->setGeometry(485, 98, 90, 26);
    Label81 = new QLabel(QStringLiteral("[?]"), page);
    Label81->setObjectName("Label81");
    Label81->setToolTip(QStringLiteral("txt15"));
    Label81->setGeometry(790, 10, 25, 20);

    // Released on either button, the view is filled again.
    connect(rgCk1, &QRadioButton::released, this, [this] { V_GUARD(rgCk1MouseUp()); });
    connect(rgCk2, &QRadioButton::released, this, [this] { V_GUARD(rgCk1MouseUp()); });
    connect(LstRegs, &QListWidget::itemPressed, this, [this] { V_GUARD(LstRegsMouseDown()); });
    connect(Memo2, &QLineEdit::textChanged, this, [this] { V_GUARD(Memo2Change()); });
    connect(btApc, &QPushButton::clicked, this, [this] { V_GUARD(btApcClick()); });
    Label81->installEventFilter(this);
    auto* keys = new RegisterKeys(this);
    LstRegs->installEventFilter(keys);
    Memo2->installEventFilter(keys);
}

// Rebuilds the list in the view the radio buttons choose. The row position is kept, not the
// register: after a change of view the same row can name another register.
void TForm2::FillRegisterList() {
    Msg->clear();
    const int row = LstRegs->currentRow();
    LstRegs->clear();
    const int count = Form1->RegisterCount;
    // The highest register is not listed.
    if (!rgCk2->isChecked()) {
        for (int r = 0; r < count; ++r) LstRegs->addItem(item(indexLine(r), r));
    } else {
        struct Named {
            QString sortKey;
            std::string line;
            int r;
        };
        std::vector<Named> named;
        for (int r = 0; r < count; ++r)
            if (!lineOf(Form1->RegisterNames, r).empty()) {
                const std::string line = nameLine(r);
                // The key is the whole line in lower case, so registers sharing a name are ordered
                // by their number as text: "gold[10]" comes before "gold[2]".
                named.push_back({vtext::toQ(line).toLower(), line, r});
            }
        // A sorted list box: letter case aside, in name order.
        std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.sortKey < b.sortKey; });
        for (const Named& n : named) LstRegs->addItem(item(n.line, n.r));
    }
    // A list that became shorter may no longer have the old row; then nothing is selected.
    if (row >= 0 && row < LstRegs->count()) LstRegs->setCurrentRow(row);
}

// Returns -1 when nothing is selected. The number comes from the item's data, since the line's
// text begins with the name in one view.
int TForm2::SelectedRegister() const {
    const QListWidgetItem* it = LstRegs->currentItem();
    if (!it || LstRegs->currentRow() < 0) return -1;
    return it->data(kRegisterRole).toInt();
}

void TForm2::rgCk1MouseUp() { FillRegisterList(); }

// Focus stays in the list, so the arrow keys can go on to the next register. The label takes the
// line's first five characters, "007 g" for "007 gold: 12".
void TForm2::LstRegsKeyUp() {
    const int r = SelectedRegister();
    if (r < 0) return;
    LB1x->setText(LstRegs->currentItem()->text().left(5));
    Memo2->setText(vtext::toQ(lineOf(Form1->Registers, r)));
}

void TForm2::LstRegsMouseDown() {
    const int r = SelectedRegister();
    if (r < 0) return;
    LB1x->setText(LstRegs->currentItem()->text());
    Memo2->setText(vtext::toQ(lineOf(Form1->Registers, r)));
    // A mouse press moves on to the value field, ready for typing.
    Memo2->setFocus();
}

// Returns true when the key is used up here. A maroon caption on btApc means a typed value is not
// applied yet; btApcClick turns it black again.
bool TForm2::Memo2KeyPress(int key) {
    if (key != vkeys::Enter) {
        // A typed character; keys that type nothing leave the button alone.
        if (key > 0) {
            setButtonColour(btApc, kMaroon);
            Msg->clear();
        }
        return false;
    }
    btApcClick();
    return true;
}

// Runs for text set by code too, so choosing a register with another value also clears an old
// message.
void TForm2::Memo2Change() { Msg->clear(); }

void TForm2::btApcClick() {
    const int r = SelectedRegister();
    if (r < 0) return;
    Lines& regs = Form1->Registers;
    // A listed number can lie beyond the stored registers; it shows an empty value and nothing is
    // written for it.
    if (r >= static_cast<int>(regs.size())) return;
    regs[static_cast<size_t>(r)] = vtext::fromQ(Memo2->text());
    // The one line is rewritten in the current view's form, which keeps the selection and avoids
    // refilling the list.
    LstRegs->currentItem()->setText(vtext::toQ(rgCk2->isChecked() ? nameLine(r) : indexLine(r)));
    setButtonColour(btApc, clBlack);
    Msg->setText(vtext::toQ("O registrador foi alterado com sucesso!"));
}

void TForm2::Label77Click() {
    // The tool tip doubles as the topic name: "txt15" opens "help/vrn3/txt15.htm".
    HelpTopic = vtext::fromQ(Label81->toolTip());
    if (Form19) Form19->OpenServicePage("help/vrn3/" + HelpTopic + ".htm");
}
