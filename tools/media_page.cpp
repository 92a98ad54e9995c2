// The tools window's media page: the adventure folder's pictures previewed and
// its sounds played, files renamed or deleted, the music's volume and looping,
// and the chosen name put into the script being edited.
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <algorithm>
#include <filesystem>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace fs = std::filesystem;

namespace {

// Size of the preview's scroll area and the limit that FitPreview scales pictures down to.
constexpr int kBoxW = 540, kBoxH = 390;
const char* const kSoundMask = "*.wav;*.mp3;*.mp4;*.avi";

// Enter in an edit runs its action and is swallowed.
class EnterKey : public QObject {
public:
    // The parent owns the filter, which is why createMediaPage can create these with new and keep
    // no pointer.
    EnterKey(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Enter key and the one on the keypad as different keys. Other keys
        // pass on to the edit, so typing works as usual.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        onEnter_();
        return true;
    }

private:
    std::function<void()> onEnter_;
};

// A label that acts as a button.
class LabelClick : public QObject {
public:
    LabelClick(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The action runs on release, whichever mouse button it was, and the event still reaches
        // the label.
        if (event->type() == QEvent::MouseButtonRelease) onClick_();
        return false;
    }

private:
    std::function<void()> onClick_;
};

// The chosen file inside the adventure folder, or empty for a name that leads out of it.
std::string chosenPath(const std::string& name) {
    // Callers take an empty result as an order to do nothing, so an empty name, a missing main
    // form and a name outside the folder all end the same way.
    if (name.empty() || !Form1 || !vpath::isInside(Form1->AdvDir, name)) return {};
    return vpath::resolve(Form1->AdvDir + name);
}

}  // namespace

// Builds the list, the label with the chosen name and a notebook with one page for sounds and one
// for pictures. The notebook's active page later decides how MidiasClick treats a file. The list
// is not filled here; RefreshMediaList does that.
void TForm2::createMediaPage(QWidget* page) {
    MidiasList = new QListWidget(page);
    MidiasList->setObjectName("Midias");
    MidiasList->setGeometry(5, 5, 200, 380);
    // The same text is put into Filtrosom below, so the edit shows the filter in force from the
    // start.
    Midias.Mask = kSoundMask;

    vpage::label(page, nullptr, "Arquivo:", 215, 5);
    lbNoMid = new QLabel(page);
    lbNoMid->setObjectName("lbNoMid");
    lbNoMid->setFont(pixelFont("Arial", 13, true));
    lbNoMid->move(270, 5);
    Lb151 = new QLabel(page);
    Lb151->setObjectName("Lb151");
    Lb151->move(280, 5);
    Image28 = new Picture(page, "Image28");
    Image28->setGeometry(780, 5, 24, 16);
    {
        // Draws a dark blue arrow on grey: the shaft runs along y = 8 from x = 3 to 20, and the
        // head's two strokes meet at its right end.
        Bitmap b(24, 16);
        b.fill(vcolour::rgb(198, 198, 198));
        Canvas& c = b.canvas();
        c.PenColor = vcolour::rgb(0, 0, 128);
        c.moveTo(3, 8);
        c.lineTo(20, 8);
        c.moveTo(15, 3);
        c.lineTo(20, 8);
        c.lineTo(15, 13);
        Image28->bitmap() = b;
    }
    Image28->setToolTip(vtext::toQ(W("Transfere o nome do arquivo para a posição atual no script em edição.")));
    Image28->setCursor(Qt::PointingHandCursor);
    Image28->onClick = [this] { V_GUARD(Image28Click()); };

    Abook2 = new Notebook(page, "Abook2");
    Abook2->setGeometry(215, 28, kBoxW + 10, kBoxH + 10);
    QWidget* sounds = Abook2->addPage("Default");
    QWidget* images = Abook2->addPage("Imgens");

    vpage::label(sounds, nullptr, "filtro:", 5, 8);
    Filtrosom = new QLineEdit(vtext::toQ(kSoundMask), sounds);
    Filtrosom->setObjectName("Filtrosom");
    Filtrosom->setGeometry(110, 5, 200, 22);
    vpage::label(sounds, nullptr, "renomear para:", 5, 38);
    Renosom = new QLineEdit(sounds);
    Renosom->setObjectName("Renosom");
    Renosom->setGeometry(110, 35, 200, 22);
    vpage::label(sounds, nullptr, "deletar som:", 5, 68);
    btDelsom = vpage::button(sounds, "btDelsom", "delete", 110, 65, 80, 24);
    btDk1 = vpage::button(sounds, "btDk1", "Deck1 stop", 5, 100, 100, 24);
    Vol1 = vpage::label(sounds, nullptr, " - ", 120, 104);
    LbVol = vpage::label(sounds, nullptr, "000", 145, 104);
    Vol2 = vpage::label(sounds, nullptr, " + ", 180, 104);
    for (QLabel* l : {Vol1, Vol2}) l->setCursor(Qt::PointingHandCursor);
    G2 = new QProgressBar(sounds);
    G2->setObjectName("G2");
    G2->setGeometry(5, 132, 189, 8);
    G2->setTextVisible(false);
    G2->setRange(0, 1);  // empty until a music plays
    G2->setValue(0);
    vpage::label(sounds, nullptr, "Looping:", 5, 150);
    Lpx = vpage::label(sounds, nullptr, "não", 70, 150);
    Lpx->setCursor(Qt::PointingHandCursor);

    Sbx2 = new QScrollArea(images);
    Sbx2->setObjectName("Sbx2");
    Sbx2->setGeometry(0, 0, kBoxW, kBoxH);
    // Created without a parent because setWidget on the next line makes the scroll area its owner.
    ShowImg = new Picture(nullptr, "ShowImg");
    Sbx2->setWidget(ShowImg);
    ShowImg->onClick = [this] { V_GUARD(ShowImgClick()); };

    connect(MidiasList, &QListWidget::itemClicked, this, [this] { V_GUARD(MidiasClick()); });
    Filtrosom->installEventFilter(new EnterKey(this, [this] { V_GUARD(FiltrosomKeyPress()); }));
    Renosom->installEventFilter(new EnterKey(this, [this] { V_GUARD(RenosomKeyPress()); }));
    connect(btDelsom, &QPushButton::clicked, this, [this] { V_GUARD(btDelsomClick()); });
    connect(btDk1, &QPushButton::clicked, this, [this] { V_GUARD(btDk1Click()); });
    Vol1->installEventFilter(new LabelClick(this, [this] { V_GUARD(Vol1Click()); }));
    Vol2->installEventFilter(new LabelClick(this, [this] { V_GUARD(Vol2Click()); }));
    Lpx->installEventFilter(new LabelClick(this, [this] { V_GUARD(LpxClick()); }));
}

