// The script editor's keys (F1, F4, F6, F8, F9, F12), its caret line, the
// Ctrl+click that frames a screen instruction on the player window, and the
// status window's button.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/frame_editor.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form5.h"
#include "tools/form8.h"

namespace {

constexpr int kF6 = vkeys::F1 + 5, kF8 = vkeys::F1 + 7, kF9 = vkeys::F1 + 8;

// Keys and presses of the editor, after the window's own key preview.
class EditorEvents : public QObject {
public:
    explicit EditorEvents(TForm2* form) : QObject(form), f_(form) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        // Only keys and presses are looked at: the window may be half destroyed
        // when its children send their last events.
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::MouseButtonPress) return false;
        if (watched == f_->Fonte && e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            bool swallow = false;
            vapp::guarded([&] { swallow = f_->FonteKeyDown(vkeys::fromQt(ke->key(), ke->modifiers())); });
            return swallow;
        }
        if (watched == f_->Fonte && e->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(e);
            V_GUARD(f_->FonteKeyUp(vkeys::fromQt(ke->key(), ke->modifiers())));
            return false;
        }
        if (watched == f_->Fonte->viewport() && e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            // The press puts the caret on the line under the mouse.
            const int line = f_->Fonte->cursorForPosition(me->position().toPoint()).blockNumber();
            const bool ctrl = me->modifiers().testFlag(Qt::ControlModifier);
            vapp::guarded([&] { f_->FonteMouseDown(line, ctrl); });
        }
        return false;
    }

private:
    TForm2* f_;
};

constexpr const char* kScreenWords[] = {"lnktel=", "lnkfnc=", "lnkpan=", "shape=", "print", "display"};

bool isScreenWord(const std::string& w) {
    for (const char* s : kScreenWords)
        if (w == s) return true;
    return false;
}

std::string joined(const std::array<std::string, 9>& p, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) {
        if (k) out += ',';
        out += p[static_cast<size_t>(k)];
    }
    return out;
}

}  // namespace

void TForm2::installEditorKeys() {
    auto* events = new EditorEvents(this);
    Fonte->installEventFilter(events);
    Fonte->viewport()->installEventFilter(events);
    ShpPen->installEventFilter(this);
    ShpPen->setCursor(Qt::PointingHandCursor);
    Fm2z->onClick = [this] { V_GUARD(Fm2zClick()); };
    {
        // The status window's button: a small window with its title bar.
        Bitmap b(24, 24);
        b.fill(0xC6C6C6);
        Canvas& c = b.canvas();
        c.BrushColor = vcolour::rgb(255, 255, 255);
        c.fillRect(4, 4, 20, 20);
        c.BrushColor = vcolour::rgb(0, 0, 128);
        c.fillRect(4, 4, 20, 8);
        c.PenColor = vcolour::rgb(68, 74, 81);
        c.BrushClear = true;
        c.rectangle(4, 4, 20, 20);
        Fm2z->bitmap() = b;
        Fm2z->setToolTip(vtext::toQ("Status"));
    }
}

int TForm2::EditorCaretLine() const { return Fonte->textCursor().blockNumber(); }

void TForm2::ReplaceEditorLine(int line, const std::string& text) {
    const QTextBlock block = Fonte->document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    QTextCursor c(Fonte->document());
    c.setPosition(block.position());
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    c.insertText(vtext::toQ(text));
}

// --- Keys ----------------------------------------------------------------------------

bool TForm2::FonteKeyDown(int key) {
    // Every key counts as a change, the function and cursor keys too.
    ScriptModified = true;
    switch (key) {
    case vkeys::F1:
        SpeedButton1Click();
        return true;
    case vkeys::F4:
        ToggleMapPage();
        return true;
    case kF6:
        if (Form8) Form::bringToFront(Form8);
        return true;
    case kF8:
        LoadRunningScript();
        return true;
    case kF9:
        PasteAtCaretLine();
        return true;
    case vkeys::F12:
        SingleStep();
        return true;
    default:
        return false;
    }
}

