/*
 * Paints two fixed-size images over a plain grey ground; later shapes cover earlier ones, so the
 * order of the drawing calls is part of the picture.
 */
#include "tools/launcher_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vlauncher {
namespace {

QImage blank(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
    img.fill(c);
    return img;
}

}  // namespace

QImage productPicture() {
    QImage img = blank(198, 93, QColor(198, 198, 198));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 198, 93);
    g.setColorAt(0, QColor(40, 60, 90));
    g.setColorAt(1, QColor(90, 120, 150));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 194, 89), 8, 8);
    // An open book under a lamp: the adventure waiting to be written.
    p.setBrush(QColor(240, 232, 210));
    QPainterPath left, right;
    left.moveTo(30, 70);
    left.quadTo(55, 58, 80, 70);
    left.lineTo(80, 40);
    left.quadTo(55, 28, 30, 40);
    left.closeSubpath();
    right.moveTo(80, 70);
    right.quadTo(105, 58, 130, 70);
    right.lineTo(130, 40);
    right.quadTo(105, 28, 80, 40);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setBrush(QColor(255, 210, 90));
    p.drawEllipse(QPointF(160, 30), 14, 14);
    p.setPen(QPen(QColor(255, 210, 90, 120), 2));
    // Eight rays, 45 degrees apart, run from 18 to 24 pixels out, clear of the lamp's radius of
    // 14. Save and restore keep each turn from adding to the one before.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(160, 30);
        p.rotate(i * 45.0);
        p.drawLine(18, 0, 24, 0);
        p.restore();
    }
    return img;
}

QImage decorationPicture() {
    QImage img = blank(198, 25, QColor(198, 198, 198));
    QPainter p(&img);
    p.setPen(QColor(166, 133, 19));
    // Dashes of 6 start every 12 pixels, from 4 to 196; the right edge cuts off the last.
    for (int x = 4; x < 198; x += 12) p.drawLine(x, 12, x + 6, 12);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 24, 197, 24);
    return img;
}

}  // namespace vlauncher
