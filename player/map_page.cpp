// The map page: the map picture in a scroll box with the player marker and a
// frame over a part of the map; dragging pans the map, a click on the marker
// goes back to the game, and while the author edits the adventure, dragging
// the marker or the frame writes its instruction line into the script editor.
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QMouseEvent>

#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/links.h"
#include "tools/form2.h"

namespace {

// A rectangle with a diagonal-cross brush.
class MapFrame : public QWidget {
public:
    explicit MapFrame(QWidget* parent) : QWidget(parent) { setObjectName("Shape1"); }
    std::function<void(int, int)> onDown, onMove;
    std::function<void()> onUp;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
        // An outline one pixel wide is drawn one pixel beyond the rectangle's width and height, so
        // one is taken off to keep the right and bottom edges inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (onDown) onDown(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (onMove) onMove(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onUp) onUp();
    }
};

// Scroll offsets link two coordinate systems: a place on the map is a place in the visible area
// plus these values.
int hPos(const TForm1& f) { return f.Sbc1->horizontalScrollBar()->value(); }
int vPos(const TForm1& f) { return f.Sbc1->verticalScrollBar()->value(); }

// The marker was moved since it was pressed: its release is no click.
bool g_markerMoved = false;

// The author works on the adventure: one is open and the script editor shows.
bool editing(const TForm1& f) { return !f.AdvName.empty() && Form2 && Form2->isVisible(); }

}  // namespace

void TForm1::createMapPage() {
    // The scroll box fills its page.
    if (QWidget* page = Sbc1->parentWidget(); page && !page->layout()) {
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(Sbc1);
    }
    // Marker and frame are children of the viewport, so their positions count from the visible
    // area's corner, not from the map's.
    QWidget* area = Sbc1->viewport();
    Voce = new Picture(area, "Voce");
    Voce->resize(16, 16);
    Voce->raise();
    auto* frame = new MapFrame(area);
    frame->hide();
    Shape1 = frame;
    // The marker and the frame lie on the map: a scroll carries them with it,
    // their places staying relative to the visible area.
    auto follow = [this](Qt::Orientation o) {
        QScrollBar* bar = o == Qt::Horizontal ? Sbc1->horizontalScrollBar() : Sbc1->verticalScrollBar();
        // Each bar's handler keeps its own last value, starting from the bar's present one. A
        // horizontal scroll from 40 to 55 gives d = -15 and shifts both widgets 15 pixels left.
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this, o, last = bar->value()](int value) mutable {
            const int d = last - value;
            last = value;
            for (QWidget* w : {static_cast<QWidget*>(Voce), Shape1})
                w->move(w->pos() + (o == Qt::Horizontal ? QPoint(d, 0) : QPoint(0, d)));
        });
    };
    follow(Qt::Horizontal);
    follow(Qt::Vertical);
    GrpTmp = new Picture(this, "GrpTmp");
    GrpTmp->hide();
    Sbc1->setFrameShape(QFrame::NoFrame);

    // Tracking delivers moves with no button held, which the Ctrl frame depends on.
    MapJog->setMouseTracking(true);
    MapJog->onMouseDown = [this](int x, int y, int button) {
        TShiftState shift = shiftOfButton(button);
        shift.Ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        V_GUARD(MapJogMouseDown(button, shift, x, y));
    };
    MapJog->onMouseMove = [this](int x, int y) {
        const bool ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier) || vkeys::isHeld(vkeys::Ctrl);
        V_GUARD(MapJogMouseMove(x, y, ctrl));
    };
    MapJog->onMouseUp = [this](int, int, int) { V_GUARD(MapJogMouseUp()); };

    Voce->onMouseDown = [this](int x, int y, int) { V_GUARD(VoceMouseDown(x, y)); };
    Voce->onMouseMove = [this](int x, int y) { V_GUARD(VoceMouseMove(x, y)); };
    Voce->onMouseUp = [this](int x, int y, int) {
        // Decided before VoceMouseUp and acted on after it, so DragOn is already false when
        // VoceClick starts its script. A release outside the marker is no click even if the marker
        // did not move.
        const bool click = !g_markerMoved && Voce->rect().contains(x, y);
        V_GUARD(VoceMouseUp());
        if (click) V_GUARD(VoceClick());
    };
    frame->onDown = [this](int x, int y) { V_GUARD(Shape1MouseDown(x, y)); };
    frame->onMove = [this](int x, int y) { V_GUARD(Shape1MouseMove(x, y)); };
    frame->onUp = [this] { V_GUARD(Shape1MouseUp()); };
}

void TForm1::ShowMapView() {
    const int height = vstr::toInt(Setting(SL::MapHeight));
    Abok1->resize(Abok1->width(), height);
    Sbc1->horizontalScrollBar()->setValue(MapScrollX);
    Sbc1->verticalScrollBar()->setValue(MapScrollY);
    Sbc1->viewport()->repaint();
    // The marker is placed after the scroll bars are set: their change handlers shift it, so
    // placed earlier at 100 it would end at 70 after a scroll from 0 to 30.
    Voce->move(MarkerLeft, MarkerTop);
    Voce->raise();
    vapp::processMessages();
}

// --- Map picture -----------------------------------------------------------------

void TForm1::MapJogMouseDown(int button, const TShiftState& shift, int x, int y) {
    RecordMouseShift(shift);
    MouseButton = button == 1 ? "btrg" : button == 2 ? "btmd" : "btlf";
    ClickX = x;
    ClickY = y;
    DragX = x;
    DragY = y;
    DragOn = true;
}

