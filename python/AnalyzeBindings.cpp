// analyze(): one resistor pair by every method, as `rezmora-calc analyze` reports it. The keywords
// become that command's own options and the command runs in this process, so that each value is
// checked by its parser with its messages and the numbers are its JSON record's, read back
// exactly (every voltage is written with 17 significant digits).

#include <pybind11/pybind11.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/CalcCommand.h"
#include "design/DesignOptions.h"
#include "python/ArgumentText.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace rezmora::python {

namespace {

// The fields of the command's record in its order; Count for the whole numbers, Flag for the
// verdicts, Text for names, the rest (Real) floats even where the record shows "33000".
enum class Kind { Real, Count, Flag, Text };

struct FieldDoc {
    const char* key;
    Kind kind;
    const char* doc;
};

constexpr FieldDoc Fields[] = {
    {"r1_ohm", Kind::Real, "R1, output to pin, ohms."},
    {"r2_ohm", Kind::Real, "R2, pin to ground, ohms."},
    {"topology", Kind::Text, "'fb' or 'adj'."},
    {"tol1_pct", Kind::Real, "R1's tolerance in percent, widened by the temperature drift."},
    {"tol2_pct", Kind::Real, "R2's tolerance in percent, widened by the temperature drift."},
    {"vnom_v", Kind::Real, "Output with every input nominal, volts."},
    {"vmin_v", Kind::Real, "Lowest output over the 16 corners, volts."},
    {"vmax_v", Kind::Real, "Highest output over the 16 corners, volts."},
    {"rss_lo_v", Kind::Real, "Lower end of the RSS band, volts."},
    {"rss_hi_v", Kind::Real, "Upper end of the RSS band, volts."},
    {"dist", Kind::Text, "The resistors' distribution in the Monte Carlo run."},
    {"samples", Kind::Count, "Monte Carlo samples."},
    {"seed", Kind::Count, "Monte Carlo seed."},
    {"mean_v", Kind::Real, "Mean output of the samples, volts."},
    {"stddev_v", Kind::Real, "Sample standard deviation of the output, volts."},
    {"p0_135_v", Kind::Real, "The 0.135 % percentile of the output, volts."},
    {"p99_865_v", Kind::Real, "The 99.865 % percentile of the output, volts."},
    {"window_lo_v", Kind::Real, "Lower bound of the window, volts; None without a window."},
    {"window_hi_v", Kind::Real, "Upper bound of the window, volts; None without a window."},
    {"in_window", Kind::Count, "Samples inside the window, bounds included; None without one."},
    {"yield_pct", Kind::Real, "100 x in_window / samples; None without a window."},
    {"min_yield_pct", Kind::Real, "The yield the Monte Carlo method needs; None without a window."},
    {"accept_worst", Kind::Flag, "The worst case stays inside the window; None without one."},
    {"accept_rss", Kind::Flag, "The RSS band stays inside the window; None without one."},
    {"accept_yield", Kind::Flag,
     "The nominal output is inside and at least min_yield_pct of the samples are; None "
     "without a window."},
};

// The record, keyed and ordered as the command's JSON object.
struct AnalyzeResult {
    py::dict fields;
};

// "--option=text": the value stays one argument whatever it starts with.
void AddOption(std::vector<std::string>& args, const char* option,
               const std::optional<std::string>& text) {
    if (text) args.push_back(std::string(option) + "=" + *text);
}

// The command's message, "rezmora-calc: --samples: '0' must ...", as the error the design
// options raise: OptionError naming the option.
[[noreturn]] void Refuse(const std::string& err) {
    std::string message = err;
    constexpr std::string_view program = "rezmora-calc: ";
    if (message.starts_with(program)) message.erase(0, program.size());
    while (!message.empty() && message.back() == '\n') message.pop_back();
    const std::size_t colon = message.find(": ");
    if (colon == std::string::npos || message.find('\n') != std::string::npos) {
        throw py::value_error(message);
    }
    throw design::DesignOptionError(message.substr(0, colon), message.substr(colon + 2));
}

AnalyzeResult Analyze(const py::handle& r1, const py::handle& r2, const py::handle& vsense,
                      const py::handle& vsenseMin, const py::handle& vsenseMax,
                      const py::handle& ipin, const py::handle& ipinMin, const py::handle& ipinMax,
                      const py::handle& topology, const py::handle& tol, const py::handle& tol1,
                      const py::handle& tol2, const py::handle& tcr, const py::handle& tcr1,
                      const py::handle& tcr2, const py::handle& temp, const py::handle& vout,
                      const py::handle& window, const py::handle& dist, const py::handle& samples,
                      const py::handle& seed, const py::handle& minYield) {
    std::vector<std::string> args{"analyze"};
    const SpreadTexts sense = ReadSpread(vsense, vsenseMin, vsenseMax, "vsense");
    AddOption(args, "--vsense", sense.typ);
    AddOption(args, "--vsense-min", sense.min);
    AddOption(args, "--vsense-max", sense.max);
    const SpreadTexts pin = ReadSpread(ipin, ipinMin, ipinMax, "ipin");
    AddOption(args, "--ipin", pin.typ);
    AddOption(args, "--ipin-min", pin.min);
    AddOption(args, "--ipin-max", pin.max);
    AddOption(args, "--topology", OptionalText(topology, "topology"));
    AddOption(args, "--tol", OptionalPercentText(tol, "tol"));
    AddOption(args, "--tol1", OptionalPercentText(tol1, "tol1"));
    AddOption(args, "--tol2", OptionalPercentText(tol2, "tol2"));
    AddOption(args, "--tcr", OptionalNumberText(tcr, "tcr"));
    AddOption(args, "--tcr1", OptionalNumberText(tcr1, "tcr1"));
    AddOption(args, "--tcr2", OptionalNumberText(tcr2, "tcr2"));
    AddOption(args, "--temp", OptionalPairText(temp, "temp"));
    AddOption(args, "--vout", OptionalNumberText(vout, "vout"));
    AddOption(args, "--window", OptionalPairText(window, "window"));
    AddOption(args, "--dist", OptionalText(dist, "dist"));
    AddOption(args, "--samples", OptionalNumberText(samples, "samples"));
    AddOption(args, "--seed", OptionalNumberText(seed, "seed"));
    AddOption(args, "--min-yield", OptionalNumberText(minYield, "min_yield"));
    args.push_back("--format=json");
    // After "--" the resistors are values even when they start with a minus sign.
    args.push_back("--");
    args.push_back(NumberText(r1, "r1"));
    args.push_back(NumberText(r2, "r2"));

    std::ostringstream out;
    std::ostringstream err;
    int status = 0;
    {
        // The Monte Carlo run touches no Python object: other threads go on meanwhile.
        py::gil_scoped_release release;
        status = cli::RunCalc(std::move(args), out, err);
    }
    if (status != cli::ExitResults) Refuse(err.str());

    const py::dict record = py::module_::import("json").attr("loads")(out.str());
    AnalyzeResult result;
    for (const FieldDoc& field : Fields) {
        py::object value = record[field.key];
        if (field.kind == Kind::Real && !value.is_none()) value = py::float_(value);
        result.fields[field.key] = value;
    }
    return result;
}

std::string Repr(const AnalyzeResult& result) {
    std::string text = "rezmora.AnalyzeResult(";
    const char* separator = "";
    for (const FieldDoc& field : Fields) {
        text += separator;
        text += field.key;
        text += '=';
        text += py::repr(result.fields[field.key]).cast<std::string>();
        separator = ", ";
    }
    return text + ")";
}

}  // namespace

