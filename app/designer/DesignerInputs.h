#pragma once
// The designer's inputs as the user typed them, their defaults, the main window's case, and
// their conversion into the option texts that the design engine parses (so that a bad value
// gets the same message as on the command line).

#include <QString>
#include <functional>
#include <optional>

#include "design/Acceptance.h"
#include "design/DesignOptions.h"

namespace rezmora::designer {

enum class WindowMode {
    Percent,  // target +/- a percentage
    Volts,    // from a lowest to a highest output voltage
};

struct DesignerInputs {
    QString vout = QStringLiteral("3.3");
    WindowMode windowMode = WindowMode::Percent;
    QString windowPercent = QStringLiteral("4");
    QString windowLo = QStringLiteral("3.168");
    QString windowHi = QStringLiteral("3.432");

    QString topology = QStringLiteral("fb");
    // The part of the regulator library the reference and pin current fields were filled from;
    // empty: none. The fields hold its numbers and go to the engine as typed, so that an edited
    // field wins over the part, as an option given beside --regulator does.
    QString regulator;
    QString vsense = QStringLiteral("0.8");
    QString vsenseMin = QStringLiteral("0.788");
    QString vsenseMax = QStringLiteral("0.812");
    QString ipin;  // empty: no pin current
    QString ipinMin;
    QString ipinMax;

    QString series = QStringLiteral("E96");
    QString values;  // a stock list file; empty: the series
    QString rangeLo = QStringLiteral("1k");
    QString rangeHi = QStringLiteral("1M");
    QString exclude;
    QString tol1;  // empty: the series' own
    QString tol2;
    // Each of R1 and R2 one resistor ("1"), or two in series or in parallel: "both" (either
    // form), "series", "parallel" or "all" (either, with the legs that equal one value too).
    QString legs = QStringLiteral("1");
    // The values already on the board, one a line as in a stock list ("10k", "4.7k 1%");
    // empty: no board.
    QString boardValues;

    QString idivMin;
    QString idivMax;
    QString rtotMin;
    QString rtotMax;
    QString biasRatio;

    QString sort = QStringLiteral("margin");
    QString targetCurrent;
    QString top;
    QString maxNew;  // keep pairs adding at most this many values to the board; empty: any

    // How a pair is accepted: "worst" (every corner inside the window), "rss" (the RSS band
    // inside) or "yield" (at least minYield percent of the Monte Carlo samples inside).
    QString accept = QStringLiteral("worst");
    QString minYield = QStringLiteral("99");
    QString samples = QStringLiteral("20000");
    QString seed = QStringLiteral("1");
    QString dist = QStringLiteral("uniform");
    QString tcr1;  // ppm/K; empty: no drift
    QString tcr2;
    QString tempLo;  // the operating temperatures in °C; empty: none
    QString tempHi;
    bool findClass = false;  // try tolerance classes 5 % to 0.1 % in place of the tolerances
    // One row per ratio: the first of the pairs of one ratio at several decades stands for all.
    bool distinctRatios = false;

    bool operator==(const DesignerInputs&) const = default;
};

// The case of the main window's reverse search: its Vout window and Vsense fields as typed, and
// its tolerance class as series and tolerance (E24 at 5 %, E96 with E24 at 1 %) over the two
// decades it searches, ranked by margin.
DesignerInputs MainWindowCase(const QString& vout, const QString& voutMin, const QString& voutMax,
                              const QString& vsense, const QString& vsenseMin,
                              const QString& vsenseMax, bool onePercent);

// The same inputs with the output window in the other mode, converted from the current one: a
// percentage becomes the voltages it spans around the target; two voltages become the largest
// percentage that stays inside both (so a window that is not centred on the target is narrowed,
// never widened, and no pair it accepts leaves the voltages typed). A window that cannot be
// converted (a field that is not a number, a target outside the two voltages) leaves the new
// fields empty, so that the next run asks for them rather than running on older values.
DesignerInputs WithWindowMode(DesignerInputs inputs, WindowMode mode);

// The case of the main window's forward mode: its typed pair and Vsense fields, and the tolerance
// of each resistor in percent (nothing where none is chosen: 1 %). The target is the pair's
// nominal output; the window around it is as wide as the two tolerances and the spread of Vsense
// can move an output, so that the typed pair is among the rows, with every pair that holds the
// output as closely; the series is the tolerances' class (E24 when both are 5 %, else E96 with
// E24), over the default range widened to take in both resistors. A field that holds no number
// leaves what it decides empty or at its default, for the designer to ask for.
DesignerInputs ForwardCase(const QString& r1, const QString& r2, const QString& vsense,
                           const QString& vsenseMin, const QString& vsenseMax,
                           std::optional<double> tol1, std::optional<double> tol2);

// The texts the engine parses. Blanks are dropped, a unit typed after a number (3.3V, 4.7kΩ,
// 100nA) is taken off, a percentage typed without its sign gets one, and an empty optional
// field stays absent.
rezmora::design::DesignOptionTexts ToOptionTexts(const DesignerInputs& inputs);

// The statistics' option texts in the same way. The sampling options go only with the yield
// method, which is the only one that draws samples; with the class search the tolerance fields
// are left out of ToOptionTexts, since the search sets the tolerances itself.
rezmora::design::StatisticsOptionTexts ToStatisticsTexts(const DesignerInputs& inputs);

// One pair to analyse, as typed (or as taken from a row of the table): its two values and, each
// optional, their tolerances in percent.
struct PairTexts {
    QString r1;
    QString r2;
    QString tol1;  // empty: the tolerance the listing gives the value there
    QString tol2;
    bool operator==(const PairTexts&) const = default;
};

// The tolerance the listing gives a value in one place (1 for R1, 2 for R2), as a fraction
// without the drift; nothing where it is not known (the analysis's own default then holds).
using ListedTolerance = std::function<std::optional<double>(double ohms, int place)>;

// The texts of `rezmora-calc analyze` for the pair under these inputs: the same model, window and
// temperature drift as the listing, and the Monte Carlo options of the statistics fields (which
// the analysis draws whatever method accepts the pairs), so that its figures are the command
// line's for the same inputs. A tolerance left empty is the listed one, written exactly.
rezmora::design::AnalyzeOptionTexts ToAnalyzeTexts(const DesignerInputs& inputs,
                                                   const PairTexts& pair,
                                                   const ListedTolerance& listed);

// True when these inputs accept pairs by their Monte Carlo yield, the one method that draws
// samples.
bool DrawsSamples(const DesignerInputs& inputs);

}  // namespace rezmora::designer
