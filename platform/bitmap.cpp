#include "platform/bitmap.h"

#include <QBuffer>
#include <algorithm>
#include <QColor>
#include <QColorSpace>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <unordered_map>

#include "common/errors.h"
#include "common/lines.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/picture_cache.h"
#include "platform/picture_limits.h"

namespace {
constexpr int kDotsPerMeter = 3780;  // 96 dots per inch

QImage makeImage(int w, int h) {
    QImage img(std::max(0, w), std::max(0, h), QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter);
    img.setDotsPerMeterY(kDotsPerMeter);
    img.fill(Qt::white);
    return img;
}

// A picture with nothing but what makeImage gives it: one made afresh is the same.
bool isPlainSurface(const QImage& img) {
    return img.format() == QImage::Format_RGB32 && img.dotsPerMeterX() == kDotsPerMeter &&
           img.dotsPerMeterY() == kDotsPerMeter && img.devicePixelRatio() == 1.0 && img.offset().isNull() &&
           img.textKeys().isEmpty() && !img.colorSpace().isValid();
}

QFont toQFont(const FontSpec& f) {
    QFont q(vtext::toQ(f.Name));
    // Points at 96 dots per inch, as the original screens measured them.
    q.setPixelSize(vnum::fontPixels(f.Size));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.StrikeOut);
    return q;
}

// Text boxes measure and draw word by word; resolving a font and its metrics
// for every word costs far more than the drawing, so the last fonts are kept.
// Text boxes also measure and draw the same words over and over: the widths
// and shapes of short texts are kept with their font, up to a bound.
constexpr size_t kLongestKeptText = 64;

struct ResolvedFont {
    FontSpec face;
    QFont font;
    QFontMetrics metrics;
    int height, ascent;  // the metrics' own, asked for once
    std::unordered_map<std::string, int> widths;

    int width(const std::string& text) {
        constexpr size_t kWidthsKept = 4096;
        if (text.size() > kLongestKeptText) return metrics.horizontalAdvance(vtext::toQ(text));
        if (const auto it = widths.find(text); it != widths.end()) return it->second;
        if (widths.size() >= kWidthsKept) widths.clear();
        const int w = metrics.horizontalAdvance(vtext::toQ(text));
        widths.emplace(text, w);
        return w;
    }

    // The text shaped once as a single line, drawn as the painter draws a
    // text; shaping is most of the cost of drawing a short text.
    std::unordered_map<std::string, std::unique_ptr<QTextLayout>> layouts;

    // Null for a text too long to keep, or one with control characters (line
    // ends, tabs), which a layout may treat otherwise than the painter.
    const QTextLayout* layout(const std::string& text) {
        constexpr size_t kLayoutsKept = 512;
        if (text.size() > kLongestKeptText) return nullptr;
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return nullptr;
        if (const auto it = layouts.find(text); it != layouts.end()) return it->second.get();
        if (layouts.size() >= kLayoutsKept) layouts.clear();
        const QString s = vtext::toQ(text);
        auto l = std::make_unique<QTextLayout>(s, font);
        l->setCacheEnabled(true);
        l->beginLayout();
        QTextLine line = l->createLine();
        line.setNumColumns(static_cast<int>(s.size()));
        l->endLayout();
        return layouts.emplace(text, std::move(l)).first->second.get();
    }
};

bool sameFace(const FontSpec& a, const FontSpec& b) {
    return a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline &&
           a.StrikeOut == b.StrikeOut && a.Name == b.Name;
}

std::vector<std::unique_ptr<ResolvedFont>>& keptFonts() {
    static std::vector<std::unique_ptr<ResolvedFont>> kept;
    return kept;
}

ResolvedFont& resolved(const FontSpec& f) {
    constexpr size_t kKept = 8;
    std::vector<std::unique_ptr<ResolvedFont>>& kept = keptFonts();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (!sameFace(kept[i]->face, f)) continue;
        // Most recently used first.
        if (i != 0) std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                                kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return *kept.front();
    }
    if (kept.size() == kKept) kept.pop_back();
    QFont q = toQFont(f);
    const QFontMetrics m(q);
    kept.insert(kept.begin(), std::make_unique<ResolvedFont>(ResolvedFont{f, q, m, m.height(), m.ascent(), {}, {}}));
    return *kept.front();
}
}  // namespace

// A font installed or removed while the program runs changes what a name
// resolves to.
void forgetResolvedFonts() { keptFonts().clear(); }

FontSpec makeFont(const std::string& name, int size, TColor colour, bool bold, bool italic, bool underline) {
    FontSpec f;
    f.Name = name;
    f.Size = size;
    f.Color = colour;
    f.Bold = bold;
    f.Italic = italic;
    f.Underline = underline;
    return f;
}