void BindAnalyze(py::module_& module) {
    py::class_<AnalyzeResult> type(
        module, "AnalyzeResult",
        "One pair by every method, with the fields of rezmora-calc analyze's record as "
        "attributes (None where the record has null: the window's fields without a window).");
    for (const FieldDoc& field : Fields) {
        const char* key = field.key;
        type.def_property_readonly(
            key, [key](const AnalyzeResult& r) { return py::object(r.fields[key]); }, field.doc);
    }
    type.def(
        "to_dict", [](const AnalyzeResult& r) { return py::dict(r.fields.attr("copy")()); },
        "to_dict($self, /)\n--\n\nThe fields as a dict, keyed and ordered as rezmora-calc "
        "analyze's JSON record.");
    type.def("__repr__", &Repr);
    type.def("__eq__", [](const AnalyzeResult& a, const AnalyzeResult& b) {
        return a.fields.equal(b.fields);
    });
    type.attr("__hash__") = py::none();

    py::options options;
    options.disable_function_signatures();
    module.def(
        "analyze", &Analyze, py::arg("r1"), py::arg("r2"), py::kw_only(),
        py::arg("vsense") = py::none(), py::arg("vsense_min") = py::none(),
        py::arg("vsense_max") = py::none(), py::arg("ipin") = py::none(),
        py::arg("ipin_min") = py::none(), py::arg("ipin_max") = py::none(),
        py::arg("topology") = py::none(), py::arg("tol") = py::none(), py::arg("tol1") = py::none(),
        py::arg("tol2") = py::none(), py::arg("tcr") = py::none(), py::arg("tcr1") = py::none(),
        py::arg("tcr2") = py::none(), py::arg("temp") = py::none(), py::arg("vout") = py::none(),
        py::arg("window") = py::none(), py::arg("dist") = py::none(),
        py::arg("samples") = py::none(), py::arg("seed") = py::none(),
        py::arg("min_yield") = py::none(),
        R"(analyze($module, /, r1, r2, *, vsense=None, vsense_min=None, vsense_max=None, ipin=None, ipin_min=None, ipin_max=None, topology=None, tol=None, tol1=None, tol2=None, tcr=None, tcr1=None, tcr2=None, temp=None, vout=None, window=None, dist=None, samples=None, seed=None, min_yield=None)
--

One resistor pair by every method: rezmora-calc analyze. The nominal output, the worst
case over the 16 corners, the RSS band, a Monte Carlo run (mean, standard deviation,
0.135 % and 99.865 % percentiles) and, with a window, the yield inside it and whether
each method accepts the pair.

Each keyword is the command's option of the same name (min_yield for --min-yield);
numbers are taken as they are, texts as the command line reads them ("33k", "1%").

r1, r2          ohms: R1 from the output to the pin, R2 from the pin to ground
vsense          sense voltage (required): typ, or (typ, min, max); or vsense_min, vsense_max
ipin            pin current in amps: typ, or (typ, min, max); or ipin_min, ipin_max
topology        "fb" (default) or "adj"
tol, tol1, tol2 tolerance of both resistors, of R1, of R2: 0.01 or "1%"; default 1 %
tcr, tcr1, tcr2 temperature coefficients, ppm per degree; default 0
temp            (lo, hi) operating temperatures in degrees C, or "-40:85"
vout            target output, volts; a percentage window centres on it
window          (lo, hi) in volts, or "3%" around vout (without vout, around the nominal)
dist            "uniform" (default) or "normal"
samples         Monte Carlo samples, default 20000
seed            Monte Carlo seed, default 1
min_yield       percentage of samples in the window the yield method needs, default 99

Returns an AnalyzeResult whose attributes are the fields of the command's JSON record.
Raises OptionError (a ValueError) with the command's message for a value that cannot be
used. The run releases the interpreter's lock.

>>> a = analyze("33k", "10k", vsense=(0.8, 0.788, 0.812), tol=0.01, window=(3.2, 3.5))
>>> round(a.vnom_v, 4), round(a.vmin_v, 4), round(a.vmax_v, 4)
(3.44, 3.3369, 3.5457)
>>> a.accept_worst, a.accept_rss, a.accept_yield, a.yield_pct
(False, False, False, 94.455))");
}

}  // namespace rezmora::python