void TForm2::RefreshMediaList() {
    // The file list must be updated before it is copied, or the widget would show the folder as it
    // was. Clearing the widget also drops the choice, while lbNoMid keeps the name.
    Midias.update();
    MidiasList->clear();
    for (const std::string& n : Midias.Items) MidiasList->addItem(vtext::toQ(n));
}

// Shows a picture, plays music on the deck or plays another sound. The name goes into lbNoMid
// first, and renaming, deleting and inserting into the script work from that label, not from the
// list's current row.
void TForm2::MidiasClick() {
    Msg->clear();
    const QListWidgetItem* item = MidiasList->currentItem();
    if (!item) return;
    const std::string name = vtext::fromQ(item->text());
    lbNoMid->setText(vtext::toQ(name));
    lbNoMid->adjustSize();
    // Measured after adjustSize, so that the text in Lb151 starts 10 pixels after the name however
    // long it is.
    const int besideName = lbNoMid->x() + lbNoMid->width() + 10;
    if (Abook2->activePage() == "Imgens") {
        Bitmap loaded;
        try {
            // Loading goes into a local bitmap, so a failure cannot damage the picture on view.
            Form1->LoadImageFrom(Form1->AdvDir, name, loaded);
        } catch (const VError&) {
            return;  // the preview stays as it was
        }
        // Undoes the scaling of an earlier click on the preview: the new picture appears at its
        // own size and the scroll area handles what does not fit.
        ShowImg->Stretch = false;
        ShowImg->bitmap() = loaded;
        ShowImg->fitToBitmap();
        ShowImg->update();
        Lb151->move(besideName, Lb151->y());
        Lb151->setText(vtext::toQ("- " + vstr::intToStr(loaded.width()) + " x " + vstr::intToStr(loaded.height())));
        Lb151->adjustSize();
    } else if (vstr::contains(name, ".mp3")) {
        // Names with ".mp3" go to the deck, which the stop label, the volume and the progress bar
        // work on; other files go to PlaySound.
        const std::string path = chosenPath(name);
        if (path.empty() || !Form3) return;
        MusicDeck& deck = Form3->Deck1;
        deck.open(path);
        deck.play();
        // The volume kept in Menu2 is applied again for each file opened, so a level set earlier
        // also holds for the new music.
        Form3->SetDeckVolume(deck, Menu2->Volume);
        // Switched on when a music starts and off again in btDk1Click.
        Form3->Soner.setEnabled(true);
        G2->setRange(0, std::max(deck.lengthMs(), 1));  // a range of 0 would make the bar a busy sign
        G2->setValue(deck.positionMs());
        vapp::processMessages();
    } else {
        Lb151->move(besideName, Lb151->y());
        Lb151->clear();
        Form1->PlaySound(Form1->AdvDir + name);
    }
}