void TForm2::FonteKeyUp(int key) {
    // Letting go of Ctrl after a Ctrl+click keeps the frame up for the drag.
    const bool modifier = key == vkeys::Ctrl || key == vkeys::Shift || key == vkeys::Alt;
    if (Form1 && !modifier) Form1->HideAreaFrames();
    CaretLine = EditorCaretLine();
    Lb1->setText(QString::number(CaretLine));
}

void TForm2::FonteMouseDown(int line, bool ctrl) {
    TForm1& f = *Form1;
    f.HideAreaFrames();
    f.EditInstr.clear();
    CaretLine = line;
    const Lines lines = EditorLines(Fonte);
    if (line < 0 || line >= static_cast<int>(lines.size())) return;
    const std::string t = vstr::trim(lines[static_cast<size_t>(line)]);
    Lb1->setText(QString::number(line));
    if (t.empty()) return;
    if (!ctrl) {
        ShpPen->hide();
        return;
    }
    ShpPen->show();
    CtrlClickLine(t);
}

void TForm2::ShpPenClick() {
    TForm1& f = *Form1;
    int w = f.Shp1a->PenWidth + 1;
    if (w > 3) w = 1;
    for (FrameShape* s : {f.Shp0a, f.Shp1a, f.Shpfa}) {
        s->PenWidth = w;
        s->update();
    }
    ShpPen->setText(vtext::toQ("[" + vstr::intToStr(w) + "]"));
}

// --- F12 -----------------------------------------------------------------------------------

void TForm2::SingleStep() {
    TForm1& f = *Form1;
    const Lines lines = EditorLines(Fonte);
    const int count = static_cast<int>(lines.size());
    f.ScriptLines = lines;
    f.ScriptLine = EditorCaretLine();
    if (f.ScriptLine >= 0 && f.ScriptLine < count) {
        const std::string t = vstr::trim(lines[static_cast<size_t>(f.ScriptLine)]);
        ++f.ScriptLine;
        if (vstr::contains(t, "'")) {
            // A text block: passed over up to its closing line, nothing runs.
            while (f.ScriptLine < count) {
                const bool closes = vstr::contains(lines[static_cast<size_t>(f.ScriptLine)], "'");
                ++f.ScriptLine;
                if (closes) break;
            }
        } else if (!t.empty() && t[0] != '/' && t[0] != ':' && t[0] != '|') {
            Form3->Linha = t;
            f.ExecResult = Form3->Exec();
        }
    }

    // The line the step left the counter at is selected; past the end, the
    // caret goes after the last line.
    QTextCursor c(Fonte->document());
    const QTextBlock block = Fonte->document()->findBlockByNumber(f.ScriptLine);
    if (f.ScriptLine >= 0 && f.ScriptLine < count && block.isValid()) {
        c.setPosition(block.position());
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        c.movePosition(QTextCursor::End);
    }
    Fonte->setTextCursor(c);
    Fonte->ensureCursorVisible();
    CaretLine = EditorCaretLine();
    f.RefreshStatusWindow();
}

// --- F9 and F4 --------------------------------------------------------------------------------

void TForm2::PasteAtCaretLine() {
    const std::string text = vtext::fromQ(QGuiApplication::clipboard()->text());
    if (text.empty()) return;
    QString inserted;
    for (const std::string& line : vlines::split(text)) inserted += vtext::toQ(line) + QLatin1Char('\n');
    // Through a cursor, so that the editor's undo takes the paste back and
    // the other lines stay exactly as they are.
    QTextDocument* doc = Fonte->document();
    const int position = Fonte->textCursor().position();
    QTextCursor c(doc);
    const QTextBlock before = doc->findBlockByNumber(std::max(0, CaretLine));
    if (before.isValid()) {
        c.setPosition(before.position());
    } else {
        // Past the last line: the lines go after it.
        c.movePosition(QTextCursor::End);
        inserted.chop(1);
        inserted.prepend(QLatin1Char('\n'));
    }
    c.beginEditBlock();
    c.insertText(inserted);
    c.endEditBlock();
    QTextCursor caret = Fonte->textCursor();
    caret.setPosition(std::min(position, doc->characterCount() - 1));
    Fonte->setTextCursor(caret);
}