void prepareSurface(Bitmap& b, int w, int h, TColor bg, const FontSpec& font) {
    b.setSize(w, h);
    b.pixelFormat = PixelFormat::pf24bit;
    b.canvas().BrushColor = bg;
    b.canvas().Font = font;
    b.fill(bg);
}

QColor toQColor(TColor c) { return QColor(vcolour::red(c), vcolour::green(c), vcolour::blue(c)); }

Bitmap::Bitmap() = default;
Bitmap::Bitmap(int w, int h) : img_(makeImage(w, h)) {}
Bitmap::Bitmap(const Bitmap& o)
    : pixelFormat(o.pixelFormat), Transparent(o.Transparent), TransparentColor(o.TransparentColor), img_(o.img_) {
    canvas_.PenColor = o.canvas_.PenColor;
    canvas_.PenWidth = o.canvas_.PenWidth;
    canvas_.BrushColor = o.canvas_.BrushColor;
    canvas_.BrushClear = o.canvas_.BrushClear;
    canvas_.Font = o.canvas_.Font;
}
Bitmap& Bitmap::operator=(const Bitmap& o) {
    if (this != &o) {
        canvas_.endRun();
        img_ = o.img_;
        pixelFormat = o.pixelFormat;
        Transparent = o.Transparent;
        TransparentColor = o.TransparentColor;
    }
    return *this;
}

void Bitmap::setSize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == width() && h == height() && !img_.isNull()) return;
    canvas_.endRun();
    QImage n = makeImage(w, h);
    if (!img_.isNull() && w > 0 && h > 0) {
        QPainter p(&n);
        p.drawImage(0, 0, img_);
    }
    img_ = n;
}

QImage asScreenImage(const QImage& img) {
    QImage out = img.convertToFormat(QImage::Format_RGB32);
    out.setDotsPerMeterX(kDotsPerMeter);
    out.setDotsPerMeterY(kDotsPerMeter);
    return out;
}

void Bitmap::setImage(const QImage& img) {
    canvas_.endRun();
    img_ = asScreenImage(img);
}

void Bitmap::clear() {
    canvas_.endRun();
    img_ = QImage();
}

void Bitmap::fill(TColor c) {
    if (img_.isNull()) return;
    canvas_.endRun();
    // A picture shared with a shown surface gets pixels of its own without
    // copying the ones about to be covered.
    if (!img_.isDetached() && isPlainSurface(img_)) img_ = makeImage(img_.width(), img_.height());
    img_.fill(toQRgb(c));
}

void Bitmap::loadFromFile(const std::string& name) {
    // Qt's reader takes at most the largest allowed picture at four bytes a
    // pixel; the header's size is checked first, before anything is decoded.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(static_cast<int>((vpicture::kMaxPixels * 4 + (1 << 20) - 1) >> 20));
        return true;
    }();
    (void)limited;
    auto decodeFrom = [&name](const std::string& path) {
        QImageReader reader(QString::fromStdString(path));
        const QSize size = reader.size();
        if (size.isValid() && !vpicture::sizeAllowed(size.width(), size.height()))
            throw EFOpenError(vpath::openErrorText(name));
        QImage img;
        // A format whose header gives no size is checked once read; the reader's
        // allocation limit has kept its memory in bounds.
        if (!reader.read(&img) || !vpicture::sizeAllowed(img.width(), img.height()))
            throw EFOpenError(vpath::openErrorText(name));
        return asScreenImage(img);
    };
    // A name that is exact (the usual case) is looked up once: its status
    // serves both the look-up and the kept picture.
    const std::string exact = vpath::exactPath(name);
    QImage img;
    if (exact.empty() || !vpicture::decodedIfFile(exact, [&] { return decodeFrom(exact); }, img)) {
        const std::string path = vpath::resolve(name);
        img = vpicture::decodedOnce(path, [&] { return decodeFrom(path); });
    }
    setImage(img);
}

