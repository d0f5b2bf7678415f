#include "app/designer/InputTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <algorithm>
#include <cctype>
#include <type_traits>

#include "app/designer/RegulatorPicker.h"

namespace rezmora::designer {

namespace {

using In = DesignerInputs;
using W = DesignerWidgets;

bool PercentWindow(const In& in) { return in.windowMode == WindowMode::Percent; }
bool VoltsWindow(const In& in) { return in.windowMode == WindowMode::Volts; }

// The rows follow the window's groups. Columns: settings key, member, control, option, label,
// tip, placeholder, required, used.
const InputField Fields[] = {
    // The output.
    {"vout", &In::vout, &W::voutEdit, "--vout",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Target"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Target output voltage in volts"),
     nullptr, true},
    {"windowMode", &In::windowMode, &W::windowModeCombo},
    {"windowPercent", &In::windowPercent, &W::windowPercentEdit, "--window",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Window"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Allowed deviation from the target, in percent"),
     nullptr, true, PercentWindow},
    {"windowLo", &In::windowLo, &W::windowLoEdit, "--window",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Window"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Lowest allowed output voltage"),
     nullptr, true, VoltsWindow},
    {"windowHi", &In::windowHi, &W::windowHiEdit, "--window",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Window"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Highest allowed output voltage"),
     nullptr, true, VoltsWindow},
    {"topology", &In::topology, &W::topologyCombo, "--topology",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Topology"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "fb: Vout = Vs·(1 + R1/R2) + I·R1\n"
                       "adj: Vout = Vs·(1 + R2/R1) + I·R2")},

    // The regulator. Its part is kept and saved by name; the fields below hold its numbers, or
    // others typed over them, and go to the engine as they stand.
    {"regulator", &In::regulator, &W::regulatorPicker, "--regulator",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Part")},
    {"vsense", &In::vsense, &W::vsEdit, "--vsense",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Vsense typ"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Reference voltage at the pin, typical value"),
     nullptr, true},
    {"vsenseMin", &In::vsenseMin, &W::vsMinEdit, "--vsense-min",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Vsense min"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Lowest reference voltage; empty: the typical value")},
    {"vsenseMax", &In::vsenseMax, &W::vsMaxEdit, "--vsense-max",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Vsense max"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Highest reference voltage; empty: the typical value")},
    {"ipin", &In::ipin, &W::ipinEdit, "--ipin",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Pin current typ"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Pin current in amps, such as 100n or -50u; positive into the "
                       "feedback pin, out of the ADJ pin"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "0")},
    {"ipinMin", &In::ipinMin, &W::ipinMinEdit, "--ipin-min",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Pin current min"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Lowest pin current; empty: the typical value")},
    {"ipinMax", &In::ipinMax, &W::ipinMaxEdit, "--ipin-max",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Pin current max"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Highest pin current; empty: the typical value")},

    // The resistors.
    {"series", &In::series, &W::seriesCombo, "--series",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Series"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "E3 to E192, or a union such as E96+E24")},
    {"values", &In::values, &W::valuesEdit, "--values",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Stock list"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "A file with one value per line, optionally with its "
                       "tolerance (10k 1%); it takes the place of the series"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "none: the series")},
    {"rangeLo", &In::rangeLo, &W::rangeLoEdit, "--range",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Range"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Smallest value in ohms, such as 10, 4k7, 4.7k or 1M")},
    {"rangeHi", &In::rangeHi, &W::rangeHiEdit, "--range",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Range"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Largest value in ohms, such as 10, 4k7, 4.7k or 1M")},
    {"exclude", &In::exclude, &W::excludeEdit, "--exclude",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Exclude"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Values to leave out, separated by commas"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "e.g. 910, 1.1k")},
    {"tol1", &In::tol1, &W::tol1Edit, "--tol1",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Tolerance R1"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Tolerance of R1 in percent; empty: the series' own"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "series")},
    {"tol2", &In::tol2, &W::tol2Edit, "--tol2",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Tolerance R2"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Tolerance of R2 in percent; empty: the series' own"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "series")},
    {"legs", &In::legs, &W::legsCombo, "--legs",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Legs"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Each of R1 and R2 as one resistor, or as two in series or in parallel "
                       "drawn from the same values, each at its own tolerance; every form also "
                       "keeps two resistors where one value would do (10k + 10k beside 20k)")},
    {"boardValues", &In::boardValues, &W::boardEdit, "--bom",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Values on the board"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "The values the board already carries, one per line, optionally with "
                       "its tolerance (10k 1%): the pairs may use them, and each row counts "
                       "the values it adds"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "none")},

    // The limits and the order.
    {"idivMin", &In::idivMin, &W::idivMinEdit, "--idiv-min",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Divider current min"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Least nominal divider current in amps, such as 100u")},
    {"idivMax", &In::idivMax, &W::idivMaxEdit, "--idiv-max",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Divider current max"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Greatest nominal divider current in amps, such as 1m")},
    {"rtotMin", &In::rtotMin, &W::rtotMinEdit, "--rtot-min",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "R1 + R2 min"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Least R1 + R2 in ohms")},
    {"rtotMax", &In::rtotMax, &W::rtotMaxEdit, "--rtot-max",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "R1 + R2 max"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Greatest R1 + R2 in ohms")},
    {"biasRatio", &In::biasRatio, &W::biasRatioEdit, "--bias-ratio",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Bias ratio"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "The divider current at its lowest is at least this many "
                       "times the largest pin current")},
    {"sort", &In::sort, &W::sortCombo, "--sort",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Order"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "The order of the rows; a click on a column header sorts the "
                       "table by that column instead")},
    {"targetCurrent", &In::targetCurrent, &W::targetCurrentEdit, "--target-current",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Target current"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "The divider current to aim for when ordering by current")},
    {"top", &In::top, &W::topEdit, "--top",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Keep first"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Keep only the first rows of the order; empty: all"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "all")},
    {"maxNew", &In::maxNew, &W::maxNewEdit, "--max-new",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Max new values"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Keep only the pairs that add at most this many values to the board; "
                       "empty: any"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "any")},

    // The statistics.
    {"accept", &In::accept, &W::acceptCombo, "--accept",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Accept by"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "worst case: every corner of the tolerances and spreads stays "
                       "inside the window\n"
                       "RSS: the nominal output and its root-sum-square band stay inside\n"
                       "yield: at least the least yield of Monte Carlo samples land inside")},
    // The least yield goes to the engine after the method (yield:99), so the method's option
    // names it; a message about the yield itself names this field.
    {"minYield", &In::minYield, &W::minYieldEdit, "--accept",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Least yield"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Share of the samples that must land inside the window, in "
                       "percent"),
     nullptr, false, DrawsSamples},
    {"samples", &In::samples, &W::samplesEdit, "--samples",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Samples"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Monte Carlo samples drawn for each pair")},
    {"seed", &In::seed, &W::seedEdit, "--seed",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Seed"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Seed of the random draws: the same seed gives the same yields")},
    {"dist", &In::dist, &W::distCombo, "--dist",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Distribution"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "How each resistor spreads within its tolerance")},
    {"tcr1", &In::tcr1, &W::tcr1Edit, "--tcr1",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "TCR R1"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Temperature coefficient of R1 in ppm/K; it widens the tolerance "
                       "over the temperatures")},
    {"tcr2", &In::tcr2, &W::tcr2Edit, "--tcr2",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "TCR R2"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Temperature coefficient of R2 in ppm/K")},
    {"tempLo", &In::tempLo, &W::tempLoEdit, "--temp",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Temperature"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Lowest operating temperature in °C")},
    {"tempHi", &In::tempHi, &W::tempHiEdit, "--temp",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Temperature"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Highest operating temperature in °C")},
    {"findClass", &In::findClass, &W::findClassCheck, "--find-class",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Find the loosest tolerance class"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "Try the tolerance classes 5 %, 2 %, 1 %, 0.5 %, 0.25 % and "
                       "0.1 % for both resistors and list the loosest that gives a "
                       "pair; the tolerance fields are not used")},
    {"distinctRatios", &In::distinctRatios, &W::distinctRatiosCheck, "--distinct-ratios",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "One row per ratio"),
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow",
                       "3.57k/1.15k, 35.7k/11.5k and 357k/115k are one design at three "
                       "currents: list the first of them in the order, and name the other "
                       "decades in its last column")},
};