void TForm2::ToggleMapPage() {
    TForm1& f = *Form1;
    if (f.Abok1->activePage() != "Mapa") {
        f.show();
        f.Abok1->setActivePage("Mapa");
        f.Abok1->resize(f.Abok1->width(), vstr::toInt(f.Setting(SL::MapHeight)));
        f.Sbc1->horizontalScrollBar()->setValue(f.MapScrollX);
        f.Sbc1->verticalScrollBar()->setValue(f.MapScrollY);
        f.Sbc1->update();
        f.Voce->move(f.MarkerLeft, f.MarkerTop);
        const std::string line = "  posmap= " + vstr::intToStr(f.MarkerLeft) + "," + vstr::intToStr(f.MarkerTop) +
                                 "," + vstr::intToStr(f.Sbc1->horizontalScrollBar()->value()) + "," +
                                 vstr::intToStr(f.Sbc1->verticalScrollBar()->value());
        const int position = Fonte->textCursor().position();
        const QTextBlock block = Fonte->document()->findBlockByNumber(EditorCaretLine());
        QTextCursor c(Fonte->document());
        c.setPosition(block.position());
        c.insertText(vtext::toQ(line) + QLatin1Char('\n'));
        c.setPosition(std::min(position, Fonte->document()->characterCount() - 1));
        Fonte->setTextCursor(c);
    } else {
        f.Abok1->setActivePage(f.Modelo);
        lbMod->setText(vtext::toQ("modo: " + f.Modelo));
    }
}

// --- F8 ----------------------------------------------------------------------------------------

void TForm2::LoadRunningScript() {
    // Called at the end of every run while the status window's "F8" is
    // ticked: an error here is reported and the run's end goes on.
    vapp::guarded([this] { ParkAndLoad(Form1->Script + ".scp"); });
}

bool TForm2::ParkAndLoad(const std::string& fileName) {
    TForm1& f = *Form1;
    // A run without a script file (a typed command, a link, an adventure of
    // scrambled scripts only) has nothing to load.
    if (!vpath::isInside(f.AdvDir, fileName) || !vpath::fileExists(f.AdvDir + fileName)) return false;
    // What the second editor holds and has not saved is saved first, or kept
    // there and nothing moves.
    if (Form8 && !Form8->KeepUnsavedText()) return false;
    // Read only now: the second editor may just have saved this very file.
    const Lines lines = vlines::load(vpath::inside(f.AdvDir, fileName));
    if (Form8) Form8->btTrcClick();
    putScript(fileName, lines);
    ScriptModified = false;
    setSaveCaptionColour(clBlack);
    Fonte->repaint();
    Msg->clear();
    Lb1->clear();
    Fonte->setFocus();
    const QString want = vtext::toQ(fileName.substr(0, fileName.rfind('.')));
    for (int i = NoScps->count() - 1; i >= 0; --i)
        if (NoScps->item(i)->text() == want) {
            NoScps->setCurrentRow(i);
            break;
        }
    return true;
}

// --- Ctrl+click ------------------------------------------------------------------------------------