void Bitmap::saveToFile(const std::string& name) const {
    // Encoded in memory and written over the old file only once complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img_.save(&buffer, "BMP")) throw EFOpenError("Cannot create file \"" + name + "\"");
    vlines::writeAll(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

TColor Canvas::pixel(int x, int y) const {
    const QImage& img = bmp_.image();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return -1;
    return fromQRgb(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
}

void Canvas::setPixel(int x, int y, TColor c) {
    QImage& img = bmp_.image();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    reinterpret_cast<QRgb*>(img.scanLine(y))[x] = toQRgb(c);
}

void Canvas::setupPainter(QPainter& p) const {
    QPen pen(toQColor(PenColor));
    pen.setWidth(PenWidth);
    p.setPen(pen);
    if (BrushClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(toQColor(BrushColor));
}

namespace {
// Places and sizes from scripts are clamped this far off a surface before any
// arithmetic on them: nothing out there is visible, and no sum overflows.
constexpr int kReach = 1 << 24;
int reach(int v) { return std::clamp(v, -kReach, kReach); }
}  // namespace

void Canvas::fillRect(int x1, int y1, int x2, int y2) {
    endRun();  // a painter of its own, never beside the shared one
    if (bmp_.empty() || BrushClear) return;
    x1 = reach(x1), y1 = reach(y1), x2 = reach(x2), y2 = reach(y2);
    QPainter p(&bmp_.image());
    p.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), toQColor(BrushColor));
}

void Canvas::lineTo(int x, int y) {
    if (!bmp_.empty()) {
        std::optional<QPainter> own;
        QPainter& p = run_ ? *run_ : own.emplace(&bmp_.image());
        setupPainter(p);
        p.drawLine(PenX, PenY, x, y);
    }
    PenX = x;
    PenY = y;
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    endRun();  // a painter of its own, never beside the shared one
    if (bmp_.empty()) return;
    x1 = reach(x1), y1 = reach(y1), x2 = reach(x2), y2 = reach(y2);
    QPainter p(&bmp_.image());
    setupPainter(p);
    p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void Canvas::ellipse(int x1, int y1, int x2, int y2) {
    endRun();  // a painter of its own, never beside the shared one
    if (bmp_.empty()) return;
    x1 = reach(x1), y1 = reach(y1), x2 = reach(x2), y2 = reach(y2);
    QPainter p(&bmp_.image());
    p.setRenderHint(QPainter::Antialiasing, false);
    setupPainter(p);
    p.drawEllipse(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void Canvas::textOut(int x, int y, const std::string& text) {
    // Text placed far off the surface is not drawn; the pen still moves,
    // stopping at the limits of int.
    if (bmp_.empty() || x < -kReach || x > kReach || y < -kReach || y > kReach) {
        PenX = vnum::add(x, textWidth(text));
        PenY = y;
        return;
    }
    std::optional<QPainter> own;
    QPainter& p = run_ ? *run_ : own.emplace(&bmp_.image());
    ResolvedFont& rf = resolved(Font);
    p.setFont(rf.font);
    QRect r(x, y, rf.width(text), rf.height);
    if (!BrushClear) p.fillRect(r, toQColor(BrushColor));
    p.setPen(toQColor(Font.Color));
    // The line's own ascent is taken off so that the baseline falls where the
    // painter puts a text written at (x, y + ascent): the same pixels.
    if (const QTextLayout* shaped = rf.layout(text)) {
        if (shaped->lineCount() > 0) shaped->draw(&p, QPointF(x, y + rf.ascent - shaped->lineAt(0).ascent()));
    } else {
        p.drawText(x, y + rf.ascent, vtext::toQ(text));
    }
    PenX = x + r.width();
    PenY = y;
}

Canvas::TextRun::TextRun(Canvas& c) : c_(c) {
    if (c.run_ || c.bmp_.empty()) return;
    painter_ = std::make_unique<QPainter>(&c.bmp_.image());
    c.run_ = painter_.get();
}

Canvas::TextRun::~TextRun() {
    if (painter_ && c_.run_ == painter_.get()) c_.run_ = nullptr;
}

void Canvas::endRun() {
    if (run_) run_->end();
    run_ = nullptr;
}

int Canvas::textWidth(const std::string& text) const {
    return resolved(Font).width(text);
}

int Canvas::textHeight(const std::string&) const { return resolved(Font).height; }

void Canvas::copyRect(int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh) {
    endRun();  // a painter of its own, never beside the shared one
    if (bmp_.empty() || src.empty()) return;
    QPainter p(&bmp_.image());
    p.drawImage(QRect(reach(dx), reach(dy), reach(dw), reach(dh)), src.image(),
                QRect(reach(sx), reach(sy), reach(sw), reach(sh)));
}

void Canvas::draw(int x, int y, const Bitmap& src) {
    endRun();  // a painter of its own, never beside the shared one
    if (bmp_.empty() || src.empty()) return;
    QImage& dst = bmp_.image();
    // Wholly off the surface: nothing to draw (and no sum below can overflow).
    if (x >= dst.width() || y >= dst.height() || x <= -src.width() || y <= -src.height()) return;
    if (!src.Transparent) {
        QPainter p(&dst);
        p.drawImage(x, y, src.image());
        return;
    }
    // Scanline copy that skips the transparent colour.
    const QRgb key = toQRgb(src.TransparentColor) & 0xFFFFFF;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.width(), x + src.width()), y1 = std::min(dst.height(), y + src.height());
    for (int yy = y0; yy < y1; ++yy) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.image().constScanLine(yy - y));
        QRgb* d = reinterpret_cast<QRgb*>(dst.scanLine(yy));
        for (int xx = x0; xx < x1; ++xx) {
            QRgb v = s[xx - x];
            if ((v & 0xFFFFFF) != key) d[xx] = v;
        }
    }
}