// Options that set two fields at once, as the command line's --tol sets both tolerances.
struct SharedOption {
    const char* option;
    const char* label;
    const char* fields[2];  // the options of the fields it sets
};
const SharedOption SharedOptions[] = {
    {"--tol",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Tolerance"),
     {"--tol1", "--tol2"}},
    {"--tcr", QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "TCR"), {"--tcr1", "--tcr2"}},
    // The forms of the legs are chosen with their number, in the one list.
    {"--leg-forms",
     QT_TRANSLATE_NOOP("rezmora::designer::DesignerWindow", "Legs"),
     {"--legs", "--legs"}},
};

const SharedOption* SharedOf(std::string_view option) {
    for (const SharedOption& shared : SharedOptions) {
        if (option == shared.option) return &shared;
    }
    return nullptr;
}

// The window's mode is kept and held by its combo box as "percent" or "volts".
QString ModeText(WindowMode mode) {
    return mode == WindowMode::Volts ? QStringLiteral("volts") : QStringLiteral("percent");
}

// The member's value as the settings and the controls hold it.
QVariant ValueOf(const InputField& field, const DesignerInputs& inputs) {
    return std::visit(
        [&](auto member) -> QVariant {
            const auto& value = inputs.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, WindowMode>) {
                return ModeText(value);
            } else {
                return value;
            }
        },
        field.member);
}

