/*
 * Turns an engine refusal into one line for the window: Describe settles the field's label, and
 * Sentence hands the fault to the value, relation or stock sentences. Which of the three answers
 * depends on the order of the enumerators in OptionProblem. The helpers in the unnamed namespace
 * supply the parts: the unit of an option, amounts, the user's own text cut to length, and labels
 * and choices looked up in InputFields(). Nothing is kept between calls; the widgets are read only
 * to show a choice as its list does.
 */
#include "app/designer/OptionMessage.h"

#include <QComboBox>
#include <QLineEdit>
#include <string_view>
#include <variant>

#include "app/designer/InputTable.h"
#include "design/DesignOptions.h"
#include "report/EngineeringText.h"

namespace rezmora::designer {

using report::Engineering;

namespace {

namespace rd = rezmora::design;
using rd::IntervalEnd;
using rd::OptionFault;
using rd::OptionProblem;

// The unit the window shows beside the option's fields.
QString UnitOf(std::string_view option) {
    // Amount compares with "V", "A" and "Ω" letter for letter to choose the SI prefix form, so
    // these units must be spelled the same in both places.
    const struct {
        std::string_view option;
        const char16_t* unit;
    } units[] = {
        {"--vout", u"V"},
        {"--window", u"V"},
        {"--vsense", u"V"},
        {"--vsense-min", u"V"},
        {"--vsense-max", u"V"},
        {"--ipin", u"A"},
        {"--ipin-min", u"A"},
        {"--ipin-max", u"A"},
        {"--idiv-min", u"A"},
        {"--idiv-max", u"A"},
        {"--target-current", u"A"},
        {"--range", u"Ω"},
        {"--rtot-min", u"Ω"},
        {"--rtot-max", u"Ω"},
        {"--exclude", u"Ω"},
        {"--values", u"Ω"},
        {"--bom", u"Ω"},
        {"--tol", u"%"},
        {"--tol1", u"%"},
        {"--tol2", u"%"},
        {"--accept", u"%"},
        {"--temp", u"°C"},
        {"--tcr", u"ppm/K"},
        {"--tcr1", u"ppm/K"},
        {"--tcr2", u"ppm/K"},
    };
    for (const auto& u : units) {
        if (u.option == option) return QString::fromUtf16(u.unit);
    }
    // An option not in the table has no unit, and Amount then writes the bare number.
    return {};
}

// Text as typed, as a message shows it: cut short after 60 characters, and control characters
// as '?'.
QString Typed(const std::string& text) {
    // Decoded before it is measured, so the limit counts UTF-16 units and not bytes: an "Ω" counts
    // once, though it takes two bytes in UTF-8.
    QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    constexpr qsizetype Longest = 60;
    if (typed.size() > Longest) typed = typed.left(Longest) + QStringLiteral("…");
    for (QChar& c : typed) {
        // Line breaks and tabs are control characters too, so the message stays on one line.
        if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
    }
    return typed;
}

// A number with its unit: volts, amps and ohms with an SI prefix (1 MV, 1 fA, 1 TΩ).
QString Amount(double value, const QString& unit) {
    if (unit == u"V" || unit == u"A" || unit == u"Ω") return Engineering(value, unit, 6);
    // Fifteen significant digits give a typed decimal back as it was: 0.1 stays "0.1", where
    // seventeen would show 0.10000000000000001.
    const QString number = QString::number(value, 'g', 15);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

// A value typed in another field, with that field's unit where it reads as a number: a plain
// number as typed (0.8 V), one with a prefix in the window's notation (1 mA for 1m).
QString TypedAmount(const std::string& text, const QString& unit) {
    // Text that does not parse is shown as typed and without a unit, since a unit would make it
    // look like a number.
    const std::optional<double> value = rd::ParseSiNumber(text);
    if (!value) return Typed(text);
    // Only digits, a point and signs count as plain: "0.8" keeps its typed form, while the "m" in
    // "1m" sends the parsed value through Amount.
    const bool plain = text.find_first_not_of("0123456789.+-") == std::string::npos;
    if (plain && !unit.isEmpty()) return Typed(text) + QLatin1Char(' ') + unit;
    return plain ? Typed(text) : Amount(*value, unit);
}

// A count the engine keeps as a number, in full ("100000", not "1e+05").
QString Count(double count) { return QString::number(static_cast<qulonglong>(count)); }

// The control is a variant of pointers to members, so its held type alone tells the kind of field;
// no widget is needed.
bool IsLineEdit(const InputField& field) {
    return std::holds_alternative<QLineEdit * DesignerWidgets::*>(field.control);
}

// The field a value typed for the option sits in, by its label: the typed one before a list of
// choices (the least yield before the method it goes to the engine with).
QString TypedLabel(std::string_view option) {
    for (const InputField& field : InputFields()) {
        // The null check must come first: comparing a string_view with a null pointer would read
        // through it. Where several line edits share an option, the first in the table gives the
        // label.
        if (field.option != nullptr && option == field.option && IsLineEdit(field)) {
            return QCoreApplication::translate("rezmora::designer::DesignerWindow", field.label);
        }
    }
    return FieldLabel(option);
}

// The option's choice as its list shows it ("highest yield first" for yield); else as typed.
QString ChoiceText(std::string_view option, const std::string& choice,
                   const DesignerWidgets& widgets) {
    for (const InputField& field : InputFields()) {
        if (field.option == nullptr || option != field.option) continue;
        // A field of another kind may share the option with the list, so the search goes on past
        // it instead of giving up.
        const auto* control = std::get_if<QComboBox * DesignerWidgets::*>(&field.control);
        if (control == nullptr) continue;
        // The variant holds a pointer to a member; the first star belongs to the ".*" operator,
        // the second reads that pointer out of the variant.
        const QComboBox* combo = widgets.**control;
        // MatchFixedString without the case flag ignores case, so a choice typed in capitals still
        // finds its entry.
        const int index =
            combo->findData(QString::fromStdString(choice), Qt::UserRole, Qt::MatchFixedString);
        if (index >= 0) return combo->itemText(index);
    }
    return Typed(choice);
}

}  // namespace

QString OptionMessage::Describe(const rd::DesignOptionError& error,
                                const DesignerWidgets& widgets) {
    const OptionFault& fault = error.fault();
    const std::string& option = error.option();
    if (fault.problem == OptionProblem::Other) return DescribeOptionMessage(error.what());
    // Answered before Sentence is asked, because the methods there have no case for either: both
    // would end in a default branch and read as a different problem.
    if (fault.problem == OptionProblem::Missing || fault.problem == OptionProblem::Empty) {
        return tr("%1: empty, type a value").arg(TypedLabel(option));
    }
    // A choice, or the option as a whole, is named by the option's own field.
    const bool whole =
        fault.problem == OptionProblem::NotChoice || fault.problem == OptionProblem::Needs ||
        fault.problem == OptionProblem::CannotCombine || fault.problem == OptionProblem::TooMany;
    const QString label = whole ? FieldLabel(option) : TypedLabel(option);
    QString sentence = Sentence(error, widgets);
    // A line of 0 means the fault belongs to no line. The number goes in first and the sentence
    // last, so a "%1" within the user's text is not taken for a place to fill; the two-argument
    // form below fills both at once for the same reason.
    if (fault.line > 0) sentence = tr("line %1: %2").arg(fault.line).arg(sentence);
    return tr("%1: %2").arg(label, sentence);
}

QString OptionMessage::Subject(const OptionFault& fault) {
    // With an end named, only that end's text is quoted, not the whole from/to text.
    if (fault.end == IntervalEnd::Low) return tr("the lower end “%1”").arg(Typed(fault.endText));
    if (fault.end == IntervalEnd::High) return tr("the upper end “%1”").arg(Typed(fault.endText));
    // In a field, "150%" is quoted as “150”, while a lone "%" stays, as nothing would be left to
    // quote. Text from a numbered line keeps its sign.
    QString text = Typed(fault.text);
    // The window's percentage fields show the sign beside them and take the value without it.
    if (fault.line == 0 && text.size() > 1 && text.endsWith(QLatin1Char('%'))) text.chop(1);
    return tr("“%1”").arg(text);
}

QString OptionMessage::Sentence(const rd::DesignOptionError& error,
                                const DesignerWidgets& widgets) {
    const OptionProblem problem = error.fault().problem;
    // The tests run from the last group to the first and rely on the order of OptionProblem:
    // values before Reversed, relations from Reversed on, stock lists from CannotRead on. A new
    // enumerator must be placed in the group whose method has its case.
    if (problem >= OptionProblem::CannotRead) return StockSentence(error.fault());
    if (problem >= OptionProblem::Reversed) return RelationSentence(error, widgets);
    return ValueSentence(error);
}

QString OptionMessage::ValueSentence(const rd::DesignOptionError& error) {
    const OptionFault& f = error.fault();
    const QString unit = UnitOf(error.option());
    const QString subject = Subject(f);
    switch (f.problem) {
        case OptionProblem::NotNumber:
            return tr("%1 is not a number; type one such as 3.3, 800m or 4k7").arg(subject);
        case OptionProblem::NotPlainNumber:
            return tr("%1 is not a plain number such as 25 or 99.5").arg(subject);
        case OptionProblem::NotWholeNumber:
            if (f.low) {
                // The least count is a pure number, so it is written without the option's unit.
                return tr("%1 is not a whole number of at least %2")
                    .arg(subject, Amount(*f.low, QString()));
            }
            return tr("%1 is not a whole number").arg(subject);
        case OptionProblem::NotPercent:
            return tr("%1 is not a percentage such as 1 or 0.5").arg(subject);
        case OptionProblem::NotInterval:
            // Three faults share this problem: no end named means the text is no pair at all; an
            // end with text is not a number; an end without text is empty, and is said so rather
            // than quoted as “”.
            if (f.end == IntervalEnd::None) {
                return tr("%1 is not a lowest and a highest value").arg(subject);
            }
            if (!f.endText.empty()) return tr("%1 is not a number").arg(subject);
            return f.end == IntervalEnd::Low ? tr("the lower end is empty")
                                             : tr("the upper end is empty");
        case OptionProblem::NotChoice:
            if (error.option() == "--series") {
                return tr("%1 is not a series; choose E3 to E192, or a union such as E96+E24")
                    .arg(subject);
            }
            return tr("%1 is none of the choices").arg(subject);
        case OptionProblem::NotAboveZero: return tr("%1 must be above zero").arg(subject);
        case OptionProblem::BelowLeast:
            // A limit the fault leaves out reads as 0 here and in the cases below. For "--tol"
            // with a low of 0.01, "0.001" gives “0.001” must be at least 0.01 %.
            return tr("%1 must be at least %2").arg(subject, Amount(f.low.value_or(0), unit));
        case OptionProblem::AboveMost:
            return tr("%1 must be at most %2").arg(subject, Amount(f.high.value_or(0), unit));
        case OptionProblem::NearZero:
            return tr("%1 must be 0 or at least %2 in size")
                .arg(subject, Amount(f.low.value_or(0), unit));
        case OptionProblem::OutsideRange:
            return tr("%1 must lie from %2 to %3")
                .arg(subject, Amount(f.low.value_or(0), unit), Amount(f.high.value_or(0), unit));
        // Also takes each problem before Reversed that has no case above, so a new one needs its
        // own case or it will read as this percentage.
        default:  // NotBelowHundred
            return tr("%1 must be at least 0 % and below 100 %").arg(subject);
    }
}

QString OptionMessage::RelationSentence(const rd::DesignOptionError& error,
                                        const DesignerWidgets& widgets) {
    const OptionFault& f = error.fault();
    const QString unit = UnitOf(error.option());
    const QString subject = Subject(f);
    // Meant for the cases where f.other is an option. WidensTolerance and HoldsNoValue put f.other
    // into the sentence as it stands.
    const QString other = FieldLabel(f.other);
    switch (f.problem) {
        case OptionProblem::Reversed: return tr("the lower end is above the upper end");
        case OptionProblem::AboveOther:
            return tr("%1 is above %2 (%3)")
                .arg(subject, other, TypedAmount(f.otherText, UnitOf(f.other)));
        case OptionProblem::BelowOther:
            return tr("%1 is below %2 (%3)")
                .arg(subject, other, TypedAmount(f.otherText, UnitOf(f.other)));
        case OptionProblem::MissesTarget:
            // Here the interval and the target come from the fault's numbers, not from the typed
            // text: low 3.2, high 3.25 and number 3.3 say that 3.2 V to 3.25 V misses 3.3 V.
            return tr("%1 to %2 does not hold the target %3")
                .arg(Amount(f.low.value_or(0), unit), Amount(f.high.value_or(0), unit),
                     Amount(f.number, unit));
        case OptionProblem::Needs: {
            const QString chosen = ChoiceText(error.option(), f.text, widgets);
            // Without otherText the other field merely has to be filled, so its typed field is
            // named; with it, one certain choice is required there, shown in the words of its
            // list.
            if (f.otherText.empty()) {
                return tr("“%1” needs a value in %2").arg(chosen, TypedLabel(f.other));
            }
            return tr("“%1” works only with “%2” under %3; choose it there")
                .arg(chosen, ChoiceText(f.other, f.otherText, widgets), other);
        }
        case OptionProblem::CannotCombine: return tr("cannot be used together with %1").arg(other);
        case OptionProblem::WidensTolerance:
            // Four significant digits: 104.2531 is shown as 104.3.
            return tr("%1 widens the tolerance of %2 to %3 % over the temperatures, 100 % or more")
                .arg(subject, QString::fromStdString(f.other), QString::number(f.number, 'g', 4));
        case OptionProblem::LeavesNoValue:
            return tr("%1 leaves no value in the range").arg(subject);
        case OptionProblem::HoldsNoValue:
            if (f.other.empty()) return tr("no value of the stock list lies in it");
            return tr("no %1 value lies in it").arg(QString::fromStdString(f.other));
        default:  // TooMany
            // TooMany has several sources, told apart in this order: a typed list, a file, the
            // samples of the yields, and last the pairs that fit. The file test comes before the
            // "--accept" test, so a named file is blamed first.
            if (error.option() == "--bom" && f.file.empty()) return StockSentence(f);
            if (!f.file.empty()) {
                return tr("“%1” holds more than %2 values").arg(Typed(f.file), Count(f.number));
            }
            if (error.option() == "--accept") {
                return tr("the yields would draw more than %1 samples and take too long: narrow "
                          "the window or the range, or lower the samples")
                    .arg(Count(f.number));
            }
            return tr("more than %1 pairs fit: narrow the window or the range, or keep fewer rows")
                .arg(Count(f.number));
    }
}

QString OptionMessage::StockSentence(const OptionFault& f) {
    const QString file = Typed(f.file);
    // A list typed into the window (the board's values) has no file to name.
    if (f.file.empty()) {
        // Only these two problems read differently without a file; the others break out to the
        // switch below.
        switch (f.problem) {
            case OptionProblem::ListsNoValue: return tr("the list holds no value");
            case OptionProblem::TooMany:
                return tr("the list holds more than %1 values").arg(Count(f.number));
            default: break;
        }
    }
    switch (f.problem) {
        case OptionProblem::CannotRead: return tr("cannot read “%1”").arg(file);
        case OptionProblem::IsFolder: return tr("“%1” is a folder, not a stock list").arg(file);
        case OptionProblem::ListsNoValue: return tr("“%1” lists no value").arg(file);
        // The line faults from here on name no file; Describe puts their line number in front.
        case OptionProblem::LineTooLong:
            return tr("longer than %1 characters").arg(Count(f.number));
        case OptionProblem::NotStockLine:
            return tr("“%1” is not a value with an optional tolerance, such as 10k or 10k 1%")
                .arg(Typed(f.text));
        case OptionProblem::NoTolerance:
            return tr("“%1” has no tolerance: write one after the value (10k 1%), or type the "
                      "tolerances of R1 and R2")
                .arg(Typed(f.text));
        default:  // RepeatsValue
            return tr("“%1” repeats the value of line %2 with another tolerance")
                .arg(Typed(f.text))
                .arg(f.otherLine);
    }
}

}  // namespace rezmora::designer