void TForm1::MapJogMouseMove(int x, int y, bool ctrl) {
    if (DragOn) {
        QScrollBar* h = Sbc1->horizontalScrollBar();
        QScrollBar* v = Sbc1->verticalScrollBar();
        // DragX and DragY keep the press point, because the map moves under the pointer. Pressed
        // at 100 and dragged to 110, the bar goes back by 10 and the pointer stands over map point
        // 100 again.
        h->setValue(h->value() - (x - DragX));
        v->setValue(v->value() - (y - DragY));
    }
    if (ctrl) {
        // The frame's stored place is in map coordinates: MapFrameX 300 with a scroll of 120 shows
        // it at 180. Negative sizes from Form3 become 0.
        Shape1->setGeometry(MapFrameX - hPos(*this), MapFrameY - vPos(*this), std::max(0, Form3->PicMapW),
                            std::max(0, Form3->PicMapH));
        Shape1->show();
        Shape1->raise();
    } else {
        Shape1->hide();
    }
}

void TForm1::MapJogMouseUp() {
    MouseCode = 0;
    MouseButton.clear();
    DragOn = false;
}

// --- Marker ------------------------------------------------------------------------

void TForm1::VoceClick() {
    Abok1->setActivePage(Modelo);
    RunScript(RetScp, -1);
    QApplication::restoreOverrideCursor();
    if (Tela) Tela->unsetCursor();
    unsetCursor();
}

void TForm1::VoceMouseDown(int x, int y) {
    DragX = x;
    DragY = y;
    DragOn = true;
    g_markerMoved = false;
}

void TForm1::VoceMouseMove(int x, int y) {
    if (!DragOn) return;
    // x and y are relative to the marker, which follows the pointer, so the difference is the step
    // still to make and the press point needs no update.
    const int dx = x - DragX, dy = y - DragY;
    if (dx == 0 && dy == 0) return;
    g_markerMoved = true;
    Voce->move(Voce->x() + dx, Voce->y() + dy);
    // The author places the marker by hand: only a line the script already
    // has is rewritten, and only while the adventure is being edited.
    if (!editing(*this)) return;
    // Place in the visible area first, then the two scroll offsets, e.g. "  posmap= 40,60,100,0"
    // for a marker at 40,60 with the map scrolled 100 to the right.
    const std::string text = "  posmap= " + vstr::intToStr(Voce->x()) + "," + vstr::intToStr(Voce->y()) + "," +
                             vstr::intToStr(hPos(*this)) + "," + vstr::intToStr(vPos(*this));
    // WriteEditorLine would insert a new line when none matches, so the search has to come first.
    if (vtext::fromQ(Form2->Fonte->toPlainText()).find("posmap=") == std::string::npos) return;
    WriteEditorLine("posmap=", text);
}

void TForm1::VoceMouseUp() { DragOn = false; }

// --- Frame -------------------------------------------------------------------------

void TForm1::Shape1MouseDown(int x, int y) {
    DragOn = true;
    DragX = x;
    DragY = y;
}

void TForm1::Shape1MouseMove(int x, int y) {
    if (!DragOn) return;
    const int dx = x - DragX, dy = y - DragY;
    if (dx == 0 && dy == 0) return;
    Shape1->move(Shape1->x() + dx, Shape1->y() + dy);
    if (!editing(*this)) return;
    // Unlike posmap, these are map coordinates with the scroll added in, and no earlier line is
    // required: the first step may insert one and the next steps rewrite it.
    WriteEditorLine("picmap=", "  picmap= " + vstr::intToStr(Shape1->x() + hPos(*this)) + "," +
                                   vstr::intToStr(Shape1->y() + vPos(*this)));
}

void TForm1::Shape1MouseUp() {
    DragOn = false;
    // Reverses the subtraction in MapJogMouseMove, so that the frame reappears at the same map
    // point after a scroll.
    MapFrameX = Shape1->x() + hPos(*this);
    MapFrameY = Shape1->y() + vPos(*this);
    Form3->PicMapW = Shape1->width();
    Form3->PicMapH = Shape1->height();
    Shape1->hide();
    const std::string& dest = Form3->PicMapDest;
    // Another destination word gives no target: the frame's new place and size are kept, but
    // nothing is copied.
    Bitmap* target = dest == "tel"   ? ScreenBmp.get()
                     : dest == "fnc" ? &TelCmd->bitmap()
                     : dest == "pan" ? &Imp->bitmap()
                                     : nullptr;
    if (!target) return;
    target->canvas().copyRect(Form3->PicMapX, Form3->PicMapY, Form3->PicMapW, Form3->PicMapH, MapJog->bitmap(),
                              MapFrameX, MapFrameY, Form3->PicMapW, Form3->PicMapH);
    if (dest == "fnc") TelCmd->update();
    if (dest == "pan") Imp->update();
}

// Rewrites the last line holding the word, or inserts the text at the caret's line when there is
// none.
void TForm1::WriteEditorLine(const std::string& word, const std::string& text) {
    if (!Form2 || !Form2->Fonte) return;
    QTextDocument* doc = Form2->Fonte->document();
    const QString needle = vtext::toQ(word);
    QTextBlock last;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text().contains(needle)) last = b;
    QTextCursor c(doc);
    if (last.isValid()) {
        c.setPosition(last.position());
        // The selection ends before the line break, so the neighbouring lines stay separate.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(vtext::toQ(text));
        return;
    }
    // Block numbers start at 0, so a negative caret line is taken as the first.
    const int line = std::max(0, Form2->CaretLine);
    if (doc->isEmpty()) {
        c.insertText(vtext::toQ(text));
        return;
    }
    QTextBlock at = doc->findBlockByNumber(line);
    if (!at.isValid()) {
        c.movePosition(QTextCursor::End);
        c.insertText("\n" + vtext::toQ(text));
        return;
    }
    // Inserting at the block's start pushes that line down instead of splitting it.
    c.setPosition(at.position());
    c.insertText(vtext::toQ(text) + "\n");
}
