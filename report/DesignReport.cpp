/*
 * Turns one finished divider design into a paginated PDF and puts it on disk. WriteReportPdf
 * renders the whole document into memory first and hands the bytes to the file writers only
 * afterwards, so nothing touches the destination while pages are being laid out. PaintReport
 * drives the layout through one Pages object, whose cursor is the state that the text, table and
 * picture painters share: they ask for room, draw at the cursor, then move it down. The text
 * helpers turn requests and results into label and value strings and do no drawing, apart from
 * choosing words by which options are set.
 */
#include "report/DesignReport.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/SeriesDigits.h"
#include "report/EngineeringText.h"
#include "report/Pictures.h"

namespace rezmora::report {

namespace rd = rezmora::design;

namespace {

// Gives the free functions here a tr() with one fixed translation context, since none of them
// belongs to a QObject. Changing the class name quoted inside would detach the existing
// translations.
class Text {
    Q_DECLARE_TR_FUNCTIONS(rezmora::report::DesignReport)
};

// Takes an errno value, so the caller has to read errno before any other call can overwrite it.
QString SystemWords(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

// SIGPIPE held back while a named pipe is written: a reader that goes away part way makes the
// write fail with EPIPE, instead of ending the program (the designer window with it).
class PipeSignalHeld {
public:
    // Blocks the signal for the calling thread alone and keeps the previous mask, which the
    // destructor needs both to restore it and to tell whether SIGPIPE was blocked already.
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    // A SIGPIPE raised by a failed write stays pending while blocked and would be delivered the
    // moment the old mask returns. It is therefore taken off first, unless the caller had SIGPIPE
    // blocked itself, in which case it stays pending for the caller.
    ~PipeSignalHeld() {
        sigset_t pending;
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) &&
            !sigismember(&old_, SIGPIPE)) {
            // A zero timeout makes this a poll: it collects the pending signal and returns at
            // once, never waiting for one.
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    // A copy would restore the mask a second time, possibly after other code had changed it.
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
};

// Writes to a file that is no regular file (a device such as /dev/stdout, a named pipe) as it
// stands: replacing it, as a regular file is replaced, would leave a regular file where the
// device was (which root may do even in /dev). A named pipe that no program reads is refused
// rather than waited on.
bool WriteInPlace(const QByteArray& name, const QByteArray& bytes, QString* error) {
    // O_NONBLOCK makes opening a pipe without a reader fail with ENXIO instead of blocking.
    // Without O_CREAT, a node that vanished since the caller's stat is an error and not a new
    // file. O_NOCTTY keeps a terminal given as the path from becoming the controlling terminal.
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (error) {
            *error = errno == ENXIO ? QStringLiteral("no program is reading from it")
                                    : SystemWords(errno);
        }
        return false;
    }
    // A reader of a pipe takes the report at its own pace.
    const int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking mode was wanted for the open only. Left on, a full pipe would fail the write
    // with EAGAIN, and the loop below would take that for an error.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Lives to the end of the function, so it covers every write and also the returns from inside
    // the loop.
    const PipeSignalHeld held;
    qsizetype done = 0;
    // A write may take only part of the bytes, so the loop goes on from `done`. With 100000 bytes
    // and a first write of 65536, the second call offers the remaining 34464. An empty array skips
    // the loop and counts as written.
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        // Interrupted by a signal before any byte went out: the same range is offered again.
        if (written < 0 && errno == EINTR) continue;
        // A return of 0 is treated as an I/O error, because retrying it could loop forever. The
        // message is built before close, which may change errno.
        if (written <= 0) {
            if (error) *error = SystemWords(written < 0 ? errno : EIO);
            ::close(fd);
            return false;
        }
        done += written;
    }
    // Some devices report a failed write only at close, so its result counts too. EINTR is let
    // through: all bytes were handed over by then, and on Linux the descriptor is already
    // released, so a second close could hit another file.
    if (::close(fd) != 0 && errno != EINTR) {
        if (error) *error = SystemWords(errno);
        return false;
    }
    return true;
}

// The report whole or not at all: a regular file is replaced only once every byte is written,
// so that a full disk leaves the earlier report as it was.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    // The system calls need the path in the file system's encoding, while QSaveFile below takes
    // the QString itself.
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // stat follows symbolic links, so a link to a device counts as the device. A path that does
    // not exist yet fails here and goes on to QSaveFile, which creates it.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            if (error) *error = SystemWords(EISDIR);
            return false;
        }
        return WriteInPlace(name, bytes, error);
    }
    QSaveFile file(path);
    // The order matters: QSaveFile collects the bytes in a temporary file, and only commit() puts
    // it in place of the old one. If open or write fails, commit is not reached and the destructor
    // discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// Ink is for running text and values, Faint for labels and side notes, Rule for the thin lines
// under headings, and Miss for table rows whose margin is negative.
const QColor Ink(0x20, 0x20, 0x20);
const QColor Faint(0x70, 0x70, 0x70);
const QColor Rule(0xC8, 0xC8, 0xC8);
const QColor Miss(0xB0, 0x30, 0x30);

// The pages are laid out in units of 1/96 inch, as the screen draws the pictures, whatever the
// device's resolution: the pictures' pens keep their weight on paper.
constexpr double Unit = 96;

