/*
 * Shows a label's text through a view that two scroll bars move. A change of text, size, font or
 * bar choice recomputes the bars' ranges from the measured text; a bar's new value asks for a
 * repaint, which shifts the text box by the bar values. Measuring and painting share viewRect and
 * textFlags, so the ranges fit what is drawn.
 */
#include "platform/message_area.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

MessageArea::MessageArea(QWidget* parent) : QLabel(parent) {
    // Script text is shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* b : {hbar_, vbar_}) {
        b->setObjectName(b == hbar_ ? "MsgHorzBar" : "MsgVertBar");
        b->setRange(0, 0);
        // An explicit hide keeps the bar from appearing together with its parent; isHidden, which
        // the layout code reads, stays true until setScrollBars shows the bar.
        b->hide();
        QObject::connect(b, &QScrollBar::valueChanged, this, [this] { update(); });
    }
}

void MessageArea::setScrollBars(Bars bars) {
    bars_ = bars;
    hbar_->setVisible(bars == Bars::Horizontal || bars == Bars::Both);
    vbar_->setVisible(bars == Bars::Vertical || bars == Bars::Both);
    placeBars();
    updateRanges();
    update();
}

void MessageArea::setText(const QString& text) {
    const QString old = QLabel::text();
    // "abc" after "ab" counts as growth and scrolls to the end; "xab" after "ab" goes back to the
    // start; setting the same text again asks for neither.
    const bool grew = !old.isEmpty() && text.size() > old.size() && text.startsWith(old);
    QLabel::setText(text);
    // The ranges come before the values, since a scroll bar clamps a value to its current range
    // and maximum() would still be the old text's.
    updateRanges();
    if (grew) {
        vbar_->setValue(vbar_->maximum());
    } else if (text != old) {
        hbar_->setValue(0);
        vbar_->setValue(0);
    }
}

void MessageArea::clear() { setText(QString()); }

QRect MessageArea::viewRect() const {
    QRect r = contentsRect();
    const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // isHidden rather than isVisible: a bar counts here even while the label itself is not yet on
    // screen.
    if (!vbar_->isHidden()) r.setRight(r.right() - ext);
    if (!hbar_->isHidden()) r.setBottom(r.bottom() - ext);
    return r;
}

int MessageArea::textFlags() const {
    int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()));
    // With a horizontal bar the lines keep their length, so the bar has something to scroll.
    if (wordWrap() && hbar_->isHidden()) flags |= Qt::TextWordWrap;
    return flags;
}

QSize MessageArea::textSize(const QRect& view) const {
    const bool wrap = (textFlags() & Qt::TextWordWrap) != 0;
    const QRect room(0, 0, wrap ? std::max(1, view.width()) : 1 << 20, 1 << 20);
    return fontMetrics().boundingRect(room, textFlags() & ~Qt::AlignVertical_Mask & ~Qt::AlignHorizontal_Mask, text()).size();
}

void MessageArea::placeBars() {
    const QRect c = contentsRect();
    const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int hb = hbar_->isHidden() ? 0 : ext, vb = vbar_->isHidden() ? 0 : ext;
    // QRect's right() is left + width - 1, hence the + 1: contents 100 wide from 0 with a bar of
    // 16 put it at 99 + 1 - 16 = 84.
    vbar_->setGeometry(c.right() + 1 - vb, c.top(), vb, std::max(0, c.height() - hb));
    hbar_->setGeometry(c.left(), c.bottom() + 1 - hb, std::max(0, c.width() - vb), hb);
}

void MessageArea::updateRanges() {
    if (bars_ == Bars::None) return;
    const QRect view = viewRect();
    const QSize t = textSize(view);
    const int line = std::max(1, fontMetrics().lineSpacing());
    hbar_->setRange(0, std::max(0, t.width() - view.width()));
    hbar_->setPageStep(std::max(1, view.width()));
    hbar_->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    // The vertical bar counts whole lines, so the top line is never cut.
    const int hidden = std::max(0, t.height() - view.height());
    // Rounds up so the end can be reached: 35 hidden pixels at 16 a line give (35 + 15) / 16 = 3
    // steps.
    vbar_->setRange(0, (hidden + line - 1) / line);
    vbar_->setPageStep(std::max(1, view.height() / line));
    vbar_->setSingleStep(1);
    hbar_->setEnabled(hbar_->maximum() > 0);
    vbar_->setEnabled(vbar_->maximum() > 0);
}

void MessageArea::paintEvent(QPaintEvent* e) {
    if (bars_ == Bars::None) {
        QLabel::paintEvent(e);
        return;
    }
    const QRect view = viewRect();
    const QSize t = textSize(view);
    // The whole text's box, at least the view, moved by the bars.
    const int top = vbar_->value() * std::max(1, fontMetrics().lineSpacing());
    // Rounded-up steps can move the text further than its hidden part. With a view 100 high, a
    // text of 135 and top at 48, the box is max(148, 135) = 148 high and so ends exactly at the
    // view's bottom.
    const QRect box(view.left() - hbar_->value(), view.top() - top, std::max(view.width(), t.width()),
                    std::max(view.height() + top, t.height()));
    QPainter p(this);
    p.setClipRect(view);
    style()->drawItemText(&p, box, textFlags(), palette(), isEnabled(), text(), foregroundRole());
}

void MessageArea::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    placeBars();
    updateRanges();
}

void MessageArea::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        placeBars();
        updateRanges();
    }
}

void MessageArea::wheelEvent(QWheelEvent* e) {
    QScrollBar* b = !vbar_->isHidden() ? vbar_ : !hbar_->isHidden() ? hbar_ : nullptr;
    if (b && b->isEnabled()) QApplication::sendEvent(b, e);
    else QLabel::wheelEvent(e);
}
