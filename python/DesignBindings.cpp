// The design engine for scripts: design() takes a keyword for every option of
// `rezmora-calc design`, the statistics' included, checks them with the command line's own
// parser and runs the same engine with the interpreter's lock released.

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "design/Acceptance.h"
#include "design/Analysis.h"
#include "design/Design.h"
#include "design/DesignDocument.h"
#include "design/DesignOptions.h"
#include "design/RegulatorLibrary.h"
#include "python/ArgumentText.h"
#include "python/Bindings.h"
#include "python/DesignRowType.h"

namespace py = pybind11;

namespace rezmora::python {

namespace {

using design::DesignOptionError;
using design::DesignOptionTexts;
using design::DesignRow;

// rezmora.OptionError, for the exception translator.
PyObject* OptionErrorType = nullptr;

// What a design found, as the engine holds it: to_json writes it.
struct Listing {
    // design() fills this from both option structs before the engine runs. ResultOf reads it to
    // decide which attributes are None, and to_json writes its conditions.
    design::StatisticsRequest request;
    // Holds the rows together with their RSS bands and yields, in lists of their own that RowList
    // joins to the rows.
    design::AcceptanceResult result;
    // Empty unless find_class was asked for and a class was found; an empty value reaches Python
    // as None.
    std::optional<double> toleranceClass;
};

// The attribute of a DesignResult that holds its Listing.
constexpr const char* ListingAttribute = "_listing";

// The values of a union of series over a range, read the way --series and --range are.
py::list Series(const py::handle& series, const py::handle& lo, const py::handle& hi) {
    // The bounds and the series go through the parser of the design options instead of a check
    // written here, so a bad value is refused with the same message as design() gives.
    DesignOptionTexts texts;
    // A request that holds whatever the series and the range are, so that only those two can
    // fail the parser's checks.
    texts.vout = "1";
    // The placeholders agree with each other: the 1 V output lies between 0.5 V and 2 V, and the
    // 0.5 V sense voltage lies below the output.
    texts.window = "0.5:2";
    texts.vsense = "0.5";
    // None would read as the default series here, where a series is what is asked for.
    if (series.is_none()) throw py::type_error("series: expected a text or a list, not NoneType");
    // A list is joined with plus signs, so ["E96", "E24"] reads as the union E96+E24; a single
    // text names its series directly.
    texts.series = OptionalJoinedText(series, "series", '+');
    // Two separate arguments become one lo:hi text, the form the parser expects of a range. The
    // helpers are given the argument names for their messages.
    texts.range = NumberText(lo, "lo") + ":" + NumberText(hi, "hi");
    std::vector<double> values;
    {
        // From here to the end of the block only C++ values are used; the Python arguments were
        // turned into texts above. If the parser throws, the lock is taken back as the block
        // unwinds, before the exception is turned into a Python one.
        py::gil_scoped_release release;
        const design::DesignRequest request = design::ParseDesignOptions(texts);
        values = design::SeriesValues(request.series, request.range->lo, request.range->hi);
    }
    // The list is created at its final length with empty slots, so the loop has to fill each index
    // before the list is handed out. With no values in the range it stays an empty list.
    py::list list(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) list[i] = py::float_(values[i]);
    return list;
}

// The DesignResult of a listing: its rows, what the search found besides them, and the
// listing itself for to_json.
py::object ResultOf(std::unique_ptr<Listing> listing) {
    // The references taken here point into the heap object behind listing. They stay valid to the
    // end of the function, because release() hands over the pointer without moving or destroying
    // the object.
    const design::AcceptanceResult& result = listing->result;
    const design::AcceptMethod method = listing->request.acceptance.method;
    // The two flags choose the extra columns: Worst gives neither, Yield gives both the RSS band
    // and the yield, and a method that is neither of these gives the band alone.
    const bool yields = method == design::AcceptMethod::Yield;
    const bool bands = method != design::AcceptMethod::Worst;
    const design::DesignResult& found = result.design;
    // The Python type is looked up in the module at each call, so no reference to it has to be
    // kept in a static. A null pointer tells RowList that the column is absent.
    const py::object listed =
        py::module_::import("rezmora._rezmora")
            .attr("DesignResult")(RowList(found.rows, bands ? &result.rss : nullptr,
                                          yields ? &result.yieldPct : nullptr));
    // This is the engine's own count and not the length of the list: a design with top=3 may
    // return three rows and a feasible_count of 328.
    listed.attr("feasible_count") = found.feasibleCount;
    // The misses get the same optional columns as the rows, but from the miss arrays. Pairing them
    // with result.rss or result.yieldPct would attach the numbers of other pairs.
    listed.attr("closest_misses") = RowList(found.closestMisses, bands ? &result.missRss : nullptr,
                                            yields ? &result.missYieldPct : nullptr);
    listed.attr("value_count") = found.valueCount;
    // The class is a fraction, 0.01 for 1 %. The optional must be tested before it is read, and
    // both branches are wrapped as py::object so that the conditional has one type.
    listed.attr("tolerance_class") = listing->toleranceClass
                                         ? py::object(py::float_(*listing->toleranceClass))
                                         : py::object(py::none());
    // None says that ratios were not asked for, which a count of zero would not tell apart from a
    // search that found none.
    listed.attr("ratio_count") = listing->request.design.distinctRatios
                                     ? py::object(py::int_(found.ratioCount))
                                     : py::object(py::none());
    // Counted where the rows name their parts, as the JSON document does.
    listed.attr("leg_count") = design::ListsParts(listing->request.design)
                                   ? py::object(py::int_(found.legCount))
                                   : py::object(py::none());
    // Kept for to_json, which writes it only when asked.
    listed.attr(ListingAttribute) =
        py::capsule(listing.release(), [](void* held) { delete static_cast<Listing*>(held); });
    // The capsule owns the listing now and the unique_ptr is empty. The listing is deleted when
    // the last reference to the capsule goes, which can be later than the end of the result that
    // carried it.
    return listed;
}

// Works in two phases. With the lock held, each keyword is turned into option text or a flag, and
// a wrong Python type fails there. Then the lock is released, the parser checks the texts together
// and the engine runs. A new keyword has to be read in the first phase, since the second must not
// touch a Python object.
py::object Design(const py::handle& vout, const py::handle& window, const py::handle& vsense,
                  const py::handle& vsenseMin, const py::handle& vsenseMax, const py::handle& ipin,
                  const py::handle& ipinMin, const py::handle& ipinMax, const py::handle& topology,
                  const py::handle& regulator, const py::handle& series, const py::handle& values,
                  const py::handle& range, const py::handle& exclude, const py::handle& tol,
                  const py::handle& tol1, const py::handle& tol2, const py::handle& idivMin,
                  const py::handle& idivMax, const py::handle& rtotMin, const py::handle& rtotMax,
                  const py::handle& biasRatio, const py::handle& sort,
                  const py::handle& targetCurrent, const py::handle& top, const py::handle& accept,
                  const py::handle& tcr, const py::handle& tcr1, const py::handle& tcr2,
                  const py::handle& temp, const py::handle& dist, const py::handle& samples,
                  const py::handle& seed, const py::handle& findClass,
                  const py::handle& distinctRatios, const py::handle& legs,
                  const py::handle& legForms, const py::handle& bom, const py::handle& maxNew) {
    // Texts are filled in instead of parsed numbers, so ranges, units and conflicts between
    // options are left to the parser and are not judged here.
    DesignOptionTexts texts;
    texts.vout = OptionalNumberText(vout, "vout");
    texts.window = OptionalPairText(window, "window");
    // Accepts either one value, a triple, or separate min and max keywords. For example,
    // vsense=(0.8, 0.788, 0.812) gives typ, min and max in that order, which are then copied to
    // the three option texts.
    const SpreadTexts sense = ReadSpread(vsense, vsenseMin, vsenseMax, "vsense");
    texts.vsense = sense.typ;
    texts.vsenseMin = sense.min;
    texts.vsenseMax = sense.max;
    const SpreadTexts pin = ReadSpread(ipin, ipinMin, ipinMax, "ipin");
    texts.ipin = pin.typ;
    texts.ipinMin = pin.min;
    texts.ipinMax = pin.max;
    texts.topology = OptionalText(topology, "topology");
    texts.regulator = OptionalText(regulator, "regulator");
    // The separators differ because the option syntaxes do: series are joined by a plus sign,
    // while the exclude list below is joined by commas, so [910, "1.1k"] reads as 910,1.1k.
    texts.series = OptionalJoinedText(series, "series", '+');
    texts.values = OptionalText(values, "values");
    texts.range = OptionalPairText(range, "range");
    texts.exclude = OptionalJoinedText(exclude, "exclude", ',');
    // Tolerances need the percent helper and not the plain number one, because a Python number is
    // a fraction here: 0.01 has to reach the parser as 1 %.
    texts.tol = OptionalPercentText(tol, "tol");
    texts.tol1 = OptionalPercentText(tol1, "tol1");
    texts.tol2 = OptionalPercentText(tol2, "tol2");
    texts.idivMin = OptionalNumberText(idivMin, "idiv_min");
    texts.idivMax = OptionalNumberText(idivMax, "idiv_max");
    texts.rtotMin = OptionalNumberText(rtotMin, "rtot_min");
    texts.rtotMax = OptionalNumberText(rtotMax, "rtot_max");
    texts.biasRatio = OptionalNumberText(biasRatio, "bias_ratio");
    texts.sort = OptionalText(sort, "sort");
    texts.targetCurrent = OptionalNumberText(targetCurrent, "target_current");
    texts.top = OptionalNumberText(top, "top");

    // The statistics options have their own struct, which the parser takes beside the first one.
    // Some keywords read further down, such as legs and bom, still belong to texts.
    design::StatisticsOptionTexts statistics;
    statistics.accept = OptionalText(accept, "accept");
    statistics.tcr = OptionalNumberText(tcr, "tcr");
    statistics.tcr1 = OptionalNumberText(tcr1, "tcr1");
    statistics.tcr2 = OptionalNumberText(tcr2, "tcr2");
    statistics.temp = OptionalPairText(temp, "temp");
    statistics.dist = OptionalText(dist, "dist");
    statistics.samples = OptionalNumberText(samples, "samples");
    statistics.seed = OptionalNumberText(seed, "seed");
    // The type is checked before the cast because cast<bool>() alone would also take None, or a
    // number such as 1, by its truth value. Only Python's own True and False pass; find_class=1
    // raises a TypeError that names int.
    if (!py::isinstance<py::bool_>(findClass)) {
        throw py::type_error(
            "find_class: expected True or False, not " +
            py::str(py::type::handle_of(findClass).attr("__name__")).cast<std::string>());
    }
    statistics.findClass = findClass.cast<bool>();
    // The same strict check as for find_class, repeated so that the message names this keyword.
    if (!py::isinstance<py::bool_>(distinctRatios)) {
        throw py::type_error(
            "distinct_ratios: expected True or False, not " +
            py::str(py::type::handle_of(distinctRatios).attr("__name__")).cast<std::string>());
    }
    texts.distinctRatios = distinctRatios.cast<bool>();
    texts.legs = OptionalNumberText(legs, "legs");
    texts.legForms = OptionalText(legForms, "leg_forms");
    // The stock may be one text of lines or a list of them, so it has a helper of its own. Bare
    // numbers in the list are ohms.
    texts.bomText = OptionalValuesText(bom, "bom");
    texts.maxNew = OptionalNumberText(maxNew, "max_new");

    // The listing is on the heap from the start, so that the engine's results are written where
    // they will stay and its ownership can pass to the capsule without copying the rows.
    auto listing = std::make_unique<Listing>();
    design::AcceptanceResult& result = listing->result;
    std::optional<double>& toleranceClass = listing->toleranceClass;
    {
        // Reading the stock list, the search and the yields touch no Python object: other
        // threads run their own designs meanwhile.
        py::gil_scoped_release release;
        // The same parser as the command line's, so that every combination it refuses is
        // refused here with its message; without a statistics option it runs the engine alone.
        listing->request = design::ParseStatisticsOptions(texts, statistics);
        // Bound only after the parsed request has been assigned. The engine then reads the very
        // request that to_json later writes, so the document's conditions cannot differ from those
        // of the search.
        const design::StatisticsRequest& request = listing->request;
        if (request.findClass) {
            // The class search returns its rows and the class together. Both must be stored from
            // the same search, as the rows hold for that class.
            design::ClassSearch search =
                design::FindToleranceClass(request.design, request.acceptance);
            result = std::move(search.result);
            toleranceClass = search.tolerance;
        } else {
            // toleranceClass is left empty on this path, so the result's tolerance_class is None
            // even when tol was given.
            result = design::RunAcceptance(request.design, request.acceptance);
        }
    }
    // The lock is held again here, as the block above has ended. ResultOf creates Python objects
    // and must not be called inside that block.
    return ResultOf(std::move(listing));
}

// The regulator library, a dict a part with the keys of rezmora-calc regulators --format json.
py::list Regulators() {
    // Declared outside the try block so that the parts outlive both it and the unlocked section.
    // The loop below needs the lock, since it builds Python objects.
    design::RegulatorLibrary library;
    // The library's error is converted on the spot because the translator in BindDesign handles
    // DesignOptionError alone. The handler runs after the inner scope has ended, so the lock is
    // held again when it throws.
    try {
        py::gil_scoped_release release;
        library = design::LoadRegulatorLibrary();
    } catch (const design::RegulatorLibraryError& e) {
        throw py::value_error(e.what());
    }
    py::list parts;
    for (const design::Regulator& r : library) {
        // Each part gets a new dict at each call, so a script may change what it receives without
        // affecting a later call.
        py::dict d;
        d["name"] = r.name;
        py::list aliases;
        for (const std::string& alias : r.aliases) aliases.append(alias);
        d["aliases"] = aliases;
        d["maker"] = r.maker;
        d["kind"] = r.kind;
        // The enum is handed over as its name, the text that design() takes for its topology
        // keyword.
        d["topology"] = design::TopologyName(r.topology);
        d["vref_typ"] = r.vref.typ;
        d["vref_min"] = r.vref.min;
        d["vref_max"] = r.vref.max;
        d["vref_conditions"] = r.notes.vrefConditions;
        d["vref_note"] = r.notes.vrefNote;
        d["ipin_typ"] = r.ipin.typ;
        d["ipin_min"] = r.ipin.min;
        d["ipin_max"] = r.ipin.max;
        d["ipin_note"] = r.notes.ipinNote;
        // Holds the keys of limits and not their values. A part without such limits gets an empty
        // list, so a script can loop over it without testing for None.
        py::list at25;
        for (const std::string& key : r.limitsAt25C) at25.append(key);
        d["limits_at_25c"] = at25;
        // Reads one number of the typical application through a pointer to member, so the test for
        // a missing example is written once. With &Example::r1 it gives that example's r1 as a
        // float, or None when the part has no example.
        const auto example = [&](double design::Regulator::Example::*value) -> py::object {
            return r.example ? py::object(py::float_((*r.example).*value)) : py::none();
        };
        d["example_r1"] = example(&design::Regulator::Example::r1);
        d["example_r2"] = example(&design::Regulator::Example::r2);
        d["example_vout"] = example(&design::Regulator::Example::vout);
        d["example_rounding"] = example(&design::Regulator::Example::rounding);
        // Being a text, the source is empty and not None when there is no example, unlike the four
        // numbers above.
        d["example_source"] = r.example ? r.example->source : std::string();
        d["no_example"] = r.noExample;
        // Worked out from the part while the dict is built, not read from a stored field.
        d["proven"] = design::ProvenByExample(r);
        d["source_title"] = r.source.title;
        d["source_revision"] = r.source.revision;
        d["source_table"] = r.source.table;
        d["source_url"] = r.source.url;
        // A part from the user's file shows that file's path, and the others the fixed word
        // shipped. The literal is wrapped in std::string so that both branches have the same type.
        d["origin"] = r.fromUserFile ? r.file : std::string("shipped");
        parts.append(d);
    }
    return parts;
}

// The listing's document, as rezmora-calc design --format json writes it.
py::str ToJson(const py::object& self) {
    // The default of None covers a DesignResult that a script built itself from a list. It has no
    // such attribute, and falls through to the ValueError below instead of raising an
    // AttributeError.
    const py::object held = py::getattr(self, ListingAttribute, py::none());
    // A result that was pickled or copied carries its document as text.
    if (py::isinstance<py::str>(held)) return held;
    // The attribute is an ordinary Python one and may hold something else, so its type is tested
    // before a pointer is taken out of it.
    if (!py::isinstance<py::capsule>(held)) {
        throw py::value_error("to_json: only a result of design() knows its conditions");
    }
    // The pointer is borrowed from the capsule. held keeps its own reference until the function
    // returns, so the listing survives the unlocked section below even if another thread drops the
    // result meanwhile.
    const auto* listing = held.cast<py::capsule>().get_pointer<Listing>();
    std::string text;
    {
        // Writing needs no Python object, and the listing is only read through a const pointer, so
        // several threads may write the same result at once.
        py::gil_scoped_release release;
        std::ostringstream out;
        design::WriteDesignDocument(out, listing->request, listing->result,
                                    listing->toleranceClass);
        // The text is copied into a variable outside the block because the Python string may be
        // made only once the lock is back.
        text = out.str();
    }
    return py::str(text);
}

// A pickle or a copy holds the document instead of the engine's listing, which Python cannot
// hold.
py::dict GetState(const py::object& self) {
    // The state is a copy of the instance's dict. Replacing the entry in the live dict would swap
    // the capsule of the original result for text just because it was pickled.
    py::dict state = py::reinterpret_borrow<py::dict>(self.attr("__dict__")).attr("copy")();
    // ToJson is given self, whose attribute is still the capsule or already a text, so a copy of a
    // copy passes the same document on. The test for the key lets a result without a listing be
    // pickled too, where ToJson would raise.
    if (state.contains(ListingAttribute)) state[ListingAttribute] = ToJson(self);
    return state;
}

}  // namespace

void BindDesign(py::module_& module) {
    // Deriving from ValueError lets scripts catch it without knowing this type. The constructor
    // creates the type and adds it to the module but installs no translation, which is why a
    // translator is registered below.
    const py::exception<DesignOptionError> optionError(module, "OptionError", PyExc_ValueError);
    optionError.attr("__doc__") =
        "A design option that cannot be used, with the command line's message; option names "
        "it as the command line does (\"--vsense-min\").";
    // The translator outlives every module object and is no place for a destructor to run
    // after the interpreter has ended: it keeps a reference of its own, never released.
    OptionErrorType = optionError.inc_ref().ptr();
    // Only DesignOptionError is caught. Another exception leaves the lambda again when it is
    // rethrown, and pybind11 then passes it to the next translator.
    py::register_exception_translator([](std::exception_ptr pointer) {
        try {
            if (pointer) std::rethrow_exception(pointer);
        } catch (const DesignOptionError& e) {
            // Borrowing adds a reference for the length of this handler and gives it back
            // afterwards, so the one kept in OptionErrorType stays untouched.
            const py::object type = py::reinterpret_borrow<py::object>(OptionErrorType);
            const py::object error = type(e.what());
            // The option name is set on the instance before it is raised, so a script can tell
            // which option failed without taking the message apart.
            error.attr("option") = e.option();
            // Raises the instance made above. Raising from the type and a message alone would make
            // a new instance, without the option attribute.
            PyErr_SetObject(OptionErrorType, error.ptr());
        }
    });

    AddDesignRowType(module);

    // This helper returns a plain Python type and not a py::class_, so the methods below are
    // attached as attributes.
    const py::object resultType = AddListType(
        module, "DesignResult",
        "The pairs of a design (a list of DesignRow), in the requested order with top "
        "applied.\n\n"
        "feasible_count  every pair that fits and passes the filters, before top\n"
        "closest_misses  when none fits: the pairs that leave the window by the least "
        "(by the worst case, the RSS band, or the highest yields)\n"
        "value_count     how many values the pairs were drawn from\n"
        "leg_count       where rows name their parts: how many legs a side were built from "
        "the values (the values themselves without legs=2); None elsewhere\n"
        "tolerance_class with find_class: the loosest class that gives a pair (0.01 for "
        "1 %), None when not even 0.1 % does or without find_class\n"
        "ratio_count     with distinct_ratios: the distinct ratios among the feasible "
        "pairs, before top; None without\n"
        "to_json()       the listing as one JSON document, as rezmora-calc design "
        "--format json writes it");

    // The docstrings open with the signature in the interpreter's own form, so that
    // inspect.signature and notebooks see the keywords and their defaults.
    py::options options;
    // Without this pybind11 would put a signature line of its own first, and Python recognises the
    // hand-written one only at the very start of the docstring. The setting lasts as long as the
    // options object, so it covers the functions defined from here to the end of this function.
    options.disable_function_signatures();

    // is_method makes the function bind to the instance like a method written in Python. Without
    // it, result.to_json() would be called without its self argument.
    resultType.attr("to_json") = py::cpp_function(
        &ToJson, py::name("to_json"), py::is_method(resultType),
        "to_json($self, /)\n--\n\n"
        "The listing as one JSON document: the very text rezmora-calc design --format json "
        "writes for the same request, with the conditions the engine listed under "
        "(\"conditions\", keyed as design()'s keywords), \"feasible_count\", "
        "\"value_count\", \"tolerance_class\", \"rows\" and \"closest_misses\" (empty "
        "when pairs fit). It is the listing design() returned, whatever is done to the list "
        "since; json.loads reads it back with every number exact.");
    // pickle and the copy module ask the instance for its state through this name. The default
    // state would contain the capsule, which cannot be pickled.
    resultType.attr("__getstate__") =
        py::cpp_function(&GetState, py::name("__getstate__"), py::is_method(resultType));

    module.def("regulators", &Regulators, R"(regulators($module, /)
--

The regulator library that regulator= takes its parts from: a dict a part, in the order
rezmora-calc regulators lists them, with the keys of its JSON: name, aliases (a list),
maker, kind, topology ("fb" or "adj"), vref_typ, vref_min, vref_max (volts), vref_conditions,
vref_note, ipin_typ, ipin_min, ipin_max (amps, positive into an fb pin and out of an adj
pin), ipin_note, limits_at_25c (a list of the limit keys that hold at 25 °C only),
example_r1, example_r2, example_vout, example_rounding (the datasheet's typical application:
ohms and the volts it states, None where the part has none), example_source, no_example (why
there is none), proven (True where that example, computed through the part's own topology,
typical reference and pin current, gives the stated output), source_title, source_revision,
source_table, source_url, and origin ("shipped", or the path of the user's file the part comes
from).

The shipped library is read from $REZMORA_DATA_DIR/regulators.toml where that is set, else
where the program installed it; the user's parts from $XDG_DATA_HOME/rezmora/regulators.toml
(default ~/.local/share/rezmora/regulators.toml) add to it or replace a part of the same
name or alias. Raises ValueError naming the file, line and key of a file that breaks the
format.

>>> [p["name"] for p in regulators()][:3]
['LM317', 'LM317A', 'LM117'])");

    // The defaults stand twice, as py::arg values that take effect and in the signature text that
    // help and inspect show. They have to be changed together.
    module.def("series", &Series, py::arg("series"), py::arg("lo") = 1e3, py::arg("hi") = 1e6,
               R"(series($module, /, series, lo=1000.0, hi=1000000.0)
--

The values of a standard series from lo to hi ohms inclusive, ascending.

series  "E3" ... "E192", or a union "E96+E24" (or ["E96", "E24"]); each value once.
lo, hi  ohms, numbers or texts with SI prefixes ("4k7", "1M"); default 1k to 1M.

Every value is the double nearest its decimal value. Raises ValueError with the
messages of rezmora-calc design's --series and --range.

>>> series("E12", lo=10, hi=100)
[10.0, 12.0, 15.0, 18.0, 22.0, 27.0, 33.0, 39.0, 47.0, 56.0, 68.0, 82.0, 100.0])");

    // The names are matched to Design's parameters by position alone. As the parameters share one
    // type, two swapped names would still compile and silently exchange their values, so the order
    // here, in Design and in the signature text must agree. The two flags default to false and not
    // None, because Design refuses anything but a bool for them.
    module.def(
        "design", &Design, py::kw_only(), py::arg("vout") = py::none(),
        py::arg("window") = py::none(), py::arg("vsense") = py::none(),
        py::arg("vsense_min") = py::none(), py::arg("vsense_max") = py::none(),
        py::arg("ipin") = py::none(), py::arg("ipin_min") = py::none(),
        py::arg("ipin_max") = py::none(), py::arg("topology") = py::none(),
        py::arg("regulator") = py::none(), py::arg("series") = py::none(),
        py::arg("values") = py::none(), py::arg("range") = py::none(),
        py::arg("exclude") = py::none(), py::arg("tol") = py::none(), py::arg("tol1") = py::none(),
        py::arg("tol2") = py::none(), py::arg("idiv_min") = py::none(),
        py::arg("idiv_max") = py::none(), py::arg("rtot_min") = py::none(),
        py::arg("rtot_max") = py::none(), py::arg("bias_ratio") = py::none(),
        py::arg("sort") = py::none(), py::arg("target_current") = py::none(),
        py::arg("top") = py::none(), py::arg("accept") = py::none(), py::arg("tcr") = py::none(),
        py::arg("tcr1") = py::none(), py::arg("tcr2") = py::none(), py::arg("temp") = py::none(),
        py::arg("dist") = py::none(), py::arg("samples") = py::none(), py::arg("seed") = py::none(),
        py::arg("find_class") = false, py::arg("distinct_ratios") = false,
        py::arg("legs") = py::none(), py::arg("leg_forms") = py::none(),
        py::arg("bom") = py::none(), py::arg("max_new") = py::none(),
        R"(design($module, /, *, vout=None, window=None, vsense=None, vsense_min=None, vsense_max=None, ipin=None, ipin_min=None, ipin_max=None, topology=None, regulator=None, series=None, values=None, range=None, exclude=None, tol=None, tol1=None, tol2=None, idiv_min=None, idiv_max=None, rtot_min=None, rtot_max=None, bias_ratio=None, sort=None, target_current=None, top=None, accept=None, tcr=None, tcr1=None, tcr2=None, temp=None, dist=None, samples=None, seed=None, find_class=False, distinct_ratios=False, legs=None, leg_forms=None, bom=None, max_new=None)
--

Every resistor pair whose output stays inside the window: rezmora-calc design. By default
the worst case over the 16 corners must; accept= chooses the RSS band or a Monte Carlo
yield instead.

Each keyword is the command line's option of the same name (vsense_min for
--vsense-min). Numbers are taken as they are; texts as the command line reads them
("100n", "4k7", "1%"). Fractions stand for percentages: tol=0.01 is --tol 1%.

vout            target output, volts
window          (lo, hi) in volts, or a text: "3.168:3.432", "3%" (vout +- 3 %)
vsense          sense voltage: typ, or (typ, min, max); or vsense_min, vsense_max
ipin            pin current in amps, positive into the pin: typ, or (typ, min, max);
                or ipin_min, ipin_max; default 0
topology        "fb" (Vout = Vs (1 + R1/R2) + I R1) or "adj" (Vout = Vs (1 + R2/R1) + I R2)
regulator       a part of regulators() by name or alias, in any letter case ("LM317"): its
                vsense, ipin and topology; any vsense keyword replaces its whole vsense
                spread, any ipin keyword its pin current, topology its topology
series          "E96", "E96+E24" or ["E96", "E24"]
values          a stock list file instead of a series: one value a line, "10k 1%"
range           (lo, hi) in ohms, or a text such as "1k:1M"; default 1k to 1M
exclude         values to leave out: [910, "1.1k"] or "910,1.1k"
tol, tol1, tol2 tolerance of both resistors, of R1, of R2: 0.01 or "1%";
                default the finest series' own
idiv_min, idiv_max  bounds of the divider current, amps
rtot_min, rtot_max  bounds of R1 + R2, ohms
bias_ratio      the lowest divider current is at least this many times the largest |I|
sort            "table", "error", "margin", "current", "new" (new values, then parts, then
                margin), "parts" (resistors, then margin), or "yield" (with accept="yield:P")
target_current  amps, for sort="current"
top             keep the first N pairs
accept          "worst" (default), "rss" (the RSS band inside the window) or "yield:P"
                (nominal inside and at least P % of the Monte Carlo samples)
tcr, tcr1, tcr2 temperature coefficient of both resistors, of R1, of R2, ppm per degree
temp            (lo, hi) operating temperatures in degrees C, or "-40:85"; with tcr it
                widens each tolerance by TCR x 1e-6 x the largest distance from 25
dist            "uniform" (default) or "normal" (sigma a third of the tolerance), for yields
samples         Monte Carlo samples per pair, default 20000, for yields
seed            Monte Carlo seed, default 1: the same seed gives the same yields
find_class      True: the loosest tolerance class from 5 % to 0.1 % that gives a pair
                (not with tol, tol1 or tol2)
distinct_ratios True: one row per ratio, the first of the order among the pairs that are one
                ratio at different decades (3.57k/1.15k, 35.7k/11.5k); each row's
                other_decades and other_r1_ohm name the others; top counts these rows
legs            2: each of R1 and R2 is one value, or two of the values in series or in
                parallel, every resistor at its own tolerance; default 1
leg_forms       with legs=2 only, which legs of two: "series", "parallel", "both" (default)
                or "all" (also a leg whose nominal value one of the values gives as well,
                10k + 10k beside 20k, which the others leave out where that value serves
                as well)
bom             the values already on the board, as a stock list's lines: [10e3, "4.7k 1%"]
                (numbers in ohms), or one text of such lines; they join the values as the
                board's parts at their own tolerance, and each row counts the values it adds
                to the board (new_values)
max_new         keep the pairs that add at most this many values to the board

Returns a DesignResult: a list of DesignRow, with feasible_count, closest_misses (when
nothing fits), value_count, leg_count, tolerance_class and ratio_count; to_json() gives the
command line's JSON document of the listing. With legs=2, bom, max_new or sort="new", rows
name their parts after the columns: r1a_ohm, r1b_ohm (None for one resistor), r1_form
("single", "series" or "parallel"), the same for R2, parts, new_values and on_board (the
places of the board's own parts, "R1a R2"); r1_ohm and r2_ohm are then the legs' nominal
values. Rows of accept="rss" and "yield:P" carry their RSS band,
rss_lo_v and rss_hi_v; rows accepted by yield then yield_pct; with distinct_ratios, rows end
with other_decades and other_r1_ohm.
Raises OptionError (a ValueError) with the command line's message for a value or a
combination that cannot be used. The search runs without the interpreter's lock, so
threads can run designs side by side.

>>> rows = design(vout=3.3, window=(3.168, 3.432), vsense=(0.8, 0.788, 0.812),
...               series="E96", range=(1e3, 1e6), tol=0.01, sort="margin", top=3)
>>> [(r.r1_ohm, r.r2_ohm) for r in rows], rows.feasible_count
([(3570.0, 1150.0), (35700.0, 11500.0), (357000.0, 115000.0)], 328)
>>> rows = design(vout=3.3, window=(3.2, 3.4), vsense=(0.8, 0.788, 0.812), series="E24",
...               range=(1e3, 1e5), tol=0.01, accept="yield:99", sort="yield", top=1)
>>> r = rows[0]
>>> r.r1_ohm, r.r2_ohm, r.yield_pct
(7500.0, 2400.0, 100.0))");
}

}  // namespace rezmora::python
