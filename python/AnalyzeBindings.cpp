// analyze(): one resistor pair by every method, as `rezmora-calc analyze` reports it. The keywords
// become the texts of that command's options and go through the engine's own parser, so that
// each value is checked with the command's messages, and the result carries the very doubles
// the command's record writes.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "design/Analysis.h"
#include "design/DesignOptions.h"
#include "python/ArgumentText.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace rezmora::python {

namespace {

// The fields of the command's record in its order, with their documentation.
struct FieldDoc {
    const char* key;
    const char* doc;
};

constexpr FieldDoc Fields[] = {
    {"r1_ohm", "R1, output to pin, ohms."},
    {"r2_ohm", "R2, pin to ground, ohms."},
    {"topology", "'fb' or 'adj'."},
    {"tol1_pct", "R1's tolerance in percent, widened by the temperature drift."},
    {"tol2_pct", "R2's tolerance in percent, widened by the temperature drift."},
    {"vnom_v", "Output with every input nominal, volts."},
    {"vmin_v", "Lowest output over the 16 corners, volts."},
    {"vmax_v", "Highest output over the 16 corners, volts."},
    {"rss_lo_v", "Lower end of the RSS band, volts."},
    {"rss_hi_v", "Upper end of the RSS band, volts."},
    {"dist", "The resistors' distribution in the Monte Carlo run."},
    {"samples", "Monte Carlo samples."},
    {"seed", "Monte Carlo seed."},
    {"mean_v", "Mean output of the samples, volts."},
    {"stddev_v", "Sample standard deviation of the output, volts."},
    {"p0_135_v", "The 0.135 % percentile of the output, volts."},
    {"p99_865_v", "The 99.865 % percentile of the output, volts."},
    {"window_lo_v", "Lower bound of the window, volts; None without a window."},
    {"window_hi_v", "Upper bound of the window, volts; None without a window."},
    {"in_window", "Samples inside the window, bounds included; None without one."},
    {"yield_pct", "100 x in_window / samples; None without a window."},
    {"min_yield_pct", "The yield the Monte Carlo method needs; None without a window."},
    {"accept_worst", "The worst case stays inside the window; None without one."},
    {"accept_rss", "The RSS band stays inside the window; None without one."},
    {"accept_yield",
     "The nominal output is inside and at least min_yield_pct of the samples are; None "
     "without a window."},
};

// The record, keyed and ordered as the command's JSON object.
struct AnalyzeResult {
    py::dict fields;
};

// The model's keywords as texts, in the order a type error names the first bad one.
design::AnalyzeOptionTexts Texts(const py::handle& vsense, const py::handle& vsenseMin,
                                 const py::handle& vsenseMax, const py::handle& ipin,
                                 const py::handle& ipinMin, const py::handle& ipinMax,
                                 const py::handle& topology, const py::handle& regulator,
                                 const py::handle& tol, const py::handle& tol1,
                                 const py::handle& tol2) {
    design::AnalyzeOptionTexts t;
    design::DesignOptionTexts& m = t.model;
    const SpreadTexts sense = ReadSpread(vsense, vsenseMin, vsenseMax, "vsense");
    m.vsense = sense.typ;
    m.vsenseMin = sense.min;
    m.vsenseMax = sense.max;
    const SpreadTexts pin = ReadSpread(ipin, ipinMin, ipinMax, "ipin");
    m.ipin = pin.typ;
    m.ipinMin = pin.min;
    m.ipinMax = pin.max;
    m.topology = OptionalText(topology, "topology");
    m.regulator = OptionalText(regulator, "regulator");
    m.tol = OptionalPercentText(tol, "tol");
    m.tol1 = OptionalPercentText(tol1, "tol1");
    m.tol2 = OptionalPercentText(tol2, "tol2");
    return t;
}

template <typename T>
py::object OrNone(const std::optional<T>& value) {
    return value ? py::cast(*value) : py::none();
}

// The record, keyed and ordered as the command's JSON object: floats where it shows numbers
// such as "33000", whole numbers for the counts.
py::dict Record(const design::AnalysisResult& a) {
    py::dict d;
    d["r1_ohm"] = a.r1Ohm;
    d["r2_ohm"] = a.r2Ohm;
    d["topology"] = design::TopologyName(a.topology);
    d["tol1_pct"] = a.tol1Pct;
    d["tol2_pct"] = a.tol2Pct;
    d["vnom_v"] = a.vnomV;
    d["vmin_v"] = a.vminV;
    d["vmax_v"] = a.vmaxV;
    d["rss_lo_v"] = a.rssLoV;
    d["rss_hi_v"] = a.rssHiV;
    d["dist"] = design::DistributionName(a.dist);
    d["samples"] = a.samples;
    d["seed"] = a.seed;
    d["mean_v"] = a.meanV;
    d["stddev_v"] = a.stddevV;
    d["p0_135_v"] = a.p0135V;
    d["p99_865_v"] = a.p99865V;
    d["window_lo_v"] = a.window ? py::cast(a.window->lo) : py::none();
    d["window_hi_v"] = a.window ? py::cast(a.window->hi) : py::none();
    d["in_window"] = OrNone(a.inWindow);
    d["yield_pct"] = OrNone(a.yieldPct);
    d["min_yield_pct"] = OrNone(a.minYieldPct);
    d["accept_worst"] = OrNone(a.acceptWorst);
    d["accept_rss"] = OrNone(a.acceptRss);
    d["accept_yield"] = OrNone(a.acceptYield);
    return d;
}

AnalyzeResult Analyze(const py::handle& r1, const py::handle& r2, const py::handle& vsense,
                      const py::handle& vsenseMin, const py::handle& vsenseMax,
                      const py::handle& ipin, const py::handle& ipinMin, const py::handle& ipinMax,
                      const py::handle& topology, const py::handle& regulator,
                      const py::handle& tol, const py::handle& tol1, const py::handle& tol2,
                      const py::handle& tcr, const py::handle& tcr1, const py::handle& tcr2,
                      const py::handle& temp, const py::handle& vout, const py::handle& window,
                      const py::handle& dist, const py::handle& samples, const py::handle& seed,
                      const py::handle& minYield) {
    design::AnalyzeOptionTexts t = Texts(vsense, vsenseMin, vsenseMax, ipin, ipinMin, ipinMax,
                                         topology, regulator, tol, tol1, tol2);
    t.tcr = OptionalNumberText(tcr, "tcr");
    t.tcr1 = OptionalNumberText(tcr1, "tcr1");
    t.tcr2 = OptionalNumberText(tcr2, "tcr2");
    t.temp = OptionalPairText(temp, "temp");
    t.model.vout = OptionalNumberText(vout, "vout");
    t.model.window = OptionalPairText(window, "window");
    t.dist = OptionalText(dist, "dist");
    t.samples = OptionalNumberText(samples, "samples");
    t.seed = OptionalNumberText(seed, "seed");
    t.minYield = OptionalNumberText(minYield, "min_yield");
    t.r1 = NumberText(r1, "r1");
    t.r2 = NumberText(r2, "r2");
    const design::AnalyzeRequest request = design::ParseAnalyzeOptions(t);
    design::AnalysisResult analysis;
    {
        // The Monte Carlo run touches no Python object: other threads go on meanwhile.
        py::gil_scoped_release release;
        analysis = design::RunAnalysis(request);
    }
    return {Record(analysis)};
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
    // Anything else is for Python to compare (NotImplemented), as its own types do.
    type.def("__eq__", [](const AnalyzeResult& a, const py::object& b) -> py::object {
        if (!py::isinstance<AnalyzeResult>(b))
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        return py::bool_(a.fields.equal(b.cast<const AnalyzeResult&>().fields));
    });
    type.attr("__hash__") = py::none();

    py::options options;
    options.disable_function_signatures();
    module.def(
        "analyze", &Analyze, py::arg("r1"), py::arg("r2"), py::kw_only(),
        py::arg("vsense") = py::none(), py::arg("vsense_min") = py::none(),
        py::arg("vsense_max") = py::none(), py::arg("ipin") = py::none(),
        py::arg("ipin_min") = py::none(), py::arg("ipin_max") = py::none(),
        py::arg("topology") = py::none(), py::arg("regulator") = py::none(),
        py::arg("tol") = py::none(), py::arg("tol1") = py::none(), py::arg("tol2") = py::none(),
        py::arg("tcr") = py::none(), py::arg("tcr1") = py::none(), py::arg("tcr2") = py::none(),
        py::arg("temp") = py::none(), py::arg("vout") = py::none(), py::arg("window") = py::none(),
        py::arg("dist") = py::none(), py::arg("samples") = py::none(), py::arg("seed") = py::none(),
        py::arg("min_yield") = py::none(),
        R"(analyze($module, /, r1, r2, *, vsense=None, vsense_min=None, vsense_max=None, ipin=None, ipin_min=None, ipin_max=None, topology=None, regulator=None, tol=None, tol1=None, tol2=None, tcr=None, tcr1=None, tcr2=None, temp=None, vout=None, window=None, dist=None, samples=None, seed=None, min_yield=None)
--

One resistor pair by every method: rezmora-calc analyze. The nominal output, the worst
case over the 16 corners, the RSS band, a Monte Carlo run (mean, standard deviation,
0.135 % and 99.865 % percentiles) and, with a window, the yield inside it and whether
each method accepts the pair.

Each keyword is the command's option of the same name (min_yield for --min-yield);
numbers are taken as they are, texts as the command line reads them ("33k", "1%").

r1, r2          ohms: R1 from the output to the pin, R2 from the pin to ground
vsense          sense voltage (required without regulator): typ, or (typ, min, max); or
                vsense_min, vsense_max
ipin            pin current in amps: typ, or (typ, min, max); or ipin_min, ipin_max
topology        "fb" (default) or "adj"
regulator       a part of regulators() ("LM317"): its vsense, ipin and topology, each
                replaced whole by the keywords given for it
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