void TForm2::FiltrosomKeyPress() {
    // The mask takes effect only when the list is read again, hence the refresh. A mask that
    // matches nothing leaves the list empty.
    Midias.Mask = vtext::fromQ(Filtrosom->text());
    RefreshMediaList();
}

void TForm2::RenosomKeyPress() {
    // Both names pass through chosenPath, so neither the source nor the target can lie outside the
    // adventure folder.
    const std::string from = chosenPath(vtext::fromQ(lbNoMid->text()));
    const std::string to = chosenPath(vtext::fromQ(Renosom->text()));
    std::error_code ec;
    // A name in use is never replaced; a missing file or a refused name changes nothing.
    if (!from.empty() && !to.empty() && fs::is_regular_file(from, ec) && !fs::exists(to, ec))
        fs::rename(from, to, ec);
    RefreshMediaList();
}

void TForm2::btDelsomClick() {
    const std::string name = vtext::fromQ(lbNoMid->text());
    const std::string path = chosenPath(name);
    std::error_code ec;
    // Only a regular file gets as far as the question; a folder or a name no longer on disk ends
    // here without a message.
    if (path.empty() || !fs::is_regular_file(path, ec)) return;
    const std::string question = "Deletar o arquivo " + name + "?";
    // Confirm, when set, answers in place of the dialog, so the deletion can run without a window
    // waiting for the user.
    const bool yes = Confirm ? Confirm(question)
                             : QMessageBox::question(this, windowTitle(), vtext::toQ(question)) == QMessageBox::Yes;
    if (!yes) return;
    fs::remove(path, ec);
    RefreshMediaList();
}

void TForm2::btDk1Click() {
    if (!Form3) return;
    // The deck is stopped before Soner is switched off; MidiasClick switches it on again with the
    // next music.
    Form3->Deck1.stop();
    Form3->Soner.setEnabled(false);
}

namespace {

void applyVolume(int step) {
    // The range is 0 to 1000 and the clamp absorbs a step that would leave it: 950 + 100 gives
    // 1000, and 0 - 100 stays 0. The value is kept even when there is no deck window to apply it
    // to.
    Menu2->Volume = std::clamp(Menu2->Volume + step, 0, 1000);
    if (Form3) Form3->SetDeckVolume(Form3->Deck1, Menu2->Volume);
    Form2->repaint();
    vapp::processMessages();
    Form2->LbVol->setText(vtext::toQ(vstr::intToStr(Menu2->Volume)));
    Form2->LbVol->adjustSize();
}

}  // namespace

void TForm2::Vol1Click() { applyVolume(-100); }

void TForm2::Vol2Click() { applyVolume(100); }

void TForm2::LpxClick() {
    // The label's text is the switch's state: "sim" turns looping off, and any other text turns it
    // on. Changing these words in one place only would break the toggle.
    const bool on = Lpx->text() != QStringLiteral("sim");
    Lpx->setText(on ? QStringLiteral("sim") : vtext::toQ(W("não")));
    Lpx->adjustSize();
    if (Form3) Form3->MusicLoop = on;
}

void TForm2::Image28Click() {
    // The script page is brought forward so that the inserted name can be seen.
    Abook->setActivePage("Script");
    QTextCursor c = Fonte->textCursor();
    // Selected text is replaced by the name; with no selection it goes in at the cursor.
    c.insertText(lbNoMid->text());
    // textCursor gives a copy, so the moved cursor has to be handed back for the edit to continue
    // after the name.
    Fonte->setTextCursor(c);
}

// Scales a size down to the box with its proportions kept and never enlarges it. Width comes
// first, then the height that results: 1080 x 1000 becomes 540 x 500, which is still too high, and
// ends as 421 x 390. Divisions round down.
QSize TForm2::FitPreview(int w, int h) {
    if (w > kBoxW && w > 0) {
        // The product is formed in long long, as width times height of a huge picture could
        // overflow an int.
        h = static_cast<int>(static_cast<long long>(kBoxW) * h / w);
        w = kBoxW;
    }
    if (h > kBoxH && h > 0) {
        w = static_cast<int>(static_cast<long long>(kBoxH) * w / h);
        h = kBoxH;
    }
    return {w, h};
}

void TForm2::ShowImgClick() {
    ShowImg->Stretch = true;
    // Works from the control's present size, so a second click finds a picture that already fits
    // and changes nothing. Choosing a file in the list brings back full size.
    const QSize fitted = FitPreview(ShowImg->width(), ShowImg->height());
    ShowImg->resize(fitted);
    ShowImg->update();
}
