// The player's message area: a label whose text can be given scroll bars.
// Without bars it paints exactly as a label; with bars its text is laid out
// once for the whole text and the visible part follows the bars.
#pragma once
#include <QLabel>
#include <QString>

class QScrollBar;

class MessageArea : public QLabel {
public:
    enum class Bars { None, Horizontal, Vertical, Both };

    explicit MessageArea(QWidget* parent = nullptr);

    void setScrollBars(Bars bars);
    Bars scrollBars() const { return bars_; }
    QScrollBar* horizontalScrollBar() const { return hbar_; }
    QScrollBar* verticalScrollBar() const { return vbar_; }

    // These hide the label's own: the bars' ranges follow the text. A text that
    // only grows keeps its newest lines in sight; another text starts at the top.
    void setText(const QString& text);
    void clear();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // The part of the area the text shows in: the contents less the bars.
    QRect viewRect() const;
    int textFlags() const;
    // The size of the whole text laid out for the view.
    QSize textSize(const QRect& view) const;
    void placeBars();
    void updateRanges();

    Bars bars_ = Bars::None;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
};
