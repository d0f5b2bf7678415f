// The classic calculation as the window runs it: the forward calculation of one pair and the
// reverse search over the E24 and E96+E24 tables from 1 to 97.6 kilo-ohm, in the extended
// precision of core/.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CalculationRecord.h"
#include "core/ForwardCalc.h"
#include "core/FrameworkError.h"
#include "core/NumberConversion.h"
#include "core/ReverseSearch.h"
#include "core/Series.h"
#include "core/SeriesDigits.h"
#include "core/ValueText.h"
#include "python/ArgumentText.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace rezmora::python {

namespace {

// An input with the text that names it in messages: the text as typed, or a number's shortest
// form.
struct Input {
    py::handle value;
    std::string text;
    const char* keyword;
};

Input ReadInput(const py::handle& value, const char* keyword) {
    return {value, NumberText(value, keyword), keyword};
}

// A number as it is. The command line reads "inf" and "nan" as no number at all, so a float
// holding one is refused with the conversion's own error, naming it as typed.
double FiniteNumber(const Input& input) {
    const double value = FloatOf(input.value, input.keyword);
    if (!std::isfinite(value)) throw ConversionError(input.text);
    return value;
}

// A voltage as the window's fields give it: a text through the framework's conversion, a
// number as it is.
double Voltage(const Input& input) {
    if (py::isinstance<py::str>(input.value)) return StrToFloat(input.text);
    return FiniteNumber(input);
}

// A resistor as the window's R1 and R2 fields give it: a text with an optional trailing K for
// kilo-ohms, or a number of the field's unit.
double Resistor(const Input& input) {
    if (py::isinstance<py::str>(input.value)) return ParseOhms(input.text);
    return FiniteNumber(input);
}

// The two tolerance classes, written as the window's selectors show them or as fractions.
std::optional<ToleranceClass> ReadTolerance(const py::handle& value, const char* keyword) {
    const std::optional<std::string> text = OptionalPercentText(value, keyword);
    if (!text) return std::nullopt;
    if (*text == "5%") return ToleranceClass::Percent5;
    if (*text == "1%") return ToleranceClass::Percent1;
    throw py::value_error(std::string("--") + keyword + ": must be 5% or 1%, not '" + *text + "'");
}

// The command line's words for a lowest value above its nominal one or a highest below it.
std::string Above(const char* bound, const Input& boundInput, const char* nominal,
                  const Input& nominalInput, const char* what) {
    return std::string(bound) + ' ' + boundInput.text + " is above " + nominal + ' ' +
           nominalInput.text + ": the lowest " + what + " cannot exceed the nominal one";
}

std::string Below(const char* bound, const Input& boundInput, const char* nominal,
                  const Input& nominalInput, const char* what) {
    return std::string(bound) + ' ' + boundInput.text + " is below " + nominal + ' ' +
           nominalInput.text + ": the highest " + what + " cannot be under the nominal one";
}

struct SenseInputs {
    Input nominal;
    Input min;
    Input max;
};

// Vsense and its bounds; a bound left out is Vsense itself, a spread of zero.
SenseInputs ReadSense(const py::handle& vsense, const py::handle& min, const py::handle& max) {
    const Input nominal = ReadInput(vsense, "vsense");
    return {nominal, min.is_none() ? nominal : ReadInput(min, "vsense_min"),
            max.is_none() ? nominal : ReadInput(max, "vsense_max")};
}

void ConvertSense(const SenseInputs& sense, CalculationRecord& record) {
    record.Vsense = Voltage(sense.nominal);
    record.VsMin = Voltage(sense.min);
    record.VsMax = Voltage(sense.max);
}

void AddSenseProblems(std::string& problems, const SenseInputs& sense, bool minOk, bool maxOk) {
    const auto add = [&problems](const std::string& problem) {
        if (!problems.empty()) problems += '\n';
        problems += problem;
    };
    if (!minOk) add(Above("--vsense-min", sense.min, "--vsense", sense.nominal, "Vsense"));
    if (!maxOk) add(Below("--vsense-max", sense.max, "--vsense", sense.nominal, "Vsense"));
}

struct ForwardResult {
    double vout = 0;
    std::optional<double> voutMin;
    std::optional<double> voutMax;
};

ForwardResult Forward(const py::handle& r1, const py::handle& r2, const py::handle& vsense,
                      const py::handle& vsenseMin, const py::handle& vsenseMax,
                      const py::handle& tol1, const py::handle& tol2) {
    const Input r1Input = ReadInput(r1, "r1");
    const Input r2Input = ReadInput(r2, "r2");
    const SenseInputs sense = ReadSense(vsense, vsenseMin, vsenseMax);
    const std::optional<ToleranceClass> class1 = ReadTolerance(tol1, "tol1");
    const std::optional<ToleranceClass> class2 = ReadTolerance(tol2, "tol2");

    CalculationRecord record;
    record.R1 = Resistor(r1Input);
    record.R2 = Resistor(r2Input);
    ConvertSense(sense, record);
    const ForwardChecks checks = ForwardCalc(record, class1, class2);

    std::string problems;
    AddSenseProblems(problems, sense, checks.vsMinOk, checks.vsMaxOk);
    if (!problems.empty()) throw py::value_error(problems);

    ForwardResult result{record.Vout, std::nullopt, std::nullopt};
    if (checks.rangeComputed()) {
        result.voutMin = record.VoutMin;
        result.voutMax = record.VoutMax;
    }
    return result;
}

py::object Reverse(const py::handle& vout, const py::handle& voutMin, const py::handle& voutMax,
                   const py::handle& vsense, const py::handle& vsenseMin,
                   const py::handle& vsenseMax, const py::handle& tol) {
    const Input voutInput = ReadInput(vout, "vout");
    const Input minInput = ReadInput(voutMin, "vout_min");
    const Input maxInput = ReadInput(voutMax, "vout_max");
    const SenseInputs sense = ReadSense(vsense, vsenseMin, vsenseMax);
    const std::optional<ToleranceClass> tolerance = ReadTolerance(tol, "tol");
    if (!tolerance) throw py::value_error("--tol: must be 5% or 1%, not None");

    CalculationRecord record;
    record.Vout = Voltage(voutInput);
    record.VoutMin = Voltage(minInput);
    record.VoutMax = Voltage(maxInput);
    ConvertSense(sense, record);

    const ReverseCheckResult checks = ReverseChecks(record.Vout, record.VoutMin, record.VoutMax,
                                                    record.Vsense, record.VsMin, record.VsMax);
    if (!checks.allOk()) {
        std::string problems;
        if (!checks.voutMinOk) {
            problems = Above("VOUT_MIN", minInput, "VOUT", voutInput, "output voltage");
        }
        if (!checks.voutMaxOk) {
            if (!problems.empty()) problems += '\n';
            problems += Below("VOUT_MAX", maxInput, "VOUT", voutInput, "output voltage");
        }
        AddSenseProblems(problems, sense, checks.vsMinOk, checks.vsMaxOk);
        throw py::value_error(problems);
    }

    // Too large for the stack: the list holds its full capacity inline.
    const auto results = std::make_unique<TPairResultList>();
    {
        py::gil_scoped_release release;
        ReverseSearch(*tolerance, record, *results);
    }

    const std::uint32_t count = results->count.load();
    const bool tooMany = results->TooManyPairs.load();
    py::list pairs(count);
    py::list lines;
    for (std::uint32_t i = 0; i < count; ++i) {
        pairs[i] = py::cast(results->records[i]);
        lines.append(ResultLine(results->records[i]));
    }
    if (tooMany) lines.append(TooManyPairsLine);
    if (count == 0) lines.append(NoPairHint(*tolerance));

    const py::object result =
        py::module_::import("rezmora._rezmora").attr("ReverseResult")(std::move(pairs));
    result.attr("too_many") = tooMany;
    result.attr("lines") = std::move(lines);
    return result;
}

std::string ReprOfNumber(double value) { return py::repr(py::float_(value)).cast<std::string>(); }

}  // namespace

