// A whole board for scripts: board() designs a board file, or rails given as dicts keyed as
// design()'s keywords, through the board file's own rules and checks (design/CaseFile.h) and
// the same engine as rezmora-calc board, with the interpreter's lock released.

#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/Board.h"
#include "design/BoardDocument.h"
#include "design/CaseFile.h"
#include "python/ArgumentText.h"
#include "python/Bindings.h"
#include "python/DesignRowType.h"

namespace py = pybind11;

namespace rezmora::python {

namespace {

using design::BoardKeyText;

// How a keyword's Python value becomes the text of a board's key.
enum class Form {
    Number,
    Pair,        // (lo, hi) or a text
    Text,        // a text, or a path
    Percent,     // a fraction or a percentage text
    Series,      // a list joined with '+', or a text
    Exclude,     // a list joined with ',', or a text
    Flag,        // True or False
    Values,      // the board's values: a list of values, or a stock list's text
    Spread,      // a value or (typ, min, max), read with the two keywords after it
    SpreadBound  // the _min or _max of the spread before it
};

struct Keyword {
    const char* name;  // design()'s keyword
    const char* key;   // the board file's key
    Form form;
};

// design()'s keywords that a board takes, in design()'s order; the statistics are not taken.
const Keyword RailKeywords[] = {
    {"vout", "vout", Form::Number},
    {"window", "window", Form::Pair},
    {"vsense", "vsense", Form::Spread},
    {"vsense_min", "vsense-min", Form::SpreadBound},
    {"vsense_max", "vsense-max", Form::SpreadBound},
    {"ipin", "ipin", Form::Spread},
    {"ipin_min", "ipin-min", Form::SpreadBound},
    {"ipin_max", "ipin-max", Form::SpreadBound},
    {"topology", "topology", Form::Text},
    {"regulator", "regulator", Form::Text},
    {"series", "series", Form::Series},
    {"values", "values", Form::Text},
    {"range", "range", Form::Pair},
    {"exclude", "exclude", Form::Exclude},
    {"tol", "tol", Form::Percent},
    {"tol1", "tol1", Form::Percent},
    {"tol2", "tol2", Form::Percent},
    {"idiv_min", "idiv-min", Form::Number},
    {"idiv_max", "idiv-max", Form::Number},
    {"rtot_min", "rtot-min", Form::Number},
    {"rtot_max", "rtot-max", Form::Number},
    {"bias_ratio", "bias-ratio", Form::Number},
    {"sort", "sort", Form::Text},
    {"target_current", "target-current", Form::Number},
    {"top", "top", Form::Number},
    {"distinct_ratios", "distinct-ratios", Form::Flag},
    {"legs", "legs", Form::Number},
    {"leg_forms", "leg-forms", Form::Text},
    // The board's, not a rail's: a rail that gives it is refused with the file's message.
    {"bom", "bom", Form::Values},
    {"max_new", "max-new", Form::Number},
};

// The board's own keywords, after the rails' defaults.
const Keyword BoardKeywords[] = {
    {"per_rail_limit", "per-rail-limit", Form::Number},
    {"time_limit", "time-limit", Form::Number},
};

std::optional<std::string> TextOf(const Keyword& keyword, const py::handle& value,
                                  const std::string& name) {
    const char* k = name.c_str();
    switch (keyword.form) {
        case Form::Number: return OptionalNumberText(value, k);
        case Form::Pair: return OptionalPairText(value, k);
        case Form::Text: return OptionalText(value, k);
        case Form::Percent: return OptionalPercentText(value, k);
        case Form::Series: return OptionalJoinedText(value, k, '+');
        case Form::Exclude: return OptionalJoinedText(value, k, ',');
        case Form::Flag:
            if (value.is_none()) return std::nullopt;
            if (!py::isinstance<py::bool_>(value)) {
                throw py::type_error(name + ": expected True or False, not " + TypeName(value));
            }
            return value.cast<bool>() ? "true" : "false";
        case Form::Values: return OptionalValuesText(value, k);
        case Form::Spread:
        case Form::SpreadBound: break;
    }
    return std::nullopt;
}

// The keys a mapping of keywords gives, in the order of `keywords`; a None is a keyword not
// given. `scope` leads the keywords' names in messages ("rail 3V3: ").
template <std::size_t N>
void AddKeys(const py::dict& given, const Keyword (&keywords)[N], const std::string& scope,
             std::vector<BoardKeyText>& keys) {
    const auto value = [&](const char* name) -> py::object {
        return given.contains(name) ? py::object(given[name]) : py::object(py::none());
    };
    for (std::size_t k = 0; k < N; ++k) {
        const Keyword& keyword = keywords[k];
        if (keyword.form == Form::SpreadBound) continue;
        if (keyword.form == Form::Spread) {
            const std::string name = scope + keyword.name;
            const SpreadTexts spread = ReadSpread(value(keyword.name), value(keywords[k + 1].name),
                                                  value(keywords[k + 2].name), name.c_str());
            const std::optional<std::string>* texts[] = {&spread.typ, &spread.min, &spread.max};
            for (std::size_t s = 0; s < 3; ++s) {
                if (*texts[s]) keys.push_back({keywords[k + s].key, **texts[s]});
            }
            continue;
        }
        std::optional<std::string> text =
            TextOf(keyword, value(keyword.name), scope + keyword.name);
        if (text) keys.push_back({keyword.key, std::move(*text)});
    }
}

template <std::size_t N>
bool Knows(const Keyword (&keywords)[N], const std::string& name) {
    for (const Keyword& keyword : keywords) {
        if (name == keyword.name) return true;
    }
    return false;
}

// One rail of rails=: a dict with its name and design()'s keywords.
std::vector<BoardKeyText> RailKeys(const py::handle& rail, std::size_t position) {
    const std::string at = "rail at position " + std::to_string(position) + ": ";
    if (!py::isinstance<py::dict>(rail)) {
        throw py::type_error(at + "expected a dict of design()'s keywords and name, not " +
                             TypeName(rail));
    }
    const py::dict given = py::reinterpret_borrow<py::dict>(rail);
    std::vector<BoardKeyText> keys;
    std::string scope = at;
    if (given.contains("name")) {
        const std::optional<std::string> name = OptionalText(given["name"], (at + "name").c_str());
        if (name) {
            keys.push_back({"name", *name});
            scope = "rail " + *name + ": ";
        }
    }
    for (const auto& [key, value] : given) {
        if (!py::isinstance<py::str>(key)) {
            throw py::type_error(scope + "a key must be a text, not " + TypeName(key));
        }
        const std::string name = Utf8Text(key, (scope + "a key").c_str());
        if (name != "name" && !Knows(RailKeywords, name)) {
            // A rail takes design()'s keywords but the statistics, as a board file's rail does.
            throw design::CaseFileError(
                "", 0, scope + name,
                "no such key of a rail (a rail takes name and design()'s keywords, not "
                "the statistics')");
        }
    }
    AddKeys(given, RailKeywords, scope, keys);
    return keys;
}

// What board() found: the engine's result for to_json, and its Python face.
struct BoardOutcome {
    design::BoardResult result;
    py::list rails;
    py::list bom;
    py::list railsWithoutPair;
};

struct RailChoice {
    std::string name;
    py::object row;
    double relativeMargin = 0;
    std::size_t pairsKept = 0;
};

struct BomEntry {
    double ohms = 0;
    double tolerance = 0;
    std::size_t quantity = 0;
    bool onBoard = false;
    py::list usedIn;  // (rail, position) tuples
};

struct RailMiss {
    std::string name;
    py::list closestMisses;
    bool listingStopped = false;
};

py::object Face(design::BoardResult result) {
    BoardOutcome outcome;
    for (const design::BoardChoice& choice : result.rails) {
        outcome.rails.append(py::cast(RailChoice{choice.name, RowList({choice.row})[0],
                                                 choice.relativeMargin, choice.pairsKept}));
    }
    for (const design::BomLine& line : result.bom) {
        py::list uses;
        for (const design::BomUse& use : line.usedIn)
            uses.append(py::make_tuple(use.rail, use.position));
        outcome.bom.append(
            py::cast(BomEntry{line.ohms, line.tolerance, line.quantity, line.onBoard, uses}));
    }
    for (const design::RailWithoutPair& rail : result.railsWithoutPair) {
        outcome.railsWithoutPair.append(
            py::cast(RailMiss{rail.name, RowList(rail.closestMisses), rail.listingStopped}));
    }
    outcome.result = std::move(result);
    return py::cast(std::move(outcome));
}

// rezmora.OptionError with a message and the option or key at fault.
[[noreturn]] void RaiseOptionError(const std::string& message, const std::string& option) {
    const py::object type = py::module_::import("rezmora._rezmora").attr("OptionError");
    const py::object error = type(message);
    error.attr("option") = option;
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

py::object Board(const py::object& file, const py::kwargs& keywords) {
    std::optional<std::string> path = OptionalText(file, "file");
    design::BoardKeyTexts texts;
    bool inCode = false;
    for (const auto& [key, value] : keywords) {
        const std::string name = py::str(key).cast<std::string>();
        if (name != "rails" && !Knows(RailKeywords, name) && !Knows(BoardKeywords, name)) {
            throw py::type_error("board() got an unexpected keyword argument '" + name + "'");
        }
        if (!value.is_none()) inCode = true;
    }
    if (path && inCode) {
        throw py::type_error(
            "board() takes a board file or rails= with their keywords, not both: the file holds "
            "every key of its board");
    }
    design::BoardResult result;
    try {
        if (!path) {
            const py::object rails =
                keywords.contains("rails") ? py::object(keywords["rails"]) : py::object(py::none());
            if (rails.is_none()) throw py::type_error("board() needs a board file or rails=");
            if (!py::isinstance<py::list>(rails) && !py::isinstance<py::tuple>(rails)) {
                throw py::type_error("rails: expected a list of dicts, not " + TypeName(rails));
            }
            AddKeys(keywords, RailKeywords, "", texts.defaults);
            AddKeys(keywords, BoardKeywords, "", texts.defaults);
            std::size_t position = 0;
            for (const py::handle rail : rails) texts.rails.push_back(RailKeys(rail, ++position));
        }

        // Reading the file, the rails' listings and the search touch no Python object.
        py::gil_scoped_release release;
        result =
            design::DesignBoard(path ? design::ReadBoardFile(*path) : design::BuildBoard(texts));
    } catch (const design::CaseFileError& e) {
        RaiseOptionError(e.what(), e.key());
    } catch (const design::DesignOptionError& e) {
        std::string message = path ? *path + ": " + e.what() : e.what();
        // A board in code takes its limit as a keyword.
        constexpr std::string_view FileLimit = "with per-rail-limit = N";
        if (const auto at = message.find(FileLimit); !path && at != std::string::npos) {
            message.replace(at, FileLimit.size(), "with per_rail_limit=N");
        }
        RaiseOptionError(message, e.option());
    }
    return Face(std::move(result));
}

// The board's document, as rezmora-calc board --format json writes it.
py::str ToJson(const BoardOutcome& outcome) {
    std::string text;
    {
        py::gil_scoped_release release;
        std::ostringstream out;
        design::WriteBoardDocument(out, outcome.result, design::ClosestMissCount);
        text = out.str();
    }
    return py::str(text);
}

std::string Repr(const py::handle& value) { return py::repr(value).cast<std::string>(); }

}  // namespace

void BindBoard(py::module_& module) {
    py::class_<RailChoice>(module, "BoardRail", "One rail of a board and the pair chosen for it.")
        .def_readonly("name", &RailChoice::name, "The rail's name.")
        .def_readonly("row", &RailChoice::row,
                      "The chosen pair: a DesignRow naming its parts, as design() gives them.")
        .def_readonly("relative_margin", &RailChoice::relativeMargin,
                      "margin_v over the window's half-width: 1 at the window's centre, 0 at an "
                      "edge; comparable between rails.")
        .def_readonly("pairs_kept", &RailChoice::pairsKept,
                      "The rail's pairs the choice was made among.")
        .def("__repr__", [](const RailChoice& r) {
            return "rezmora.BoardRail(name=" + Repr(py::str(r.name)) +
                   ", r1_ohm=" + Repr(r.row.attr("r1_ohm")) +
                   ", r2_ohm=" + Repr(r.row.attr("r2_ohm")) +
                   ", relative_margin=" + Repr(py::float_(r.relativeMargin)) + ")";
        });

    py::class_<BomEntry>(module, "BomLine", "One value of a board's bill of materials.")
        .def_readonly("ohms", &BomEntry::ohms, "The value, ohms.")
        .def_readonly("tolerance", &BomEntry::tolerance,
                      "The finest tolerance any of its places asks for, a fraction.")
        .def_readonly("quantity", &BomEntry::quantity, "Resistors of this value on the board.")
        .def_readonly("on_board", &BomEntry::onBoard, "Whether the board already held it (bom).")
        .def_readonly("used_in", &BomEntry::usedIn,
                      "Where it is used: (rail, position) tuples, the position R1 or R2, or "
                      "R1a, R1b, R2a, R2b in legs of two.")
        .def("__repr__", [](const BomEntry& b) {
            return "rezmora.BomLine(ohms=" + Repr(py::float_(b.ohms)) +
                   ", tolerance=" + Repr(py::float_(b.tolerance)) +
                   ", quantity=" + std::to_string(b.quantity) +
                   ", on_board=" + (b.onBoard ? "True" : "False") + ", used_in=" + Repr(b.usedIn) +
                   ")";
        });

    py::class_<RailMiss>(module, "RailWithoutPair", "A rail no pair fits.")
        .def_readonly("name", &RailMiss::name, "The rail's name.")
        .def_readonly("closest_misses", &RailMiss::closestMisses,
                      "The pairs that leave its window by the least (DesignRow), closest first.")
        .def_readonly("listing_stopped", &RailMiss::listingStopped,
                      "Whether time_limit ended its listing before a pair was found: it may have "
                      "some, and closest_misses is empty.")
        .def("__repr__", [](const RailMiss& r) {
            return "rezmora.RailWithoutPair(name=" + Repr(py::str(r.name)) + ", closest_misses=<" +
                   std::to_string(r.closestMisses.size()) + " rows>)";
        });

    py::class_<BoardOutcome>(module, "BoardResult",
                             "A board's dividers: a pair a rail, and the bill of materials.")
        .def_readonly("rails", &BoardOutcome::rails,
                      "The rails with a fitting pair, in the board's order (BoardRail).")
        .def_readonly("bom", &BoardOutcome::bom, "The chosen pairs' values, ascending (BomLine).")
        .def_property_readonly(
            "distinct_values", [](const BoardOutcome& o) { return o.result.distinctValues; },
            "Lines of the bill of materials.")
        .def_property_readonly(
            "new_values", [](const BoardOutcome& o) { return o.result.newValues; },
            "Of them, those the board did not already hold.")
        .def_property_readonly(
            "smallest_margin", [](const BoardOutcome& o) { return o.result.smallestMargin; },
            "The least relative_margin of the rails.")
        .def_property_readonly(
            "parts", [](const BoardOutcome& o) { return o.result.parts; }, "Resistors in all.")
        .def_property_readonly(
            "proven", [](const BoardOutcome& o) { return o.result.proven; },
            "Whether the choice is the optimum over every fitting pair of every rail: False "
            "when time_limit stopped the design first, or a better board may use pairs "
            "per_rail_limit left out (rails_cut).")
        .def_property_readonly(
            "not_proven_because",
            [](const BoardOutcome& o) {
                py::list reasons;
                for (design::NotProvenReason reason : o.result.notProven)
                    reasons.append(design::NotProvenReasonName(reason));
                return reasons;
            },
            "Why the board is not proven, as the board's JSON names it: \"time-limit\" "
            "(time_limit ended the search or a rail's listing), \"memory-bound\" (the search "
            "filled its memory), \"rails-cut\" (a better board may use pairs per_rail_limit "
            "left out: rails_cut); empty for a proven board.")
        .def_property_readonly(
            "rails_cut",
            [](const BoardOutcome& o) {
                py::list rails;
                for (const design::RailCut& rail : o.result.railsCut) {
                    py::dict d;
                    d["name"] = rail.name;
                    d["kept"] = rail.kept;
                    d["fitting"] = rail.fitting;
                    d["listing_stopped"] = rail.listingStopped;
                    rails.append(d);
                }
                return rails;
            },
            "The rails whose left-out pairs might make a better board, each a dict of name, "
            "kept (the pairs chosen among), fitting and listing_stopped (time_limit ended its "
            "listing, and fitting counts the pairs tried).")
        .def_readonly("rails_without_pair", &BoardOutcome::railsWithoutPair,
                      "The rails no pair fits, with their closest misses (RailWithoutPair).")
        .def("to_json", &ToJson,
             "The board as one JSON document: the very text rezmora-calc board --format json "
             "writes for the same board.")
        .def("__repr__", [](const BoardOutcome& o) {
            py::list names;
            for (const design::BoardChoice& c : o.result.rails) names.append(c.name);
            return "rezmora.BoardResult(rails=" + Repr(names) +
                   ", distinct_values=" + std::to_string(o.result.distinctValues) +
                   ", new_values=" + std::to_string(o.result.newValues) +
                   ", parts=" + std::to_string(o.result.parts) +
                   ", proven=" + (o.result.proven ? "True" : "False") +
                   ", rails_without_pair=" + std::to_string(o.result.railsWithoutPair.size()) + ")";
        });

    py::options options;
    options.disable_function_signatures();
    module.def(
        "board", &Board, py::arg("file") = py::none(),
        R"(board($module, /, file=None, *, rails=None, vout=None, window=None, vsense=None, vsense_min=None, vsense_max=None, ipin=None, ipin_min=None, ipin_max=None, topology=None, regulator=None, series=None, values=None, range=None, exclude=None, tol=None, tol1=None, tol2=None, idiv_min=None, idiv_max=None, rtot_min=None, rtot_max=None, bias_ratio=None, sort=None, target_current=None, top=None, distinct_ratios=None, legs=None, leg_forms=None, bom=None, max_new=None, per_rail_limit=None, time_limit=None)
--

Every rail of a board at once: rezmora-calc board. One pair a rail, chosen so that the
board needs the fewest values it does not already hold, then the largest smallest margin
(relative to each rail's window), then the fewest resistors. The search is exact: the
optimum is proven unless time_limit stops it first or per_rail_limit leaves out pairs a
better board may use (rails_cut names those rails).

file            a board file (str or os.PathLike), designed as rezmora-calc board FILE
                designs it; no other keyword with it
rails           instead of a file: a list of dicts, one a rail, each with its "name" and
                design()'s keywords (not the statistics'), taken as design() takes them
vout ... max_new every rail's defaults, as the top of a board file holds them: design()'s
                keywords but the statistics'; a rail's own keys replace them, and a rail
                with its own regulator takes none of the shared vsense, ipin and topology
bom             the values already on the board, as design(bom=...) takes them: free to
                every rail, and counted against the values each pair adds
per_rail_limit  keep each rail's pairs adding at most two values and this many more (the
                best by margin); without it a rail keeps every pair, or, where they are
                too many to hold (legs=2), the same with a thousand and every pair a
                better board could use
time_limit      seconds after which the best board found is returned, not proven; the
                rails' listings stop at it too; 0 or None sets no limit

Returns a BoardResult: rails (BoardRail: name, row, a DesignRow naming its parts,
relative_margin and pairs_kept), bom (BomLine: ohms, tolerance, quantity, on_board and
used_in, a list of (rail, position)), distinct_values, new_values, smallest_margin, parts,
proven, not_proven_because (why not: "time-limit", "memory-bound", "rails-cut"),
rails_cut and rails_without_pair (RailWithoutPair: name, closest_misses and
listing_stopped); to_json() gives
rezmora-calc board --format json's document. A rail no pair fits is listed there, and the
other rails are chosen without it.
Raises OptionError (a ValueError) with rezmora-calc board's message for a file or a rail
that cannot be used: the file, the line, the rail and the key, with the keys named as a
board file names them ("rail 5V: vsense-min: ...", whose option attribute is then
"rail 5V: vsense-min"). The engine runs without the
interpreter's lock.

>>> result = board(rails=[{"name": "3V3", "vout": 3.3}, {"name": "1V8", "vout": 1.8},
...                       {"name": "1V2", "vout": 1.2}],
...                vsense=(0.8, 0.788, 0.812), window="4%", series="E96",
...                range=(1e3, 100e3), tol=0.01, bom=[10e3])
>>> [(r.name, r.row.r1_ohm, r.row.r2_ohm) for r in result.rails]
[('3V3', 4120.0, 1330.0), ('1V8', 5110.0, 4120.0), ('1V2', 5110.0, 10000.0)]
>>> [(line.ohms, line.quantity) for line in result.bom], result.new_values, result.proven
([(1330.0, 1), (4120.0, 2), (5110.0, 2), (10000.0, 1)], 3, True))");
}

}  // namespace rezmora::python