void TForm2::CtrlClickLine(const std::string& t) {
    TForm1& f = *Form1;
    TForm3& i = *Form3;
    std::string w = t[0] == '\'' ? std::string("'") : t.substr(0, t.find(' '));
    if (!CtrlClickHelp(w) && !isScreenWord(w)) {
        // An unknown word: the reference lists the words that contain it.
        if (Form5) Form5->FillContaining(w);
        return;
    }
    if (!isScreenWord(w)) return;

    const Lines lines = EditorLines(Fonte);
    if (CaretLine < 0 || CaretLine >= static_cast<int>(lines.size())) return;
    const std::string& line = lines[static_cast<size_t>(CaretLine)];
    const size_t at = line.find(w);
    const size_t prefixEnd = std::min(line.size(), at + w.size() + 1);
    const std::string rest = line.substr(prefixEnd);
    w = vstr::trim(line.substr(0, prefixEnd));

    // The parameters twice: as written, for the line, and with their register
    // references resolved, for the area. They split at commas, as the framed
    // word's own parameters do, whatever the interpreter ran last.
    std::array<std::string, 9> raw, value;
    {
        std::string r = rest;
        for (size_t k = 0; k < 9 && !r.empty(); ++k) {
            const size_t comma = r.find(',');
            raw[k] = r.substr(0, comma);
            r = comma == std::string::npos ? std::string() : r.substr(comma + 1);
        }
        i.Cmd = w;
        i.Linha = rest;
        for (int k = 1; k <= 9; ++k) i.Prm(k).clear();
        for (int k = 1; k <= 9 && !i.Linha.empty(); ++k) i.Prm(k) = i.NextParam();
        for (size_t k = 0; k < 9; ++k) value[k] = i.Prm(static_cast<int>(k) + 1);
    }
    // An empty parameter takes its default on both sides.
    auto byDefault = [&](size_t k, const std::string& d) {
        if (value[k].empty()) value[k] = d;
        if (raw[k].empty()) raw[k] = d;
    };
    auto number = [&](size_t k) { return vstr::toInt(value[k]); };
    auto pageMode = [&] {
        const std::string page = f.Abok1->activePage();
        return page.size() == 1 && page[0] >= '0' && page[0] <= '3' ? page[0] - '0' : -1;
    };

    int mode = -1;
    int area[4] = {0, 0, 0, 0};
    const auto readArea = [&](size_t first) {
        for (size_t k = 0; k < 4; ++k) area[k] = number(first + k);
    };
    if (w == "print") {
        byDefault(0, "[sem texto]");
        byDefault(1, "0");
        byDefault(2, "0");
        byDefault(3, "300");
        byDefault(4, "150");
        byDefault(5, f.TextColor);
        byDefault(6, "biu");
        byDefault(7, f.BgColor);
        byDefault(8, vstr::intToStr(f.FontSize));
        ReplaceEditorLine(CaretLine, "  print " + joined(raw, 9));
        readArea(1);
        f.EditFlag = "1";
        mode = 1;
    } else if (w == "shape=") {
        byDefault(0, "defobj.gif");
        byDefault(1, "0");
        byDefault(2, "0");
        const int x = number(1), y = number(2);
        if (value[3].empty() || value[4].empty()) {
            int mw = 0, mh = 0;
            const std::string& p1 = value[0];
            if (vstr::contains(p1, ".png") || vstr::contains(p1, ".gif") || vstr::contains(p1, ".jpg")) {
                Bitmap pic;
                f.LoadImageToBitmap(p1, pic);
                mw = pic.width();
                mh = pic.height();
            } else {
                Canvas& c = f.Tela->bitmap().canvas();
                c.Font = makeFont(f.FontName, f.FontSize, vcolour::fromTextDef(f.TextColor, clBlack));
                c.BrushClear = false;
                c.BrushColor = vcolour::fromTextDef(f.BgColor, clWhite);
                c.textOut(x, y, p1);
                f.Tela->update();
                mw = c.textWidth(p1);
                mh = c.textHeight(p1);
            }
            if (value[3].empty()) value[3] = raw[3] = vstr::intToStr(mw);
            if (value[4].empty()) value[4] = raw[4] = vstr::intToStr(mh);
        }
        ReplaceEditorLine(CaretLine, "  shape= " + joined(raw, 6));
        readArea(1);
        f.EditFlag = "1";
        mode = 1;
    } else if (w == "display") {
        byDefault(6, vstr::intToStr(f.FontSize));
        byDefault(7, f.TextColor);
        std::string style = f.FontBold ? "B" : "b";
        style += f.FontItalic ? "I" : "i";
        style += f.FontUnderline ? "U" : "u";
        byDefault(8, style);
        readArea(2);
        const std::string& where = value[1];
        mode = where == "tel" ? pageMode() : where == "fnc" ? 2 : where == "pan" ? 0 : -1;
    } else {
        readArea(2);
        f.EditFlag = raw[6];
        mode = w == "lnktel=" ? pageMode() : w == "lnkfnc=" ? 2 : 0;
    }

    AreaParams = raw;
    for (size_t k = 0; k < 9; ++k) i.Prm(static_cast<int>(k) + 1) = value[k];
    AreaLeft = area[0];
    AreaTop = area[1];
    AreaWidth = area[2];
    AreaHeight = area[3];
    f.EditInstr = w;
    ShowAreaFrame(AreaLeft, AreaTop, AreaWidth, AreaHeight, mode);
    if (w == "print" || w == "shape=") f.activateWindow();
}