// Latin text in DejaVu Sans and Chinese from Noto Sans CJK: a CJK font alone would carry the
// digits too, and text extracted from the PDF loses them.
QFont ReportFont(double points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    // Sized in pixels because the painter is already scaled to 96 units an inch; a point size
    // would be converted by the device's resolution as well. 9.5 points give 9.5 × 96 / 72 =
    // 12.67, rounded to 13 units, and 8 points give 11.
    font.setPixelSize(static_cast<int>(std::lround(points * Unit / 72)));
    font.setBold(bold);
    // Latin text unshaped, without ligatures: "fi" is copied and found as two letters rather
    // than one ligature glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString Ohms(double value) { return Engineering(value, QStringLiteral("Ω"), 6); }

// A leg of a row as the report names it: its value ("3.57 kΩ", or "3.57k" without the unit
// where a table's head gives it), or what a leg of two is made of ("10k + 2.2k", "10k ∥ 47k").
QString LegOf(const rd::DesignRow& row, int place, const QString& unit) {
    // Place 1 means R1; any other number means R2.
    const double ohms = place == 1 ? row.r1_ohm : row.r2_ohm;
    if (!row.parts) return Engineering(ohms, unit, 6);
    return QString::fromStdString(rd::LegText(place == 1 ? row.parts->r1 : row.parts->r2));
}
QString Amps(double value) { return Engineering(value, QStringLiteral("A"), 4); }
// Takes a fraction: 0.01 reads "1 %". PercentOf takes a figure already in percent, so 1 reads "1
// %" there. Mixing the two up is wrong by a factor of 100.
QString Percent(double fraction) { return QString::number(fraction * 100, 'g', 6) + " %"; }
QString PercentOf(double percent) { return QString::number(percent, 'g', 6) + " %"; }
QString Short(double value) { return QString::number(value, 'g', 8); }

// The ascent of the text's first line as laid out in the width.
double FirstAscent(const QString& text, const QFont& font, double width, QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(width);
    layout.endLayout();
    return line.isValid() ? line.ascent() : 0;
}

// The flow of the pages: a cursor that starts a new page when what comes does not fit.
class Pages {
public:
    // Scales the painter so that one unit is 1/96 inch and converts the device's size to the same
    // units. At 96 dpi the scale is 1; at 600 dpi it is 6.25, and 3000 device pixels become 480
    // units. The painter must already be active on the device, and both have to outlive this
    // object, which keeps references.
    Pages(QPagedPaintDevice& device, QPainter& painter) : device_(device), painter_(painter) {
        const double scale = device.logicalDpiY() / Unit;
        painter.scale(device.logicalDpiX() / Unit, scale);
        width_ = device.width() / (device.logicalDpiX() / Unit);
        height_ = device.height() / scale;
    }

    double width() const { return width_; }
    double y() const { return y_; }
    // Moves the cursor without checking the page's end; whatever is drawn next has to call need()
    // first.
    void advance(double by) { y_ += by; }
    // Room for `height` below the cursor, on a new page if need be.
    void need(double height) {
        // The test for y_ > 0 keeps a block taller than a whole page from starting a second empty
        // page: at the top of a page it is drawn where it is. On a page 1000 units high with the
        // cursor at 950, a block of 60 starts a new page and one of 50 still fits.
        if (y_ > 0 && y_ + height > height_) {
            device_.newPage();
            y_ = 0;
        }
    }

    // A paragraph wrapped to the width, in the font; returns its height.
    double paragraph(const QString& text, const QFont& font, const QColor& color = Ink,
                     double indent = 0) {
        // Set before measuring, because boundingRect uses the painter's current font.
        painter_.setFont(font);
        painter_.setPen(color);
        const QRectF bounds(indent, 0, width_ - indent, height_);
        const QRectF needed =
            painter_.boundingRect(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        // Has to come between measuring and drawing: it may put the cursor back to 0 on a new
        // page, and the rectangle below reads y_ afterwards.
        need(needed.height());
        painter_.drawText(QRectF(indent, y_, width_ - indent, needed.height() + 1),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        y_ += needed.height();
        return needed.height();
    }

    // A heading kept on one page with the first `following` units of what comes under it.
    void heading(const QString& text, double following = 0) {
        const QFont font = ReportFont(13, true);
        // Asks for all the room at once: two text heights and 20 units cover the gaps, the title
        // and its line. The paragraph call below then normally finds its room and does not break
        // the page between the title and what follows.
        need(QFontMetricsF(font, painter_.device()).height() * 2 + 20 + following);
        y_ += 10;
        paragraph(text, font);
        painter_.setPen(QPen(Rule, 1));
        painter_.drawLine(QPointF(0, y_ + 2), QPointF(width_, y_ + 2));
        y_ += 8;
    }

    // Label and value pairs in two columns, the labels' column as wide as the widest label.
    void pairs(const std::vector<std::pair<QString, QString>>& rows, double right = 0) {
        const QFont font = ReportFont(9.5);
        const QFontMetricsF fm(font, painter_.device());
        double labels = 0;
        for (const auto& row : rows) labels = std::max(labels, fm.horizontalAdvance(row.first));
        // The 12 units are the gap between the columns. The cap of 45 % leaves room for the
        // values: with 680 units free the label column stops at 306, and longer labels wrap within
        // 294.
        labels = std::min(labels + 12, (width_ - right) * 0.45);
        const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
        const double valueWidth = width_ - right - labels;
        for (const auto& [label, value] : rows) {
            painter_.setFont(font);
            // A line with Chinese in it stands taller than a Latin one: the two columns share
            // their first baseline.
            const double labelAscent = FirstAscent(label, font, labels - 12, painter_.device());
            const double valueAscent = FirstAscent(value, font, valueWidth, painter_.device());
            const double ascent = std::max(labelAscent, valueAscent);
            // The text with the smaller ascent is moved down by the difference. With a label
            // ascent of 12 and a value ascent of 15, the label starts 3 units lower and the value
            // stays at the top.
            const double labelTop = ascent - labelAscent;
            const double valueTop = ascent - valueAscent;
            // The row is as tall as the lower end of its two cells, each counted with its own
            // shift, so neither a wrapped label nor a wrapped value runs into the next row.
            const double h = std::max(
                labelTop + painter_.boundingRect(QRectF(0, 0, labels - 12, height_), flags, label)
                               .height(),
                valueTop + painter_.boundingRect(QRectF(0, 0, valueWidth, height_), flags, value)
                               .height());
            need(h);
            painter_.setPen(Faint);
            painter_.drawText(QRectF(0, y_ + labelTop, labels - 12, h + 1), flags, label);
            painter_.setPen(Ink);
            painter_.drawText(QRectF(labels, y_ + valueTop, valueWidth, h + 1), flags, value);
            y_ += h + 2;
        }
    }

    QPainter& painter() { return painter_; }

private:
    QPagedPaintDevice& device_;
    QPainter& painter_;
    double width_ = 0;
    double height_ = 0;
    double y_ = 0;
};

// Sorting by yield is set in the acceptance options and overrides the design's own sort order, so
// it is tested first.
QString SortText(const rd::StatisticsRequest& r) {
    if (r.acceptance.sortByYield) return Text::tr("by yield");
    switch (r.design.sort) {
        case rd::SortOrder::Table: return Text::tr("table order");
        case rd::SortOrder::Error: return Text::tr("by error from the target");
        case rd::SortOrder::Margin: return Text::tr("by margin to the window");
        case rd::SortOrder::Current:
            // The order by current can be chosen without a target current; the text then names the
            // order without a figure.
            return r.design.targetCurrent ? Text::tr("by closeness to the current %1")
                                                .arg(Amps(*r.design.targetCurrent))
                                          : Text::tr("by closeness to a target current");
        case rd::SortOrder::New: return Text::tr("by values new to the board, then parts");
        case rd::SortOrder::Parts: return Text::tr("by number of parts");
    }
    // Reached only for a value outside the cases above. The switch has no default, so a new sort
    // order needs a case here or its text comes out empty.
    return {};
}

QString MethodText(const rd::StatisticsRequest& r) {
    const rd::AcceptanceOptions& a = r.acceptance;
    switch (a.method) {
        case rd::AcceptMethod::Worst: return Text::tr("worst case over the 16 corners");
        case rd::AcceptMethod::Rss: return Text::tr("RSS band inside the window");
        case rd::AcceptMethod::Yield:
            // The figures go in through one arg() call taking four strings, which is why the
            // numbers are converted first. One call fills all the places in a single pass, so a
            // percent sign in an inserted text cannot be taken for a place marker.
            return Text::tr("Monte Carlo yield of at least %1 (%2, %3 samples, seed %4)")
                .arg(PercentOf(a.minYieldPct),
                     a.monteCarlo.distribution == rd::Distribution::Uniform
                         ? Text::tr("uniform")
                         : Text::tr("normal, σ = t/3"),
                     QString::number(a.monteCarlo.samples), QString::number(a.monteCarlo.seed));
    }
    return {};
}

QString SpreadText(const rd::Spread& s, const QString& unit) {
    return Text::tr("%1 (min %2, max %3)")
        .arg(Engineering(s.typ, unit, 6), Engineering(s.min, unit, 6), Engineering(s.max, unit, 6));
}

QString ValuesText(const rd::DesignRequest& d) {
    // A stock list takes precedence over the series. Only its file name is printed, not its
    // folder.
    if (!d.stock.empty()) {
        return Text::tr("stock list %1 (%2 values)")
            .arg(QFileInfo(QString::fromStdString(d.stockName)).fileName())
            .arg(d.stock.size());
    }
    QStringList names;
    for (const auto series : d.series) {
        const std::string_view name = rezmora::SeriesName(series);
        // The length is passed along because a string_view need not end in a null character.
        names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    return names.join(QLatin1Char('+'));
}

QString LegsText(rd::LegForms forms) {
    switch (forms) {
        case rd::LegForms::Series: return Text::tr("each one resistor or two in series");
        case rd::LegForms::Parallel: return Text::tr("each one resistor or two in parallel");
        case rd::LegForms::Both:
            return Text::tr("each one resistor, or two in series or in parallel");
        case rd::LegForms::All:
            return Text::tr(
                "each one resistor, or two in series or in parallel, also where one value would "
                "do");
    }
    return {};
}

// The chosen pair's leg as the report names it: its value, or a leg of two by its parts and its
// value ("2.2k + 10k (12.2 kΩ)").
QString ChosenLeg(const rd::PairDetails& d, int place) {
    // The value always comes from the analysis, also for a leg of two; `legs` only adds how it is
    // made up.
    const double ohms = place == 1 ? d.analysis.r1Ohm : d.analysis.r2Ohm;
    if (!d.legs) return Ohms(ohms);
    const rd::ResistorLeg& leg = place == 1 ? d.legs->r1 : d.legs->r2;
    if (leg.form == rd::LegForm::Single) return Ohms(ohms);
    const rd::LegParts parts{leg.a, leg.b, leg.form};
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(rd::LegText(parts)), Ohms(ohms));
}

// Each resistor of the chosen pair with a figure of its own: "R1 …, R2 …", or with legs of two
// "R1a …, R1b …, R2 …".
QString EachResistor(const rd::PairDetails& d, const QString& r1a, const QString& r1b,
                     const QString& r2a, const QString& r2b) {
    const bool two1 = d.legs && d.legs->r1.form != rd::LegForm::Single;
    const bool two2 = d.legs && d.legs->r2.form != rd::LegForm::Single;
    // The plain pair has a translatable sentence of its own, while the longer forms are joined
    // from pieces.
    if (!two1 && !two2) return Text::tr("R1 %1, R2 %2").arg(r1a, r2a);
    QStringList each;
    each << (two1 ? QStringLiteral("R1a ") : QStringLiteral("R1 ")) + r1a;
    if (two1) each << QStringLiteral("R1b ") + r1b;
    each << (two2 ? QStringLiteral("R2a ") : QStringLiteral("R2 ")) + r2a;
    if (two2) each << QStringLiteral("R2b ") + r2b;
    return each.join(Text::tr(", "));
}

// The range the values were taken from: the series' default where none was given, the whole
// stock list where it is not bounded.
QString RangeText(const rd::DesignRequest& d) {
    // Three outcomes: a given range is printed as it is, a series without one gives 1 kΩ to 1 MΩ,
    // and a stock list without one leaves the optional empty, which selects the wording for the
    // whole list. The default has to agree with the one the search uses, or the report would state
    // a range that was not searched.
    const std::optional<rd::OhmRange> range =
        d.stock.empty() ? std::optional(d.range.value_or(rd::OhmRange{1e3, 1e6})) : d.range;
    return range ? Text::tr("%1 to %2").arg(Ohms(range->lo), Ohms(range->hi))
                 : Text::tr("every value of the list");
}

QString BoardValuesText(const rd::DesignRequest& d) {
    QStringList board;
    for (const rd::StockValue& v : d.bom) {
        // The tolerance is a fraction here, so 0.01 is printed as "(1 %)"; a value without one
        // stands alone.
        board << (v.tolerance ? QStringLiteral("%1 (%2)").arg(Ohms(v.ohms), Percent(*v.tolerance))
                              : Ohms(v.ohms));
    }
    return board.join(QStringLiteral(", "));
}

// The limits on current and resistance the pairs had to meet.
QString FiltersText(const rd::DesignRequest& d) {
    // Each test asks whether a limit was given, not whether it differs from zero, so a limit of 0
    // is still listed.
    QStringList filters;
    if (d.idivMin) filters << Text::tr("divider current ≥ %1").arg(Amps(*d.idivMin));
    if (d.idivMax) filters << Text::tr("divider current ≤ %1").arg(Amps(*d.idivMax));
    if (d.rtotMin) filters << Text::tr("R1 + R2 ≥ %1").arg(Ohms(*d.rtotMin));
    if (d.rtotMax) filters << Text::tr("R1 + R2 ≤ %1").arg(Ohms(*d.rtotMax));
    if (d.biasRatio) filters << Text::tr("bias ratio ≥ %1").arg(Short(*d.biasRatio));
    return filters.isEmpty() ? Text::tr("none") : filters.join(QStringLiteral("; "));
}

// Builds one phrase from left to right, for example "by margin to the window, the first 20, one
// row per ratio".
QString OrderText(const rd::StatisticsRequest& r) {
    QString order = SortText(r);
    if (r.design.top) order += Text::tr(", the first %1").arg(*r.design.top);
    if (r.design.distinctRatios) order += Text::tr(", one row per ratio");
    return order;
}

// Every input of the listing, as a reviewer reads them.
std::vector<std::pair<QString, QString>> Conditions(const ReportInput& in) {
    // The order of the emplace_back calls is the order on paper. Rows that apply only to some
    // searches, such as legs or excluded values, are left out entirely when unused.
    const rd::StatisticsRequest& r = in.request;
    const rd::DesignRequest& d = r.design;
    std::vector<std::pair<QString, QString>> c;
    c.emplace_back(Text::tr("Target output"), Volts(d.vout));
    c.emplace_back(Text::tr("Output window"),
                   Text::tr("%1 to %2").arg(Volts(d.window.lo), Volts(d.window.hi)));
    c.emplace_back(Text::tr("Topology"), d.topology == rd::Topology::Fb
                                             ? Text::tr("feedback pin (FB)")
                                             : Text::tr("adjustable regulator (ADJ)"));
    c.emplace_back(Text::tr("Sense voltage"), SpreadText(d.vs, QStringLiteral("V")));
    c.emplace_back(Text::tr("Pin current"), SpreadText(d.ipin, QStringLiteral("A")));
    c.emplace_back(Text::tr("Values"), ValuesText(d));
    c.emplace_back(Text::tr("Range"), RangeText(d));
    if (d.legs == 2) c.emplace_back(Text::tr("Legs"), LegsText(d.legForms));
    if (!d.bom.empty()) c.emplace_back(Text::tr("Values on the board"), BoardValuesText(d));
    if (d.maxNew) {
        c.emplace_back(Text::tr("New values"),
                       Text::tr("at most %1 a pair added to the board").arg(*d.maxNew));
    }
    if (!d.exclude.empty()) {
        QStringList excluded;
        for (double v : d.exclude) excluded << Ohms(v);
        c.emplace_back(Text::tr("Excluded"), excluded.join(QStringLiteral(", ")));
    }
    // A tolerance that was not given is reported as the series' own and not as a number.
    const auto given = [](const std::optional<double>& t) {
        return t ? Percent(*t) : Text::tr("the series' own");
    };
    c.emplace_back(Text::tr("Tolerances as given"),
                   Text::tr("R1 %1, R2 %2").arg(given(d.tol1), given(d.tol2)));
    c.emplace_back(Text::tr("Temperature drift"),
                   Text::tr("R1 %1 ppm/°C, R2 %2 ppm/°C over %3 °C to %4 °C")
                       .arg(Short(r.tcr1Ppm), Short(r.tcr2Ppm), Short(r.temperatures.lo),
                            Short(r.temperatures.hi)));
    // These three figures are already in percent, unlike the fractions in the row of given
    // tolerances, hence PercentOf. The total is taken as computed elsewhere and is not added up
    // here.
    const auto parts = [](const rd::ToleranceParts& t) {
        return Text::tr("%1 (%2 own + %3 drift)")
            .arg(PercentOf(t.totalPct), PercentOf(t.ownPct), PercentOf(t.driftPct));
    };
    c.emplace_back(Text::tr("Tolerances after drift"),
                   EachResistor(in.details, parts(in.details.tol1), parts(in.details.tol1b),
                                parts(in.details.tol2), parts(in.details.tol2b)));
    c.emplace_back(Text::tr("Filters"), FiltersText(d));
    // Shown only when a class was searched for. An empty toleranceClass then means that the search
    // ended without a pair, which is a result worth stating.
    if (r.findClass) {
        c.emplace_back(Text::tr("Tolerance class"),
                       in.toleranceClass
                           ? Text::tr("the loosest class with a pair: %1 for both resistors")
                                 .arg(Percent(*in.toleranceClass))
                           : Text::tr("no class down to 0.1 % has a pair"));
    }
    c.emplace_back(Text::tr("Method"), MethodText(r));
    c.emplace_back(Text::tr("Order"), OrderText(r));
    // Counts all the pairs that met the conditions, which can be more than the rows listed.
    c.emplace_back(Text::tr("Pairs found"), QString::number(in.result.design.feasibleCount));
    return c;
}

// The chosen pair's figures, as its details tab shows them.
std::vector<std::pair<QString, QString>> PairFigures(const ReportInput& in) {
    const rd::PairDetails& d = in.details;
    const rd::AnalysisResult& a = d.analysis;
    std::vector<std::pair<QString, QString>> f;
    f.emplace_back(Text::tr("Pair"),
                   Text::tr("R1 %1, R2 %2").arg(ChosenLeg(d, 1), ChosenLeg(d, 2)));
    // An empty code means that the resistor has no marking, and the report says so instead of
    // leaving a gap.
    const auto code = [](const std::string& c) {
        return c.empty() ? Text::tr("none") : QString::fromStdString(c);
    };
    f.emplace_back(Text::tr("Marking codes"),
                   EachResistor(d, code(d.code1), code(d.code1b), code(d.code2), code(d.code2b)));
    f.emplace_back(
        Text::tr("Nominal output"),
        d.errorPct
            ? Text::tr("%1, %2 from the target").arg(Volts(a.vnomV), SignedPercent(*d.errorPct))
            : Volts(a.vnomV));
    // The margin is added only where there is one; otherwise the voltage stands alone.
    const auto end = [](double v, std::optional<double> margin) {
        return margin ? Text::tr("%1, margin %2").arg(Volts(v), Engineering(*margin, "V", 4))
                      : Volts(v);
    };
    f.emplace_back(Text::tr("Worst case, lowest"), end(a.vminV, d.marginLowV));
    f.emplace_back(Text::tr("Worst case, highest"), end(a.vmaxV, d.marginHighV));
    f.emplace_back(Text::tr("RSS band"),
                   Text::tr("%1 to %2 (−%3, +%4)")
                       .arg(Volts(a.rssLoV), Volts(a.rssHiV), Engineering(a.rssMinusV, "V"),
                            Engineering(a.rssPlusV, "V")));
    f.emplace_back(Text::tr("Monte Carlo"),
                   Text::tr("%1, %2 samples, seed %3")
                       .arg(a.dist == rd::Distribution::Uniform ? Text::tr("uniform")
                                                                : Text::tr("normal, σ = t/3"),
                            QString::number(a.samples), QString::number(a.seed)));
    f.emplace_back(Text::tr("Statistics"), Text::tr("mean %1, σ %2; 0.135 %: %3, 99.865 %: %4")
                                               .arg(Volts(a.meanV), Engineering(a.stddevV, "V"),
                                                    Volts(a.p0135V), Volts(a.p99865V)));
    // Needs both the percentage and the count of samples inside; if either is absent the row says
    // that there is no window to count against.
    f.emplace_back(Text::tr("Yield"),
                   a.yieldPct && a.inWindow
                       ? Text::tr("%1 (%2 of %3 samples inside the window)")
                             .arg(YieldText(*a.yieldPct), QString::number(*a.inWindow),
                                  QString::number(a.samples))
                       : Text::tr("no window, no yield"));
    f.emplace_back(
        Text::tr("Divider current"),
        Text::tr("%1 nominal, %2 lowest").arg(Amps(d.idivNominalA), Amps(d.idivLowestA)));
    // With legs that may hold two resistors, the power is given for each part, since each has to
    // carry its own load; otherwise one figure per leg is enough.
    if (d.legs) {
        f.emplace_back(Text::tr("Dissipation"),
                       Text::tr("%1 at the highest output")
                           .arg(EachResistor(d, Engineering(d.p1aW, "W"), Engineering(d.p1bW, "W"),
                                             Engineering(d.p2aW, "W"), Engineering(d.p2bW, "W"))));
    } else {
        f.emplace_back(Text::tr("Dissipation"),
                       Text::tr("R1 %1, R2 %2 at the highest output")
                           .arg(Engineering(d.p1W, "W"), Engineering(d.p2W, "W")));
    }
    return f;
}

// Looks at all three figures: a current that is typically 0 but may reach some maximum still
// counts, and the schematic is told so.
bool HasPinCurrent(const rd::Spread& ipin) {
    return ipin.typ != 0 || ipin.min != 0 || ipin.max != 0;
}

BandScene SceneOf(const ReportInput& in) {
    BandScene scene;
    const rd::DesignResult& listed = in.result.design;
    // The same cap as in RowTexts, so the band picture and the table show the same rows.
    const std::size_t shown =
        std::min<std::size_t>(listed.rows.size(), static_cast<std::size_t>(ReportRows));
    for (std::size_t k = 0; k < shown; ++k) {
        const rd::DesignRow& row = listed.rows[k];
        Band band;
        band.label =
            row.parts ? LegOf(row, 1, QString()) + QStringLiteral(" / ") + LegOf(row, 2, QString())
                      : Engineering(row.r1_ohm, "Ω") + QStringLiteral(" / ") +
                            Engineering(row.r2_ohm, "Ω");
        band.vmin = row.vmin_v;
        band.vmax = row.vmax_v;
        band.vnom = row.vnom_v;
        // The RSS list is empty for methods that compute none; those bands keep the scene's
        // default RSS limits.
        if (k < in.result.rss.size()) {
            band.rssLo = in.result.rss[k].lo;
            band.rssHi = in.result.rss[k].hi;
        }
        // A margin of exactly 0 fits, in line with the table, which colours only margins below 0.
        band.fits = row.margin_v >= 0;
        band.row = static_cast<int>(k);
        // An exact comparison of doubles, so the row is found only if the details hold the very
        // values of the listing, not rounded ones. Once a row is selected, later rows with the
        // same values are passed over.
        if (row.r1_ohm == in.details.analysis.r1Ohm && row.r2_ohm == in.details.analysis.r2Ohm &&
            scene.selected < 0) {
            scene.selected = static_cast<int>(k);
        }
        scene.bands.push_back(std::move(band));
    }
    scene.windowLo = in.request.design.window.lo;
    scene.windowHi = in.request.design.window.hi;
    scene.target = in.request.design.vout;
    // The length of the whole listing and not the number of bands drawn, so the two may differ.
    scene.total = static_cast<int>(listed.rows.size());
    // Set only where the search found more pairs than the listing holds; otherwise the field keeps
    // its default.
    if (listed.feasibleCount > listed.rows.size()) scene.found = listed.feasibleCount;
    return scene;
}

// The first rows of the listing as a table.
// The table's header and its first rows as texts, the RSS band and the yield where the method
// gives them.
std::vector<QStringList> RowTexts(const rd::AcceptanceResult& result) {
    // These two flags decide the columns for the header and for the rows alike. Cells have to be
    // added in the header's order and number, because PaintRows matches them by position, and
    // `rss` and `yieldPct` need an entry for each row shown.
    const bool withRss = !result.rss.empty();
    const bool withYield = !result.yieldPct.empty();
    QStringList head = {QStringLiteral("#"), QStringLiteral("R1"), QStringLiteral("R2"),
                        Text::tr("codes"),   Text::tr("nominal"),  Text::tr("lowest"),
                        Text::tr("highest"), Text::tr("error"),    Text::tr("margin"),
                        Text::tr("current")};
    if (withRss) head << Text::tr("RSS band");
    if (withYield) head << Text::tr("yield");
    std::vector<QStringList> rows;
    const std::size_t count =
        std::min<std::size_t>(result.design.rows.size(), static_cast<std::size_t>(ReportRows));
    for (std::size_t k = 0; k < count; ++k) {
        const rd::DesignRow& r = result.design.rows[k];
        QStringList cells = {QString::number(k + 1),
                             LegOf(r, 1, QString()),
                             LegOf(r, 2, QString()),
                             QString::fromStdString(r.code1 + " " + r.code2).trimmed(),
                             QString::number(r.vnom_v, 'f', 5),
                             QString::number(r.vmin_v, 'f', 5),
                             QString::number(r.vmax_v, 'f', 5),
                             SignedPercent(r.error_pct),
                             QString::number(r.margin_v, 'f', 5),
                             Amps(r.idiv_a)};
        if (withRss) {
            cells << QStringLiteral("%1–%2").arg(QString::number(result.rss[k].lo, 'f', 4),
                                                 QString::number(result.rss[k].hi, 'f', 4));
        }
        if (withYield) cells << YieldText(result.yieldPct[k]);
        rows.push_back(cells);
    }
    // The header becomes the first element, which PaintRows takes off again before it counts rows.
    rows.insert(rows.begin(), head);
    return rows;
}

void PaintRows(Pages& pages, const ReportInput& in) {
    const rd::AcceptanceResult& result = in.result;
    std::vector<QStringList> rows = RowTexts(result);
    const QStringList head = rows.front();
    rows.erase(rows.begin());
    const std::size_t count = rows.size();
    QPainter& painter = pages.painter();
    const QFont font = ReportFont(8);
    const QFont bold = ReportFont(8, true);
    // Columns are measured in bold, the font of the header; the rows in regular weight then
    // normally need no more than that.
    const QFontMetricsF fm(bold, painter.device());
    std::vector<double> widths(static_cast<std::size_t>(head.size()));
    for (qsizetype c = 0; c < head.size(); ++c) {
        double w = fm.horizontalAdvance(head[c]);
        for (const QStringList& row : rows) w = std::max(w, fm.horizontalAdvance(row[c]));
        widths[static_cast<std::size_t>(c)] = w;
    }
    double total = 0;
    for (double w : widths) total += w;
    // Spreads the unused width evenly between the columns. With 680 units, texts of 500 in total
    // and ten columns, each of the nine gaps gets 20. The gap never drops below 2, and the inner
    // max keeps a single column from dividing by zero.
    const double gap =
        std::max(2.0, (pages.width() - total) / std::max<double>(1, head.size() - 1));
    const double line = fm.height() + 3;
    // Asks for room row by row, so a long table goes on over several pages. need() has to run
    // before pages.y() is read, as it may move the cursor to a new page.
    const auto paintRow = [&](const QStringList& cells, const QFont& f, const QColor& color) {
        pages.need(line);
        painter.setFont(f);
        painter.setPen(color);
        double x = 0;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const double w = widths[static_cast<std::size_t>(c)];
            // Column 3 holds the marking codes and is aligned left; numbers are aligned right. A
            // column added before it in RowTexts would shift this index.
            painter.drawText(QRectF(x, pages.y(), w, line),
                             (c == 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             cells[c]);
            x += w + gap;
        }
        pages.advance(line);
    };
    paintRow(head, bold, Ink);
    painter.setPen(QPen(Rule, 1));
    painter.drawLine(QPointF(0, pages.y()), QPointF(pages.width(), pages.y()));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The texts and the design rows share the index k because RowTexts built them in order
        // from the first row.
        paintRow(rows[k], font, result.design.rows[k].margin_v < 0 ? Miss : Ink);
    }
    pages.advance(4);
    // The listing may be longer than the table, and the note tells the reader whether rows were
    // left out.
    pages.paragraph(result.design.rows.size() > count
                        ? Text::tr("The first %1 of %2 rows, in the listing's order.")
                              .arg(count)
                              .arg(result.design.rows.size())
                        : Text::tr("Every row of the listing, in its order."),
                    ReportFont(8), Faint);
}

// A picture under its title, the two kept on one page.
template <typename Paint>
void TitledPicture(Pages& pages, const QString& title, double height, Paint paint) {
    const QFont font = ReportFont(10, true);
    pages.need(QFontMetricsF(font, pages.painter().device()).height() * 2 + height);
    pages.paragraph(title, font);
    paint(QRectF(0, pages.y(), pages.width(), height));
    pages.advance(height + 8);
}

// The chosen pair: its figures beside its schematic, then its RSS shares and its histogram.
void PaintPair(Pages& pages, const ReportInput& input, const QFont& pictureFont) {
    QPainter& painter = pages.painter();
    const rd::AnalysisResult& a = input.details.analysis;
    // The line height of the picture font is the unit in which the pictures are sized, so they
    // grow with their lettering.
    const double u = QFontMetricsF(pictureFont, painter.device()).height();
    const QSizeF schematic = SchematicSize(u);
    pages.heading(Text::tr("Chosen pair: %1 / %2")
                      .arg(ChosenLeg(input.details, 1), ChosenLeg(input.details, 2)),
                  schematic.height());
    // Drawn before the figures and without moving the cursor, so the figures start level with it.
    // The heading has already kept room for its height.
    PaintSchematic(painter, pictureFont, QPointF(pages.width() - schematic.width(), pages.y()),
                   a.topology, HasPinCurrent(input.pairRequest.model.ipin));
    const double top = pages.y();
    pages.pairs(PairFigures(input), schematic.width() + 10);
    pages.advance(std::max(0.0, top + schematic.height() - pages.y()) + 6);

    const rd::PairDetails& d = input.details;
    // Height and picture are computed from the same two sets of shares; passing different ones
    // would leave the rows too much or too little room.
    TitledPicture(
        pages, Text::tr("Each source's share of the RSS band"),
        SharesHeight(u, SharesTwoSided(d.rssMinus, d.rssPlus), ShareRows(d.rssMinus, d.rssPlus)),
        [&](const QRectF& at) { PaintShares(painter, pictureFont, at, d.rssMinus, d.rssPlus); });
    HistogramMarks marks;
    // The window and the target come from the pair's own request and not from the listing's, so
    // the marks belong to the same request as the histogram.
    marks.window = input.pairRequest.window;
    marks.target = input.pairRequest.vout;
    marks.mean = a.meanV;
    marks.low = a.p0135V;
    marks.high = a.p99865V;
    TitledPicture(pages, Text::tr("Monte Carlo outputs"), u * 13, [&](const QRectF& at) {
        PaintHistogram(painter, pictureFont, at, d.histogram, marks);
    });
}

}  // namespace

// Goes by the locale's territory and not by its language: English for the United States gives
// Letter, English for the United Kingdom gives A4. Any territory not listed gets A4.
QPageSize::PageSizeId ReportPageSize(const QLocale& locale) {
    switch (locale.territory()) {
        case QLocale::UnitedStates:
        case QLocale::Canada:
        case QLocale::Mexico:
        case QLocale::Belize:
        case QLocale::Chile:
        case QLocale::Colombia:
        case QLocale::CostaRica:
        case QLocale::ElSalvador:
        case QLocale::Guatemala:
        case QLocale::Nicaragua:
        case QLocale::Panama:
        case QLocale::Philippines:
        case QLocale::PuertoRico:
        case QLocale::Venezuela:
        case QLocale::DominicanRepublic:
        case QLocale::UnitedStatesVirginIslands: return QPageSize::Letter;
        default: return QPageSize::A4;
    }
}

// Paints everything in reading order on whatever paged device it gets. The painter is created
// first because Pages scales it at once, and it ends on return, which completes the last page.
void PaintReport(QPagedPaintDevice& device, const ReportInput& input) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    Pages pages(device, painter);

    pages.paragraph(Text::tr("Feedback divider design report"), ReportFont(18, true));
    // Uses the program's default locale for the date, whereas the locale given to WriteReportPdf
    // chooses the paper size.
    pages.paragraph(QLocale().toString(input.made, QLocale::LongFormat), ReportFont(9), Faint);
    pages.advance(6);

    pages.heading(Text::tr("Conditions"));
    pages.pairs(Conditions(input));

    const QFont pictureFont = ReportFont(8.5);
    PaintPair(pages, input, pictureFont);

    // The band picture as tall as its bands need: a row each under its header, legend and axis.
    const double u = QFontMetricsF(pictureFont, &device).height();
    const BandScene scene = SceneOf(input);
    // Six line heights cover the parts around the bands, and each band adds 1.6. With a line
    // height of 13 and ten bands this is 13 × 22 + 30 = 316 units.
    const double bandsHeight = u * (6 + 1.6 * static_cast<double>(scene.bands.size())) + 30;
    pages.heading(Text::tr("Output bands of the first pairs"), bandsHeight);
    pages.need(bandsHeight);
    PaintBands(painter, pictureFont, QRectF(0, pages.y(), pages.width(), bandsHeight), scene);
    pages.advance(bandsHeight + 8);

    // Three line heights keep the heading together with the start of the table instead of leaving
    // it alone at the foot of a page.
    pages.heading(Text::tr("The first rows of the listing"), u * 3);
    PaintRows(pages, input);
}

bool WriteReportPdf(const QString& path, const ReportInput& input, const QLocale& locale,
                    QString* error) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At this resolution one device pixel is one layout unit, so Pages scales by 1.
        writer.setResolution(static_cast<int>(Unit));
        // Margins of 15 mm leave 180 mm of an A4 page's width, about 680 layout units.
        writer.setPageLayout(QPageLayout(QPageSize(ReportPageSize(locale)), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setTitle(Text::tr("Feedback divider design report"));
        writer.setCreator(QStringLiteral("Rezmora"));
        PaintReport(writer, input);
    }
    // Success or failure, and the text in `error`, come from this step alone.
    return WriteWholeFile(path, pdf, error);
}

}  // namespace rezmora::report
