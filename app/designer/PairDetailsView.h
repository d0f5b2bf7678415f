#pragma once
// Why this pair: the details of one pair under the designer's inputs, beside its table. The pair
// is the table's selected row or one typed into the check fields (any value, standard or not,
// each with its tolerance or the listed one). It shows the topology's formula and schematic, the
// tolerances, the nominal output and its error, the worst case's corners and margins, the RSS
// band's sources, the Monte Carlo histogram and figures, the divider current, the dissipation and
// the marking codes. The details are worked out on a worker thread.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/designer/DesignerInputs.h"
#include "design/Analysis.h"
#include "design/Design.h"
#include "design/PairDetails.h"

class QLabel;
class QLayout;
class QLineEdit;
class QScrollArea;

namespace rezmora::designer {

class HistogramChart;
class PairDetailsRunner;
struct PairDetailsOutcome;
class SchematicPicture;
class ShareChart;

class PairDetailsView : public QWidget {
    Q_OBJECT

public:
    // The typed pair settles this long before its details are worked out.
    static constexpr int DebounceMs = 200;

    explicit PairDetailsView(QWidget* parent = nullptr);
    ~PairDetailsView() override;

    // Turns a pair into the analysis's option texts under the window's current inputs.
    using TextsSource = std::function<rezmora::design::AnalyzeOptionTexts(const PairTexts&)>;
    void setTextsSource(TextsSource source);

    // The pair in the check fields, as typed.
    PairTexts pair() const;
    // Fills the check fields and works the pair's details out.
    void checkPair(const PairTexts& pair);
    // A row of the table: its values exactly, with the tolerances it was listed with.
    void showRow(double r1, double r2);
    // Works the details of the pair in the fields out again, under the current inputs.
    void refresh();
    // A row whose legs are two resistors, each resistor at the tolerance the listing gave it:
    // its details resistor by resistor. The check fields, which take single values, are left
    // empty.
    void showLegRow(const rezmora::design::DesignRow& row, const rezmora::design::PairLegs& legs);
    // The row of legs on display, if one is.
    const std::optional<rezmora::design::DesignRow>& legRow() const { return legRow_; }

    // Details are still being worked out.
    bool computing() const;
    // The details shown and the request they answer; nothing while an error or a hint shows.
    const std::optional<rezmora::design::PairDetails>& details() const { return details_; }
    const rezmora::design::AnalyzeRequest& request() const { return request_; }
    // The hint or error above the details; empty while they show.
    QString message() const;
    bool isMarked(const QWidget* field) const;

    QLineEdit* r1Edit() const { return r1Edit_; }
    QLineEdit* tol1Edit() const { return tol1Edit_; }
    QLineEdit* r2Edit() const { return r2Edit_; }
    QLineEdit* tol2Edit() const { return tol2Edit_; }
    const SchematicPicture* schematic() const { return schematic_; }
    const ShareChart* shareChart() const { return shares_; }
    const HistogramChart* histogramChart() const { return histogram_; }
    // The text of one figure by its label's object name ("lowestLabel", "yieldLabel", ...).
    QString figureText(const char* name) const;

signals:
    // New details, an error or a hint is on display.
    void shown();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    QLayout* createCheckRow();
    QWidget* createFigures();
    QLabel* addFigure(const char* name, const char* caption);
    void retranslate();
    void edited();
    void showOutcome(const PairDetailsOutcome& outcome);
    void showMessage(const QString& message, const std::vector<QWidget*>& fields, bool error);
    void clearMarks();
    void setTips();
    // Writes the figures of details_ in the window's language, one part of the view each.
    void render();
    void renderCircuit();
    void renderWorstCase();
    void renderSpread();
    void renderDivider();
    void setFigure(const char* name, const QString& html) const;
    // The inputs' sides at a corner and their values there: "R1 low 32.67 kΩ, ...".
    QString cornerText(const rezmora::design::Corner& corner) const;
    void setDetailsVisible(bool visible);
    // Works the details of the row of legs out under the current inputs.
    void runLegRow();
    // What shows while new details are worked out.
    void showWorking();
    void hideLegRow();
    // A resistor's name in the details: R1 or R2, or R1a and R1b in a leg of two.
    QString resistorName(int place, bool second) const;

    TextsSource source_;
    PairDetailsRunner* runner_ = nullptr;
    QTimer debounce_;
    bool filling_ = false;  // the program fills the check fields
    // A row's values exactly as listed; dropped as soon as a field is typed into.
    std::optional<std::pair<double, double>> rowPair_;

    QLineEdit* r1Edit_ = nullptr;
    QLineEdit* tol1Edit_ = nullptr;
    QLineEdit* r2Edit_ = nullptr;
    QLineEdit* tol2Edit_ = nullptr;
    QLabel* checkLabel_ = nullptr;
    std::vector<std::pair<QLabel*, const char*>> captions_;
    QLabel* messageLabel_ = nullptr;
    QScrollArea* area_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* emptySpace_ = nullptr;  // below the hint while no details show
    SchematicPicture* schematic_ = nullptr;
    ShareChart* shares_ = nullptr;
    HistogramChart* histogram_ = nullptr;
    std::vector<QWidget*> marked_;
    QString message_;
    bool messageIsError_ = false;
    // The hint on display, untranslated, so that it follows the language; nullptr for none.
    const char* hint_ = nullptr;
    // Its texts stand in the source file, where the translation tools find them.
    static const char* const EmptyHint;
    static const char* const WorkingHint;

    rezmora::design::AnalyzeRequest request_;
    std::optional<rezmora::design::PairDetails> details_;
    std::optional<rezmora::design::DesignRow> legRow_;
    std::optional<rezmora::design::PairLegs> legs_;
};

}  // namespace rezmora::designer