bool TForm2::CtrlClickHelp(const std::string& w) {
    // The word names its help file as written; one that would leave the help
    // folder has none.
    const std::string dir = TForm5::HelpDir();
    const std::string file = w + ".ins";
    if (!Form5 || !vpath::isInside(dir, file) || !vpath::fileExists(dir + file)) return false;
    Form5->FillInstructionList("todas");
    const int at = Form5->IndexOf(w);
    if (at >= 0) {
        Form5->ShowInstructionHelp(at);
        Form5->Instrucs->setCurrentRow(at);
        if (!isScreenWord(w)) Form::bringToFront(Form5);
    }
    return true;
}

void TForm2::ShowAreaFrame(int left, int top, int width, int height, int mode) {
    TForm1& f = *Form1;
    FrameShape* frame = nullptr;
    FrameShape* handle = nullptr;
    switch (mode) {
    case 0:
        frame = f.Shp0a;
        handle = f.Shp0b;
        break;
    case 1:
        f.Abok1->setActivePage("1");
        frame = f.Shp1a;
        handle = f.Shp1b;
        break;
    case 2:
        frame = f.Shpfa;
        handle = f.Shpfb;
        break;
    case 3:
        f.Abok1->setActivePage("3");
        frame = f.Shp3a;
        handle = f.Shp3b;
        break;
    default:
        return;
    }
    // Sizes far off any surface are kept within what a widget can hold.
    auto kept = [](int v) { return std::clamp(v, -100000, 100000); };
    frame->setGeometry(kept(left), kept(top), std::clamp(width, 0, 100000), std::clamp(height, 0, 100000));
    handle->move(frame->x() + frame->width() - vframe::kHandle, frame->y() + frame->height() - vframe::kHandle);
    frame->show();
    handle->show();
    frame->raise();
    handle->raise();
    if (mode == 1 && f.EditInstr == "print") {
        f.ShTxt->setColour(vcolour::fromTextDef(Form3->Prm6, clBlack));
        f.ShFnd->setColour(vcolour::fromTextDef(Form3->Prm8, clWhite));
        f.ShTxt->move(frame->x() + frame->width(), frame->y());
        f.ShFnd->move(frame->x() + frame->width() + 10, frame->y() + 10);
        f.ShTxt->show();
        f.ShFnd->show();
        f.ShTxt->raise();
        f.ShFnd->raise();
    }
    lbMod->setText(vtext::toQ("modo: " + f.Modelo));
}

// --- Status window ----------------------------------------------------------------------------------

void TForm2::Fm2zClick() {
    if (!Form2z) return;
    if (Form2z->isVisible()) {
        Form2z->hide();
        return;
    }
    TForm1& f = *Form1;
    // The pair stays on the screen, where the status window's own lock and
    // close pictures can be reached.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const int left = ToolsLeftOnScreen(x(), width() + Form2z->width(), s->availableGeometry());
        if (left != x()) move(left, y());
    }
    Form2z->move(x() + width(), y());
    Form2z->show();
    Form2z->raise();
    const int pw = f.Tela->width() / 3, ph = f.Tela->height() / 3;
    static const Bitmap none;
    const Bitmap* sources[3] = {f.ScreenBmp.get(), Form3 ? &Form3->FxBitmap : &none, &f.Hud->bitmap()};
    Picture* previews[3] = {Form2z->Bfx1, Form2z->Bfx2, Form2z->Bfx3};
    for (int p = 0; p < 3; ++p) {
        previews[p]->resize(pw, ph);
        Bitmap& b = previews[p]->bitmap();
        b.setSize(pw, ph);
        // Unscaled, from the top-left corner.
        if (sources[p] && !sources[p]->empty()) b.canvas().copyRect(0, 0, pw, ph, *sources[p], 0, 0, pw, ph);
        previews[p]->update();
    }
}