void BindClassic(py::module_& module) {
    // The window's messages are framework errors; to a script they are bad arguments.
    py::register_exception_translator([](std::exception_ptr pointer) {
        try {
            if (pointer) std::rethrow_exception(pointer);
        } catch (const FrameworkError& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });

    // The docstrings open with the signature in the interpreter's own form, so that
    // inspect.signature and notebooks see the keywords and their defaults.
    py::options options;
    options.disable_function_signatures();

    module.def(
        "marking_code", [](const py::handle& ohms) { return MarkingCode(NumberOf(ohms, "ohms")); },
        py::arg("ohms"),
        R"(marking_code($module, /, ohms)
--

The SMD marking code of a resistance in ohms, as the reference table writes it.

The three-digit code (or the R form below 10 ohms) for E24 values from 1 ohm to
9.1 megohms, the EIA-96 code for E96 values from 10 ohms to 976 kilohms; a value in
both series takes its E24 code. An empty text for any other value.

>>> marking_code(4700)
'472'
>>> marking_code(10200)
'02C')");

    py::class_<ForwardResult>(module, "ForwardResult",
                              "The output of one resistor pair, as the window's forward mode "
                              "shows it.")
        .def_readonly("vout", &ForwardResult::vout, "Nominal output, volts.")
        .def_readonly("vout_min", &ForwardResult::voutMin,
                      "Lowest output under the tolerances and the Vsense spread, volts; None "
                      "unless both tolerances were given.")
        .def_readonly("vout_max", &ForwardResult::voutMax,
                      "Highest output, volts; None unless both tolerances were given.")
        .def_property_readonly(
            "texts",
            [](const ForwardResult& r) {
                py::list texts;
                texts.append(FormatFixed4(r.vout));
                if (r.voutMin) texts.append(FormatFixed4(*r.voutMin));
                if (r.voutMax) texts.append(FormatFixed4(*r.voutMax));
                return texts;
            },
            "The window's texts: nominal, lowest and highest output with four decimals "
            "(the last two only when computed).")
        .def("__repr__", [](const ForwardResult& r) {
            const auto optional = [](const std::optional<double>& v) {
                return v ? ReprOfNumber(*v) : std::string("None");
            };
            return "ForwardResult(vout=" + ReprOfNumber(r.vout) +
                   ", vout_min=" + optional(r.voutMin) + ", vout_max=" + optional(r.voutMax) + ")";
        });

    module.def(
        "forward", &Forward, py::arg("r1"), py::arg("r2"), py::kw_only(), py::arg("vsense") = 1.0,
        py::arg("vsense_min") = py::none(), py::arg("vsense_max") = py::none(),
        py::arg("tol1") = py::none(), py::arg("tol2") = py::none(),
        R"(forward($module, /, r1, r2, *, vsense=1.0, vsense_min=None, vsense_max=None, tol1=None, tol2=None)
--

The output voltage of the divider R1 over R2, as the window's forward mode computes it.

r1, r2      the resistors: numbers in any one unit (only the ratio counts), or texts as
            the window's fields take them, a trailing K for kilo-ohms ("4.7K").
vsense      the regulator's sense voltage; vsense_min and vsense_max its lowest and
            highest value (default: vsense).
tol1, tol2  "5%", "1%" (or 0.05, 0.01) for each resistor; with both, the lowest and
            highest output are computed too.

Raises ValueError with the command line's message for a text that is not a number,
R2 = 0, or a lowest Vsense above the nominal one (a highest below it).

>>> forward("4.7K", "1.5K", vsense=0.8, tol1="5%", tol2="5%").texts
['3.3067', '3.0679', '3.5705'])");

    py::class_<TPairResult>(module, "ReversePair",
                            "One pair of the classic reverse search: resistors in kilo-ohms "
                            "and the output voltages.")
        .def_readonly("r1_kohm", &TPairResult::R1, "Upper resistor, kilo-ohms.")
        .def_readonly("r2_kohm", &TPairResult::R2, "Lower resistor, kilo-ohms.")
        .def_readonly("vout_v", &TPairResult::Vnom, "Nominal output, volts.")
        .def_readonly("vout_min_v", &TPairResult::Vlow, "Lowest output, volts.")
        .def_readonly("vout_max_v", &TPairResult::Vhigh, "Highest output, volts.")
        .def_property_readonly(
            "line", [](const TPairResult& pair) { return ResultLine(pair); },
            "The pair's line as the window lists it.")
        .def(
            "to_dict",
            [](const TPairResult& pair) {
                py::dict d;
                d["r1_kohm"] = pair.R1;
                d["r2_kohm"] = pair.R2;
                d["vout_v"] = pair.Vnom;
                d["vout_min_v"] = pair.Vlow;
                d["vout_max_v"] = pair.Vhigh;
                return d;
            },
            "The fields by the names of rezmora-calc reverse --csv, in its order.")
        .def("__repr__", [](const TPairResult& pair) {
            return "ReversePair(r1_kohm=" + ReprOfNumber(pair.R1) +
                   ", r2_kohm=" + ReprOfNumber(pair.R2) + ", vout_v=" + ReprOfNumber(pair.Vnom) +
                   ", vout_min_v=" + ReprOfNumber(pair.Vlow) +
                   ", vout_max_v=" + ReprOfNumber(pair.Vhigh) + ")";
        });

    AddListType(module, "ReverseResult",
                "The pairs of the classic reverse search (a list of ReversePair), R1 ascending, "
                "then R2.\n\n"
                "too_many  True when more than 4560 pairs fit and only the first 4560 are "
                "listed.\n"
                "lines     the window's result lines: one per pair, then the too-many line, "
                "or the hint when no pair fits.");

    module.def(
        "reverse", &Reverse, py::arg("vout"), py::arg("vout_min"), py::arg("vout_max"),
        py::kw_only(), py::arg("vsense") = 1.0, py::arg("vsense_min") = py::none(),
        py::arg("vsense_max") = py::none(), py::arg("tol") = "5%",
        R"(reverse($module, /, vout, vout_min, vout_max, *, vsense=1.0, vsense_min=None, vsense_max=None, tol='5%')
--

Every standard pair whose worst-case output stays within vout_min to vout_max, as the window's reverse mode lists it.

The search walks the E24 values for tol="5%" (or 0.05) and E96 with E24 for "1%"
(0.01), from 1 to 97.6 kilo-ohm, and keeps a pair when its output under the resistor
tolerance and the Vsense spread stays inside the window. Voltages are numbers or texts
as the window's fields take them. At most 4560 pairs are listed.

Raises ValueError with the command line's message for a text that is not a number, a
lowest value above its nominal one, a highest below it, or a zero Vsense bound.

>>> pairs = reverse(3.3, 3.0, 3.6, vsense=0.8)
>>> len(pairs), pairs[0].line
(13, 'R1 = 4.7K,  R2 = 1.5K;    Vout = 3.3067 V   ( 3.0679 ~ 3.5705)'))");
}

}  // namespace rezmora::python
