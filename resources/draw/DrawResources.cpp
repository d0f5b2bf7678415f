// Draws the pictures that Rezmora shows: the divider schematic, the program icon in several
// sizes (PNG and SVG) and the small browser glyph. The output is committed, so this program is
// only run again when a picture has to change:
//
//   cmake -S resources/draw -B /tmp/build-resources -G Ninja
//   cmake --build /tmp/build-resources
//   /tmp/build-resources/draw-resources resources/
//
// Everything is drawn with QPainter on QImage under the offscreen platform, so no display is
// needed. The program checks its own output and exits non-zero if a picture breaks a rule the
// window relies on (the schematic's size and palette, fonts that lack the glyphs).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace {

[[noreturn]] void fail(const QString &message) {
    std::fprintf(stderr, "draw-resources: %s\n", qPrintable(message));
    std::exit(1);
}

void save(const QImage &image, const QString &path) {
    if (!image.save(path, "PNG")) fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("wrote %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
}

// ---------------------------------------------------------------------------------------------
// Schematic
//
// The schematic sits on the window's own background and is drawn pixel-exact with four colours
// only, so it merges with the window and stays sharp; no antialiasing anywhere.

const QColor kGround(236, 233, 216);  // the window background
const QColor kSilver(192, 192, 192);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

constexpr int kSchematicWidth = 250;
constexpr int kSchematicHeight = 194;

// Geometry of the drawing, in pixels.
constexpr int kChipTop = 12;
constexpr int kChipBottom = 181;
constexpr int kChipEdge = 93;      // first column of the chip's thick right edge
constexpr int kChipEdgeWidth = 3;  // columns 93..95
constexpr int kChipRight = kChipEdge + kChipEdgeWidth - 1;
constexpr int kOutY = 30;  // output line
constexpr int kBoxLeft = kChipRight;
constexpr int kBoxRight = 126;
constexpr int kBoxTop = kChipTop;
constexpr int kBoxBottom = 48;
constexpr int kColumnX = 170;  // R1 / R2 column
constexpr int kNodeY = 100;    // sense line and divider node
constexpr int kR1Top = 46;
constexpr int kR1Bottom = 84;
constexpr int kR2Top = 116;
constexpr int kR2Bottom = 154;
constexpr int kResistorHalfWidth = 6;
constexpr int kGroundY = 166;
constexpr int kTerminalX = 238;
constexpr int kTerminalRadius = 4;

class PixelCanvas {
public:
    explicit PixelCanvas(QImage &image) : image_(image) {}

    void set(int x, int y, const QColor &c) {
        if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height())
            image_.setPixelColor(x, y, c);
    }
    void hline(int x0, int x1, int y, const QColor &c) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) set(x, y, c);
    }
    void vline(int x, int y0, int y1, const QColor &c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) set(x, y, c);
    }
    void fill(int x0, int y0, int x1, int y1, const QColor &c) {
        for (int y = y0; y <= y1; ++y) hline(x0, x1, y, c);
    }
    void rect(int x0, int y0, int x1, int y1, const QColor &c) {
        hline(x0, x1, y0, c);
        hline(x0, x1, y1, c);
        vline(x0, y0, y1, c);
        vline(x1, y0, y1, c);
    }
    // Dashes are counted from each corner so that all four corners are drawn and the box
    // reads as closed.
    void dashedHline(int x0, int x1, int y, const QColor &c) {
        for (int x = x0; x <= x1; ++x)
            if ((x - x0) % 6 < 4 || x == x1) set(x, y, c);
    }
    void dashedVline(int x, int y0, int y1, const QColor &c) {
        for (int y = y0; y <= y1; ++y)
            if ((y - y0) % 6 < 4 || y == y1) set(x, y, c);
    }
    // A junction dot, 5 x 5 pixels with its corners cut, centred on a wire pixel.
    void dot(int cx, int cy) {
        fill(cx - 1, cy - 2, cx + 1, cy + 2, kBlack);
        fill(cx - 2, cy - 1, cx + 2, cy + 1, kBlack);
    }
    // Midpoint circle, so that the outline is symmetric and one pixel wide.
    void circle(int cx, int cy, int r, const QColor &outline, const QColor &inside) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y < r * r) set(cx + x, cy + y, inside);
        int x = r;
        int y = 0;
        int err = 1 - r;
        while (x >= y) {
            const int pts[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                   {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
            for (const auto &p : pts) set(cx + p[0], cy + p[1], outline);
            ++y;
            if (err < 0) {
                err += 2 * y + 1;
            } else {
                --x;
                err += 2 * (y - x) + 1;
            }
        }
    }

private:
    QImage &image_;
};