// A value that is no window mode leaves the mode as it was.
void SetValue(const InputField& field, DesignerInputs& inputs, const QVariant& value) {
    std::visit(
        [&](auto member) {
            auto& target = inputs.*member;
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, WindowMode>) {
                const QString text = value.toString();
                if (text == ModeText(WindowMode::Volts)) target = WindowMode::Volts;
                if (text == ModeText(WindowMode::Percent)) target = WindowMode::Percent;
            } else if constexpr (std::is_same_v<T, bool>) {
                target = value.toBool();
            } else {
                target = value.toString();
            }
        },
        field.member);
}

QVariant ReadControl(const QLineEdit* edit) { return edit->text(); }
QVariant ReadControl(const QCheckBox* check) { return check->isChecked(); }
QVariant ReadControl(const QPlainTextEdit* edit) { return edit->toPlainText(); }
QVariant ReadControl(const RegulatorPicker* picker) { return picker->part(); }
QVariant ReadControl(const QComboBox* combo) {
    if (combo->isEditable()) return combo->currentText();
    return combo->currentData().toString();
}

void WriteControl(QLineEdit* edit, const QVariant& value) { edit->setText(value.toString()); }
void WriteControl(QCheckBox* check, const QVariant& value) { check->setChecked(value.toBool()); }
// The same text again leaves the cursor where the user put it.
void WriteControl(QPlainTextEdit* edit, const QVariant& value) {
    if (edit->toPlainText() != value.toString()) edit->setPlainText(value.toString());
}
void WriteControl(RegulatorPicker* picker, const QVariant& value) {
    picker->setPart(value.toString());
}
// A choice the list does not hold leaves the current one.
void WriteControl(QComboBox* combo, const QVariant& value) {
    if (combo->isEditable()) {
        combo->setEditText(value.toString());
        return;
    }
    const int index = combo->findData(value.toString());
    if (index >= 0) combo->setCurrentIndex(index);
}

void ConnectControl(QLineEdit* edit, QObject* context, const std::function<void()>& edited) {
    QObject::connect(edit, &QLineEdit::textChanged, context, [edited] { edited(); });
}
void ConnectControl(QCheckBox* check, QObject* context, const std::function<void()>& edited) {
    QObject::connect(check, &QCheckBox::toggled, context, [edited] { edited(); });
}
void ConnectControl(QPlainTextEdit* edit, QObject* context, const std::function<void()>& edited) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, context, [edited] { edited(); });
}
void ConnectControl(RegulatorPicker* picker, QObject* context,
                    const std::function<void()>& edited) {
    QObject::connect(picker, &RegulatorPicker::partChanged, context, [edited] { edited(); });
}
void ConnectControl(QComboBox* combo, QObject* context, const std::function<void()>& edited) {
    if (combo->isEditable()) {
        QObject::connect(combo, &QComboBox::currentTextChanged, context, [edited] { edited(); });
    } else {
        QObject::connect(combo, &QComboBox::currentIndexChanged, context, [edited] { edited(); });
    }
}

}  // namespace

