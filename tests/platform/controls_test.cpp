// The picture control shows its bitmap wherever it is asked to paint, however
// the part to paint is cut up.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "platform/bitmap.h"
#include "platform/controls.h"

TEST(PictureControl, EachPartPaintedShowsTheBitmapsOwnPixels) {
    Picture w;
    w.resize(60, 40);
    Bitmap& b = w.bitmap();
    b.setSize(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) b.canvas().setPixel(x, y, vcolour::rgb(x * 4, y * 6, (x + y) * 2));

    const QRgb untouched = qRgb(1, 2, 3);
    const struct {
        const char* name;
        QRegion region;
    } cases[] = {
        {"whole", QRegion(0, 0, 60, 40)},
        {"one part", QRegion(5, 7, 20, 9)},
        {"several parts", QRegion(0, 0, 10, 10) + QRegion(30, 5, 25, 30) + QRegion(12, 33, 8, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage out(60, 40, QImage::Format_RGB32);
        out.fill(untouched);
        // The part's top left corner goes where it lies in the control.
        w.render(&out, c.region.boundingRect().topLeft(), c.region, {});
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const QRgb want = c.region.contains(QPoint(x, y)) ? b.image().pixel(x, y) : untouched;
                ASSERT_EQ(out.pixel(x, y), want) << x << "," << y;
            }
    }
}