QFont pixelFont(const QString &family, int pixelSize, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Smoothed glyph edges would add shades of grey outside the four colours.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias |
                                               QFont::NoFontMerging));
    return font;
}

// Fails loudly instead of drawing empty boxes when a font is missing from the machine.
void requireGlyphs(const QFont &font, const QString &text) {
    const QFontInfo info(font);
    if (info.family() != font.family())
        fail(QStringLiteral("font \"%1\" is not installed (got \"%2\")")
                 .arg(font.family(), info.family()));
    const QFontMetrics metrics(font);
    for (const uint ch : text.toUcs4())
        if (!metrics.inFontUcs4(ch))
            fail(QStringLiteral("font \"%1\" lacks U+%2")
                     .arg(font.family())
                     .arg(ch, 4, 16, QLatin1Char('0')));
}

void drawText(QPainter &p, const QFont &font, const QColor &color, int x, int baseline,
              const QString &text) {
    requireGlyphs(font, text);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPoint(x, baseline), text);
}

int textWidth(const QFont &font, const QString &text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

// Column of the chip's cut-off left edge at row y: a gentle wave, as drawings mark a part that
// continues beyond what is shown.
int breakLineX(int y) {
    return 6 + static_cast<int>(
                   std::lround(3.0 * std::sin(2.0 * std::numbers::pi * (y - kChipTop) / 42.0)));
}

void drawChip(PixelCanvas &c) {
    for (int y = kChipTop; y <= kChipBottom; ++y) c.hline(breakLineX(y), kChipEdge - 1, y, kSilver);
    c.fill(kChipEdge, kChipTop, kChipRight, kChipBottom, kBlack);
    c.hline(breakLineX(kChipTop), kChipRight, kChipTop, kBlack);
    c.hline(breakLineX(kChipBottom), kChipRight, kChipBottom, kBlack);
    // The wave is one pixel wide; where it steps sideways the gap is bridged so it stays
    // unbroken.
    for (int y = kChipTop; y <= kChipBottom; ++y) {
        const int x = breakLineX(y);
        c.set(x, y, kBlack);
        if (y > kChipTop) {
            const int prev = breakLineX(y - 1);
            if (std::abs(prev - x) > 1) c.hline(prev, x, y, kBlack);
        }
    }
}

QImage drawSchematic() {
    QImage image(kSchematicWidth, kSchematicHeight, QImage::Format_RGB32);
    image.fill(kGround);
    PixelCanvas c(image);

    drawChip(c);

    // Output: the dashed box stands for whatever drives the output (switch, inductor, pass
    // element); the output line leaves it and ends at the Vout terminal.
    c.dashedHline(kBoxLeft, kBoxRight, kBoxTop, kBlack);
    c.dashedHline(kBoxLeft, kBoxRight, kBoxBottom, kBlack);
    c.dashedVline(kBoxRight, kBoxTop, kBoxBottom, kBlack);
    c.hline(kBoxRight + 1, kTerminalX - kTerminalRadius - 1, kOutY, kBlack);
    c.circle(kTerminalX, kOutY, kTerminalRadius, kBlack, kGround);

    // Divider column: output dot, R1, node dot, R2, ground.
    c.vline(kColumnX, kOutY, kR1Top, kBlack);
    c.vline(kColumnX, kR1Bottom, kR2Top, kBlack);
    c.vline(kColumnX, kR2Bottom, kGroundY, kBlack);
    for (const auto &[top, bottom] : {std::pair{kR1Top, kR1Bottom}, std::pair{kR2Top, kR2Bottom}}) {
        c.fill(kColumnX - kResistorHalfWidth, top, kColumnX + kResistorHalfWidth, bottom, kWhite);
        c.rect(kColumnX - kResistorHalfWidth, top, kColumnX + kResistorHalfWidth, bottom, kBlack);
    }
    c.dot(kColumnX, kOutY);
    c.dot(kColumnX, kNodeY);
    for (int i = 0; i < 3; ++i) {
        const int half = 10 - 4 * i;
        c.hline(kColumnX - half, kColumnX + half, kGroundY + 4 * i, kBlack);
    }

    // Sense pin: a crossed square on the chip's edge, wired to the divider node.
    const int pinHalf = 4;
    const int pinX = kChipEdge + 1;
    c.hline(pinX + pinHalf, kColumnX, kNodeY, kBlack);
    c.fill(pinX - pinHalf, kNodeY - pinHalf, pinX + pinHalf, kNodeY + pinHalf, kWhite);
    c.rect(pinX - pinHalf, kNodeY - pinHalf, pinX + pinHalf, kNodeY + pinHalf, kBlack);
    for (int i = -pinHalf; i <= pinHalf; ++i) {
        c.set(pinX + i, kNodeY + i, kBlack);
        c.set(pinX + i, kNodeY - i, kBlack);
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);

    const QFont label = pixelFont(QStringLiteral("Liberation Sans"), 12, true, false);
    const QFont resistor = pixelFont(QStringLiteral("Liberation Serif"), 15, true, true);
    const QFont chip = pixelFont(QStringLiteral("Noto Sans CJK SC"), 18, true, true);

    const QString chipName = QStringLiteral("电源芯片");
    const int chipLeft = breakLineX(kChipTop) + 4;
    const int chipTextX = chipLeft + (kChipEdge - chipLeft - textWidth(chip, chipName)) / 2;
    // A one-pixel black shadow lifts the white letters off the silver body.
    drawText(p, chip, kBlack, chipTextX + 1, 50, chipName);
    drawText(p, chip, kWhite, chipTextX, 49, chipName);

    const QString vsense = QStringLiteral("Vsense");
    drawText(p, label, kBlack, pinX - pinHalf - 4 - textWidth(label, vsense), kNodeY + 4, vsense);

    const QString vout = QStringLiteral("Vout");
    drawText(p, label, kBlack, kTerminalX + kTerminalRadius - textWidth(label, vout), kOutY - 6,
             vout);

    drawText(p, resistor, kBlack, kColumnX + kResistorHalfWidth + 6, (kR1Top + kR1Bottom) / 2 + 5,
             QStringLiteral("R1"));
    drawText(p, resistor, kBlack, kColumnX + kResistorHalfWidth + 6, (kR2Top + kR2Bottom) / 2 + 5,
             QStringLiteral("R2"));
    p.end();

    // The window shows the picture on its own background: any colour beyond the four would
    // show up as a fringe, so refuse to write such a picture.
    const QSet<QRgb> allowed{kGround.rgb(), kSilver.rgb(), kBlack.rgb(), kWhite.rgb()};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!allowed.contains(image.pixel(x, y)))
                fail(QStringLiteral("schematic has a stray colour #%1 at %2,%3")
                         .arg(image.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                         .arg(x)
                         .arg(y));

    return image.convertToFormat(QImage::Format_RGB888);
}

// ---------------------------------------------------------------------------------------------
// Icon: a hand with the index finger raised towards the upper left, drawn in a 32-unit square
// so that every size, and the SVG, come from the same outline.

const QColor kSkin(255, 220, 180);
constexpr double kIconStroke = 1.0;  // outline width in icon units

// Upright layout, in icon units: index finger at the left, the three folded fingers as
// knuckles to its right, the thumb sticking out to the left of the palm. One closed outline
// drawn with curves, so that the large sizes stay smooth.
QPainterPath uprightHand() {
    QPainterPath h;
    h.moveTo(11, 19);
    h.lineTo(11, 4.5);  // index finger, left side
    h.cubicTo(11, 2.8, 12.3, 1.5, 14, 1.5);
    h.cubicTo(15.7, 1.5, 17, 2.8, 17, 4.5);
    h.lineTo(17, 12.8);  // index finger, right side down to the middle knuckle
    h.cubicTo(17, 11.6, 18, 10.9, 19.25, 10.9);
    h.cubicTo(20.5, 10.9, 21.5, 11.7, 21.5, 12.9);
    h.cubicTo(21.5, 12.1, 22.5, 11.6, 23.65, 11.6);
    h.cubicTo(24.8, 11.6, 25.8, 12.4, 25.8, 13.7);
    h.cubicTo(25.8, 13.2, 26.6, 12.7, 27.65, 12.7);
    h.cubicTo(28.7, 12.7, 29.5, 13.6, 29.5, 14.9);
    h.lineTo(29.5, 23);  // outer edge of the hand
    h.cubicTo(29.5, 27.6, 26.4, 30.5, 22, 30.5);
    h.lineTo(17.5, 30.5);  // wrist
    h.cubicTo(15.2, 30.5, 13.8, 29.9, 12.4, 28.7);
    h.lineTo(5.6, 22.6);  // thumb, lower edge
    h.cubicTo(4.4, 21.5, 4.2, 19.9, 5.0, 18.9);
    h.cubicTo(5.8, 17.9, 7.1, 17.8, 8.2, 18.6);
    h.lineTo(11, 20.7);  // thumb, upper edge back to the finger
    h.closeSubpath();
    return h;
}

// Creases that keep the folded fingers and the thumb apart inside the outline.
QPainterPath uprightCreases() {
    QPainterPath lines;
    lines.moveTo(17, 12.8);
    lines.lineTo(17, 19.5);
    lines.moveTo(21.5, 13.2);
    lines.lineTo(21.5, 19.5);
    lines.moveTo(25.8, 14);
    lines.lineTo(25.8, 19.5);
    lines.moveTo(11, 20.7);
    lines.cubicTo(12.2, 21.6, 13.2, 22.8, 13.6, 24.4);
    return lines;
}

// Tilts the upright hand so that the finger points to the upper left, then scales and centres
// it to fill the 32-unit square with room for the outline.
QTransform handPlacement() {
    QTransform tilt;
    tilt.rotate(-22);
    const QRectF bounds = tilt.map(uprightHand()).boundingRect();
    const double room = 32.0 - 2 * (kIconStroke / 2 + 0.3);
    const double scale = room / std::max(bounds.width(), bounds.height());
    QTransform fit;
    fit.translate(16, 16);
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    return tilt * fit;
}

QPainterPath handOutline() { return handPlacement().map(uprightHand()); }

QPainterPath handCreases() { return handPlacement().map(uprightCreases()); }

QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
    // Below 32 pixels a scaled outline would fade to grey; keep it at least one pixel wide.
    const double stroke = std::max(kIconStroke, 32.0 / size * 0.9);
    QPen pen(kBlack, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(kSkin);
    p.drawPath(handOutline());
    // At the smallest size the creases would only smear the fingers into a dark patch.
    if (size >= 24) {
        pen.setWidthF(stroke * 0.8);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(handCreases());
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString svgPathData(const QPainterPath &path) {
    QString d;
    QTextStream out(&d);
    auto num = [](double v) {
        return QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                out << "M" << num(e.x) << "," << num(e.y) << " ";
                break;
            case QPainterPath::LineToElement:
                out << "L" << num(e.x) << "," << num(e.y) << " ";
                break;
            case QPainterPath::CurveToElement: {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                out << "C" << num(e.x) << "," << num(e.y) << " " << num(c2.x) << "," << num(c2.y)
                    << " " << num(end.x) << "," << num(end.y) << " ";
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;
        }
    }
    return d.trimmed();
}

// Closes every subpath of a filled outline; SVG needs the Z to join the last corner cleanly.
QString svgClosedPathData(const QPainterPath &path) {
    QString d = svgPathData(path);
    d.replace(QStringLiteral(" M"), QStringLiteral(" Z M"));
    return d + QStringLiteral(" Z");
}

QString drawIconSvg() {
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Drawn by resources/draw/DrawResources.cpp from the same outline as the PNG icons. "
           "-->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 "
           "32\">\n"
        << "  <title>Rezmora</title>\n"
        << "  <path fill=\"" << kSkin.name() << "\" stroke=\"#000000\" stroke-width=\""
        << kIconStroke << "\" stroke-linejoin=\"round\" d=\"" << svgClosedPathData(handOutline())
        << "\"/>\n"
        << "  <path fill=\"none\" stroke=\"#000000\" stroke-width=\"" << kIconStroke * 0.8
        << "\" stroke-linecap=\"round\" d=\"" << svgPathData(handCreases()) << "\"/>\n"
        << "</svg>\n";
    return svg;
}

// ---------------------------------------------------------------------------------------------
// Browser glyph for the button that opens the download page: a blue globe with meridians.

QImage drawBrowser() {
    constexpr int size = 20;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Centred on a pixel centre so that the central meridian and the equator fall on whole
    // pixels and stay sharp; the spare row and column take a faint shadow.
    const QPointF centre(9.5, 9.5);
    const double r = 8.5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawEllipse(centre + QPointF(0.8, 0.8), r, r);

    QRadialGradient sea(QPointF(6.5, 6), 13);
    sea.setColorAt(0.0, QColor(160, 215, 255));
    sea.setColorAt(0.5, QColor(50, 135, 225));
    sea.setColorAt(1.0, QColor(15, 65, 160));
    p.setBrush(sea);
    p.drawEllipse(centre, r, r);

    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    p.setClipPath(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(240, 248, 255, 220), 1.0));
    p.drawEllipse(centre, 4.0, r);                  // meridians
    p.drawLine(QPointF(9.5, 0), QPointF(9.5, 19));  // central meridian
    p.drawLine(QPointF(0, 9.5), QPointF(19, 9.5));  // equator
    QPainterPath parallels;                         // bowed, as seen from a little above
    parallels.moveTo(2.2, 4.6);
    parallels.quadTo(9.5, 7.4, 16.8, 4.6);
    parallels.moveTo(2.2, 14.4);
    parallels.quadTo(9.5, 17.2, 16.8, 14.4);
    p.drawPath(parallels);
    p.setClipping(false);

    p.setPen(QPen(QColor(10, 45, 120), 1.0));
    p.drawEllipse(centre, r, r);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char *argv[]) {
    // Draw without a display, also on build machines.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: draw-resources OUTPUT-DIR (the resources/ folder)\n");
        return 2;
    }
    const QDir outDir(args.at(1));
    if (!outDir.exists() || !outDir.mkpath(QStringLiteral("icons")))
        fail(QStringLiteral("cannot use output folder %1").arg(args.at(1)));

    const QImage schematic = drawSchematic();
    if (schematic.size() != QSize(kSchematicWidth, kSchematicHeight) || schematic.hasAlphaChannel())
        fail(QStringLiteral("schematic has the wrong size or an alpha channel"));
    save(schematic, outDir.filePath(QStringLiteral("schematic.png")));

    save(drawIcon(32), outDir.filePath(QStringLiteral("icon.png")));
    for (const int size : {16, 24, 48, 64, 128, 256})
        save(drawIcon(size), outDir.filePath(QStringLiteral("icons/%1x%1.png").arg(size)));

    QFile svg(outDir.filePath(QStringLiteral("icons/rezmora.svg")));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        fail(QStringLiteral("cannot write %1").arg(svg.fileName()));
    svg.write(drawIconSvg().toUtf8());
    std::printf("wrote %s\n", qPrintable(svg.fileName()));

    save(drawBrowser(), outDir.filePath(QStringLiteral("browser.png")));
    return 0;
}