std::span<const InputField> InputFields() { return Fields; }

QWidget* ControlOf(const InputField& field, const DesignerWidgets& widgets) {
    return std::visit([&](auto control) -> QWidget* { return widgets.*control; }, field.control);
}

bool InUse(const InputField& field, const DesignerInputs& inputs) {
    return field.used == nullptr || field.used(inputs);
}

DesignerInputs ReadInputs(const DesignerWidgets& widgets) {
    DesignerInputs inputs;
    for (const InputField& field : Fields) {
        std::visit([&](auto control) { SetValue(field, inputs, ReadControl(widgets.*control)); },
                   field.control);
    }
    return inputs;
}

void WriteInputs(const DesignerWidgets& widgets, const DesignerInputs& inputs) {
    for (const InputField& field : Fields) {
        std::visit([&](auto control) { WriteControl(widgets.*control, ValueOf(field, inputs)); },
                   field.control);
    }
}

void ConnectEdits(const DesignerWidgets& widgets, QObject* context,
                  const std::function<void()>& edited) {
    for (const InputField& field : Fields) {
        std::visit([&](auto control) { ConnectControl(widgets.*control, context, edited); },
                   field.control);
    }
}

std::vector<QWidget*> FieldsOf(std::string_view option, const DesignerWidgets& widgets,
                               const DesignerInputs& inputs) {
    const SharedOption* shared = SharedOf(option);
    std::vector<QWidget*> fields;
    for (const InputField& field : Fields) {
        if (field.option == nullptr || !InUse(field, inputs)) continue;
        const bool named =
            shared != nullptr ? std::ranges::find_if(shared->fields,
                                                     [&](const char* o) {
                                                         return std::string_view(o) == field.option;
                                                     }) != std::end(shared->fields)
                              : option == field.option;
        if (named) fields.push_back(ControlOf(field, widgets));
    }
    return fields;
}

const char* OptionLabel(std::string_view option) {
    if (const SharedOption* shared = SharedOf(option)) return shared->label;
    for (const InputField& field : Fields) {
        if (field.option != nullptr && option == field.option) return field.label;
    }
    return nullptr;
}

std::vector<std::string_view> KnownOptions() {
    std::vector<std::string_view> options;
    for (const InputField& field : Fields) {
        if (field.option != nullptr && std::ranges::find(options, field.option) == options.end()) {
            options.emplace_back(field.option);
        }
    }
    for (const SharedOption& shared : SharedOptions) options.emplace_back(shared.option);
    return options;
}

QString FieldLabel(std::string_view option) {
    const char* label = OptionLabel(option);
    if (label == nullptr)
        return QString::fromUtf8(option.data(), static_cast<qsizetype>(option.size()));
    // The labels are the window's texts.
    return QCoreApplication::translate("rezmora::designer::DesignerWindow", label);
}

QString DescribeOptionMessage(const std::string& text) {
    const std::vector<std::string_view> options = KnownOptions();
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text.compare(i, 2, "--") == 0) {
            for (const std::string_view option : options) {
                if (text.compare(i, option.size(), option) != 0) continue;
                // Only a whole option: --tol is not the start of --tol1.
                const std::size_t end = i + option.size();
                if (end < text.size() &&
                    (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) {
                    continue;
                }
                out += FieldLabel(option).toStdString();
                i = end;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return QString::fromStdString(out);
}

DesignerInputs LoadInputs(QSettings& settings) {
    DesignerInputs inputs;
    settings.beginGroup(QStringLiteral("inputs"));
    for (const InputField& field : Fields) {
        const QString key = QLatin1String(field.key);
        if (settings.contains(key)) SetValue(field, inputs, settings.value(key));
    }
    settings.endGroup();
    return inputs;
}

void SaveInputs(QSettings& settings, const DesignerInputs& inputs) {
    settings.beginGroup(QStringLiteral("inputs"));
    for (const InputField& field : Fields) {
        settings.setValue(QLatin1String(field.key), ValueOf(field, inputs));
    }
    settings.endGroup();
}

}  // namespace rezmora::designer
