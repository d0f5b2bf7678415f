// A design lists thousands of rows, and the Python call should add little to the search: each
// row is one small object that holds the C++ row itself, without registering it anywhere, and
// makes the Python numbers and texts of a column only when it is read. A pair of a listing that
// names its parts (legs of two, the board's values) carries them first after the columns, from
// r1a_ohm to on_board, as the command line's rows do. A pair of an RSS or yield
// listing then carries its RSS band, rss_lo_v and rss_hi_v, and a pair accepted by
// its Monte Carlo yield that yield last, yield_pct, as the command line's rows do. A row of a
// listing with one row per ratio ends with other_decades and other_r1_ohm (a count and a tuple
// of ohms), as the command line's rows do too.

#include "python/DesignRowType.h"

#include <array>
#include <cstddef>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace rezmora::python {

namespace {

using design::DesignRow;

constexpr std::size_t ColumnCount = design::ColumnNames.size();

// What a listing adds after the columns, in the command line's order, each numbered k from 0
// for ExtraName. First the part columns: a row has all of them when it has parts.
constexpr std::size_t PartCount = design::PartColumnNames.size();
constexpr std::size_t R1a = 0;
constexpr std::size_t R1b = 1;
constexpr std::size_t R1Form = 2;
constexpr std::size_t R2a = 3;
constexpr std::size_t R2b = 4;
constexpr std::size_t R2Form = 5;
constexpr std::size_t Parts = 6;
constexpr std::size_t NewValues = 7;
constexpr std::size_t OnBoard = 8;
// Then the statistics' items: a row carries the band (both of its ends) or not, and the yield
// or not.
constexpr std::size_t ExtraCount = 3;
constexpr const char* ExtraColumns[ExtraCount] = {"rss_lo_v", "rss_hi_v", "yield_pct"};
constexpr std::size_t RssLo = 0;
constexpr std::size_t RssHi = 1;
constexpr std::size_t Yield = 2;
using Extras = std::array<std::optional<double>, ExtraCount>;
constexpr std::size_t StatisticsAt = PartCount;
// Then the ratio columns: a row has them when its other_r1_ohm holds a list.
constexpr std::size_t RatioCount = design::RatioColumnNames.size();
constexpr std::size_t RatiosAt = StatisticsAt + ExtraCount;
constexpr std::size_t OtherDecades = RatiosAt;
constexpr std::size_t OtherR1 = RatiosAt + 1;
constexpr std::size_t After = RatiosAt + RatioCount;

struct RowObject {
    PyObject_HEAD DesignRow row;
    Extras extras;
};

PyTypeObject* RowType = nullptr;
// The column names as Python texts, for to_dict and repr.
std::array<PyObject*, ColumnCount> ColumnKeys{};
// The extras' names, then the ratio columns'.
std::array<PyObject*, After> ExtraKeys{};

const char* ExtraName(std::size_t k) {
    if (k < StatisticsAt) return design::PartColumnNames[k].data();
    if (k < RatiosAt) return ExtraColumns[k - StatisticsAt];
    return design::RatioColumnNames[k - RatiosAt].data();
}

PyObject* Text(const std::string& text) {
    return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

// A new reference to column i, or null with an exception set.
PyObject* Column(const DesignRow& r, std::size_t i) {
    switch (i) {
        case 0: return PyFloat_FromDouble(r.r1_ohm);
        case 1: return PyFloat_FromDouble(r.r2_ohm);
        case 2: return Text(r.code1);
        case 3: return Text(r.code2);
        case 4: return PyFloat_FromDouble(r.vnom_v);
        case 5: return PyFloat_FromDouble(r.vmin_v);
        case 6: return PyFloat_FromDouble(r.vmax_v);
        case 7: return PyFloat_FromDouble(r.error_pct);
        case 8: return PyFloat_FromDouble(r.margin_v);
        case 9: return PyFloat_FromDouble(r.idiv_a);
        case 10: return PyFloat_FromDouble(r.rtot_ohm);
        case 11: return PyFloat_FromDouble(r.power_w);
        default: PyErr_SetString(PyExc_IndexError, "DesignRow index out of range"); return nullptr;
    }
}

const DesignRow& RowOf(PyObject* self) { return reinterpret_cast<RowObject*>(self)->row; }

const Extras& ExtrasOf(PyObject* self) { return reinterpret_cast<RowObject*>(self)->extras; }

bool HasRatios(PyObject* self) { return RowOf(self).other_r1_ohm.has_value(); }

bool HasParts(PyObject* self) { return RowOf(self).parts.has_value(); }

// Whether the row has the item after the columns that ExtraName(k) names.
bool HasExtra(PyObject* self, std::size_t k) {
    if (k < StatisticsAt) return HasParts(self);
    if (k < RatiosAt) return ExtrasOf(self)[k - StatisticsAt].has_value();
    return HasRatios(self);
}

// The items of the row: the columns, then the extras it has, then the ratio columns if it has
// them.
std::size_t ItemCount(PyObject* self) {
    std::size_t count = ColumnCount;
    for (std::size_t k = 0; k < After; ++k) count += HasExtra(self, k) ? 1 : 0;
    return count;
}

// Which item i (at or after the columns) is: its k for ExtraName, or After past the last.
std::size_t ExtraAt(PyObject* self, std::size_t i) {
    std::size_t k = 0;
    for (std::size_t seen = ColumnCount; k < After; ++k) {
        if (!HasExtra(self, k)) continue;
        if (seen++ == i) break;
    }
    return k;
}

PyObject* OtherDecadesOf(const DesignRow& r) { return PyLong_FromSize_t(r.other_r1_ohm->size()); }

PyObject* OtherR1Of(const DesignRow& r) {
    const std::vector<double>& ohms = *r.other_r1_ohm;
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(ohms.size()));
    if (tuple == nullptr) return nullptr;
    for (std::size_t k = 0; k < ohms.size(); ++k) {
        PyObject* value = PyFloat_FromDouble(ohms[k]);
        if (value == nullptr) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(k), value);
    }
    return tuple;
}

PyObject* OptionalOhms(const std::optional<double>& ohms) {
    if (!ohms) Py_RETURN_NONE;
    return PyFloat_FromDouble(*ohms);
}

// A new reference to the part column k of a row that has parts.
PyObject* PartItem(const design::RowParts& parts, std::size_t k) {
    switch (k) {
        case R1a: return PyFloat_FromDouble(parts.r1.a_ohm);
        case R1b: return OptionalOhms(parts.r1.b_ohm);
        case R1Form: return Text(std::string(design::LegFormName(parts.r1.form)));
        case R2a: return PyFloat_FromDouble(parts.r2.a_ohm);
        case R2b: return OptionalOhms(parts.r2.b_ohm);
        case R2Form: return Text(std::string(design::LegFormName(parts.r2.form)));
        case Parts: return PyLong_FromLong(parts.parts);
        case NewValues: return PyLong_FromLong(parts.new_values);
        default: return Text(design::BoardPlacesText(parts));
    }
}

// A new reference to the item ExtraName(k) names, which the row has.
PyObject* ExtraItem(PyObject* self, std::size_t k) {
    if (k < StatisticsAt) return PartItem(*RowOf(self).parts, k);
    switch (k) {
        case OtherDecades: return OtherDecadesOf(RowOf(self));
        case OtherR1: return OtherR1Of(RowOf(self));
        default: return PyFloat_FromDouble(*ExtrasOf(self)[k - StatisticsAt]);
    }
}

// A new reference to item i (a column, or an extra after them), or null with an exception set.
PyObject* ItemOf(PyObject* self, std::size_t i) {
    if (i < ColumnCount) return Column(RowOf(self), i);
    const std::size_t k = ExtraAt(self, i);
    if (k == After) {
        PyErr_SetString(PyExc_IndexError, "DesignRow index out of range");
        return nullptr;
    }
    return ExtraItem(self, k);
}

PyObject* KeyOf(PyObject* self, std::size_t i) {
    return i < ColumnCount ? ColumnKeys[i] : ExtraKeys[ExtraAt(self, i)];
}

const char* NameOf(PyObject* self, std::size_t i) {
    return i < ColumnCount ? design::ColumnNames[i].data() : ExtraName(ExtraAt(self, i));
}

PyObject* NewRowObject(const DesignRow& row, const Extras& extras) {
    PyObject* self = RowType->tp_alloc(RowType, 0);
    if (self == nullptr) return nullptr;
    new (&reinterpret_cast<RowObject*>(self)->row) DesignRow(row);
    new (&reinterpret_cast<RowObject*>(self)->extras) Extras(extras);
    return self;
}

void Dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    reinterpret_cast<RowObject*>(self)->row.~DesignRow();
    reinterpret_cast<RowObject*>(self)->extras.~Extras();
    type->tp_free(self);
    Py_DECREF(type);  // every instance of a heap type holds a reference to it
}

PyObject* AsTuple(PyObject* self) {
    const std::size_t count = ItemCount(self);
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(count));
    if (tuple == nullptr) return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        PyObject* value = ItemOf(self, i);
        if (value == nullptr) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), value);
    }
    return tuple;
}

PyObject* GetColumn(PyObject* self, void* closure) {
    return Column(RowOf(self), reinterpret_cast<std::size_t>(closure));
}

PyObject* GetExtra(PyObject* self, void* closure) {
    const auto k = reinterpret_cast<std::size_t>(closure);
    if (!HasExtra(self, k)) Py_RETURN_NONE;
    return ExtraItem(self, k);
}

Py_ssize_t Length(PyObject* self) { return static_cast<Py_ssize_t>(ItemCount(self)); }

PyObject* Item(PyObject* self, Py_ssize_t i) {
    if (i < 0 || static_cast<std::size_t>(i) >= ItemCount(self)) {
        PyErr_SetString(PyExc_IndexError, "DesignRow index out of range");
        return nullptr;
    }
    return ItemOf(self, static_cast<std::size_t>(i));
}

PyObject* ToDict(PyObject* self, PyObject*) {
    PyObject* dict = PyDict_New();
    if (dict == nullptr) return nullptr;
    for (std::size_t i = 0; i < ItemCount(self); ++i) {
        PyObject* value = ItemOf(self, i);
        const int failed = value == nullptr ? -1 : PyDict_SetItem(dict, KeyOf(self, i), value);
        Py_XDECREF(value);
        if (failed != 0) {
            Py_DECREF(dict);
            return nullptr;
        }
    }
    return dict;
}

// Pickles as DesignRow((r1_ohm, r2_ohm, ...)).
PyObject* Reduce(PyObject* self, PyObject*) {
    PyObject* tuple = AsTuple(self);
    if (tuple == nullptr) return nullptr;
    return Py_BuildValue("O(N)", reinterpret_cast<PyObject*>(Py_TYPE(self)), tuple);
}

PyObject* Repr(PyObject* self) {
    std::string text = "rezmora.DesignRow(";
    for (std::size_t i = 0; i < ItemCount(self); ++i) {
        PyObject* value = ItemOf(self, i);
        PyObject* repr = value == nullptr ? nullptr : PyObject_Repr(value);
        Py_XDECREF(value);
        const char* utf8 = repr == nullptr ? nullptr : PyUnicode_AsUTF8(repr);
        if (utf8 == nullptr) {
            Py_XDECREF(repr);
            return nullptr;
        }
        if (i > 0) text += ", ";
        text += NameOf(self, i);
        text += '=';
        text += utf8;
        Py_DECREF(repr);
    }
    text += ')';
    return Text(text);
}

PyObject* RichCompare(PyObject* a, PyObject* b, int op) {
    if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(b, RowType)) Py_RETURN_NOTIMPLEMENTED;
    const bool equal = RowOf(a) == RowOf(b) && ExtrasOf(a) == ExtrasOf(b);
    return PyBool_FromLong(op == Py_EQ ? equal : !equal);
}

Py_hash_t Hash(PyObject* self) {
    PyObject* tuple = AsTuple(self);
    if (tuple == nullptr) return -1;
    const Py_hash_t hash = PyObject_Hash(tuple);
    Py_DECREF(tuple);
    return hash;
}

bool ReadNumber(PyObject* items, Py_ssize_t i, double& out) {
    out = PyFloat_AsDouble(PySequence_Fast_GET_ITEM(items, i));
    return !(out == -1.0 && PyErr_Occurred());
}

bool ReadText(PyObject* items, Py_ssize_t i, std::string& out) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(PySequence_Fast_GET_ITEM(items, i), &size);
    if (utf8 == nullptr) return false;
    out.assign(utf8, static_cast<std::size_t>(size));
    return true;
}

// The ratio columns at `at` and after it among a row's items: the count, then the R1 values as
// a tuple or a list whose length is the count. False with an exception set when they do not
// hold that.
bool ReadRatios(PyObject* items, Py_ssize_t at, std::optional<std::vector<double>>& out) {
    const std::size_t count = PyLong_AsSize_t(PySequence_Fast_GET_ITEM(items, at));
    if (count == static_cast<std::size_t>(-1) && PyErr_Occurred()) return false;
    PyObject* ohms = PySequence_Fast(PySequence_Fast_GET_ITEM(items, at + 1),
                                     "other_r1_ohm must be a tuple of ohms");
    if (ohms == nullptr) return false;
    std::vector<double> values;
    bool ok = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(ohms)) == count;
    if (!ok) PyErr_SetString(PyExc_ValueError, "other_decades must count other_r1_ohm");
    for (Py_ssize_t k = 0; ok && k < PySequence_Fast_GET_SIZE(ohms); ++k) {
        double value = 0;
        ok = ReadNumber(ohms, k, value);
        values.push_back(value);
    }
    Py_DECREF(ohms);
    if (ok) out = std::move(values);
    return ok;
}

bool ReadOptionalNumber(PyObject* items, Py_ssize_t i, std::optional<double>& out) {
    if (PySequence_Fast_GET_ITEM(items, i) == Py_None) {
        out.reset();
        return true;
    }
    double value = 0;
    if (!ReadNumber(items, i, value)) return false;
    out = value;
    return true;
}

// A leg's form from its name; false with an exception set for any other text.
bool ReadForm(PyObject* items, Py_ssize_t i, const char* name, design::LegForm& out) {
    std::string text;
    if (!ReadText(items, i, text)) return false;
    for (const design::LegForm form :
         {design::LegForm::Single, design::LegForm::Series, design::LegForm::Parallel}) {
        if (design::LegFormName(form) == text) {
            out = form;
            return true;
        }
    }
    PyErr_Format(PyExc_ValueError, "%s must be 'single', 'series' or 'parallel', not '%s'", name,
                 text.c_str());
    return false;
}

bool ReadCount(PyObject* items, Py_ssize_t i, const char* name, long lo, long hi, int& out) {
    const long value = PyLong_AsLong(PySequence_Fast_GET_ITEM(items, i));
    if (value == -1 && PyErr_Occurred()) return false;
    if (value < lo || value > hi) {
        PyErr_Format(PyExc_ValueError, "%s must be %ld to %ld, not %ld", name, lo, hi, value);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// The board's places ("R1a R2"), each a place of the pair's legs; false with an exception set
// for any other word.
bool ReadBoardPlaces(PyObject* items, Py_ssize_t i, design::RowParts& parts) {
    std::string text;
    if (!ReadText(items, i, text)) return false;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        bool known = false;
        for (design::LegParts* leg : {&parts.r1, &parts.r2}) {
            const std::string name = leg == &parts.r1 ? "R1" : "R2";
            const bool single = leg->form == design::LegForm::Single;
            if (word == (single ? name : name + "a")) leg->a_on_board = known = true;
            if (!single && word == name + "b") leg->b_on_board = known = true;
        }
        if (!known) {
            PyErr_Format(PyExc_ValueError,
                         "on_board must name places of the pair's parts (R1 or R1a and R1b, R2 or "
                         "R2a and R2b), not '%s'",
                         word.c_str());
            return false;
        }
    }
    return true;
}

// The part columns at `at` and after it among a row's items, in PartColumnNames' order.
bool ReadParts(PyObject* items, Py_ssize_t at, std::optional<design::RowParts>& out) {
    design::RowParts parts;
    const bool ok = ReadNumber(items, at + R1a, parts.r1.a_ohm) &&
                    ReadOptionalNumber(items, at + R1b, parts.r1.b_ohm) &&
                    ReadForm(items, at + R1Form, "r1_form", parts.r1.form) &&
                    ReadNumber(items, at + R2a, parts.r2.a_ohm) &&
                    ReadOptionalNumber(items, at + R2b, parts.r2.b_ohm) &&
                    ReadForm(items, at + R2Form, "r2_form", parts.r2.form) &&
                    ReadCount(items, at + Parts, "parts", 2, 4, parts.parts) &&
                    ReadCount(items, at + NewValues, "new_values", 0, 4, parts.new_values) &&
                    ReadBoardPlaces(items, at + OnBoard, parts);
    if (ok) out = parts;
    return ok;
}

// Whether the items end with the ratio columns: the last is a tuple or a list, where every
// other item is a number or a text.
bool EndsWithRatios(PyObject* items) {
    const Py_ssize_t size = PySequence_Fast_GET_SIZE(items);
    if (size < static_cast<Py_ssize_t>(ColumnCount + RatioCount)) return false;
    PyObject* last = PySequence_Fast_GET_ITEM(items, size - 1);
    return PyTuple_Check(last) || PyList_Check(last);
}

// DesignRow(iterable): the twelve columns in their order, then what a listing adds after them:
// the nine part columns of a listing that names its parts; the yield (one more item), the RSS
// band (two) or both (three), band first; then other_decades and other_r1_ohm of a listing with
// one row per ratio. The counts never overlap: 12 to 15 items without parts, 21 to 24 with.
PyObject* New(PyTypeObject*, PyObject* args, PyObject* kwargs) {
    PyObject* iterable = nullptr;
    if ((kwargs != nullptr && PyDict_GET_SIZE(kwargs) != 0) ||
        !PyArg_ParseTuple(args, "O:DesignRow", &iterable)) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "DesignRow takes no keywords");
        return nullptr;
    }
    PyObject* items = PySequence_Fast(iterable, "DesignRow needs the twelve columns");
    if (items == nullptr) return nullptr;
    DesignRow row;
    const bool withRatios = EndsWithRatios(items);
    const auto size =
        static_cast<std::size_t>(PySequence_Fast_GET_SIZE(items)) - (withRatios ? RatioCount : 0);
    const bool withParts = size >= ColumnCount + PartCount;
    const std::size_t statistics = size - ColumnCount - (withParts ? PartCount : 0);
    const bool withBand = statistics >= 2;
    const bool withYield = statistics == 1 || statistics == 3;
    bool ok = size >= ColumnCount && statistics <= ExtraCount;
    if (!ok) {
        PyErr_SetString(PyExc_ValueError,
                        "DesignRow needs the twelve columns, and after them at most the part "
                        "columns, the RSS band, a yield and the ratio columns");
    }
    double* const numbers[] = {&row.r1_ohm,   &row.r2_ohm,    &row.vnom_v,   &row.vmin_v,
                               &row.vmax_v,   &row.error_pct, &row.margin_v, &row.idiv_a,
                               &row.rtot_ohm, &row.power_w};
    const Py_ssize_t numberSlots[] = {0, 1, 4, 5, 6, 7, 8, 9, 10, 11};
    for (std::size_t k = 0; ok && k < std::size(numbers); ++k) {
        ok = ReadNumber(items, numberSlots[k], *numbers[k]);
    }
    ok = ok && ReadText(items, 2, row.code1) && ReadText(items, 3, row.code2);
    auto slot = static_cast<Py_ssize_t>(ColumnCount);
    if (ok && withParts) {
        ok = ReadParts(items, slot, row.parts);
        slot += static_cast<Py_ssize_t>(PartCount);
    }
    Extras extras;
    for (std::size_t k = 0; ok && k < ExtraCount; ++k) {
        if (k == Yield ? !withYield : !withBand) continue;
        double value = 0;
        ok = ReadNumber(items, slot++, value);
        extras[k] = value;
    }
    ok = ok && (!withRatios || ReadRatios(items, slot, row.other_r1_ohm));
    Py_DECREF(items);
    return ok ? NewRowObject(row, extras) : nullptr;
}

constexpr const char* ColumnDocs[ColumnCount] = {
    "R1, output to pin, ohms; for a leg of two, its nominal value.",
    "R2, pin to ground, ohms; for a leg of two, its nominal value.",
    "R1's SMD marking code ('103 + 222' for a leg of two), '' where a part has none.",
    "R2's SMD marking code ('103 \u2225 473' for a leg of two), '' where a part has none.",
    "Output with every input nominal, volts.",
    "Lowest output over the 16 corners, volts.",
    "Highest output over the 16 corners, volts.",
    "Nominal error, (vnom - vout) / vout x 100.",
    "Distance of the worst case from the nearer window edge, volts; negative for a miss.",
    "Nominal current through the resistor that holds the reference, amps.",
    "R1 + R2, ohms.",
    "Power in the divider, vnom^2 / rtot, watts.",
};

constexpr const char* ExtraDocs[After] = {
    "R1's first part, ohms, for a pair that names its parts; None otherwise.",
    "R1's second part (the larger), ohms, when R1 is two resistors; None otherwise.",
    "How R1 is made: 'single', 'series' or 'parallel', for a pair that names its parts; None "
    "otherwise.",
    "R2's first part, ohms, for a pair that names its parts; None otherwise.",
    "R2's second part (the larger), ohms, when R2 is two resistors; None otherwise.",
    "How R2 is made: 'single', 'series' or 'parallel', for a pair that names its parts; None "
    "otherwise.",
    "Resistors in the pair, 2 to 4, for a pair that names its parts; None otherwise.",
    "Distinct values the pair adds to the board, 0 to 4, for a pair that names its parts; None "
    "otherwise.",
    "The places of the parts that are the board's own, at the board's tolerance ('R1a R2', '' "
    "for none), for a pair that names its parts; None otherwise.",
    "Lower end of the RSS band, volts, for a pair of an RSS or yield listing; None otherwise.",
    "Upper end of the RSS band, volts, for a pair of an RSS or yield listing; None otherwise.",
    "Percentage of the Monte Carlo samples inside the window, for a pair accepted by its yield; "
    "None otherwise.",
    "With one row per ratio: how many other decades the ratio is listed at; None otherwise.",
    "With one row per ratio: R1 of the ratio's row at each other decade, ascending, a tuple of "
    "ohms; None otherwise.",
};

// The columns, the extras, and the closing empty entry.
using Getters = std::array<PyGetSetDef, ColumnCount + After + 1>;

Getters Columns() {
    Getters getters{};
    for (std::size_t i = 0; i < ColumnCount; ++i) {
        getters[i] = {design::ColumnNames[i].data(), &GetColumn, nullptr, ColumnDocs[i],
                      reinterpret_cast<void*>(i)};
    }
    for (std::size_t k = 0; k < After; ++k) {
        getters[ColumnCount + k] = {ExtraName(k), &GetExtra, nullptr, ExtraDocs[k],
                                    reinterpret_cast<void*>(k)};
    }
    return getters;
}
// ColumnNames and RatioColumnNames are literals, so their data() end in the terminating zero Python
// expects.
Getters RowGetters = Columns();

PyMethodDef RowMethods[] = {
    {"to_dict", &ToDict, METH_NOARGS,
     "to_dict($self, /)\n--\n\nThe columns as a dict, keyed and ordered as rezmora-calc "
     "design's JSON rows."},
    {"__reduce__", &Reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot RowSlots[] = {
    {Py_tp_doc, const_cast<char*>(
                    "DesignRow(columns)\n--\n\n"
                    "One resistor pair of a design, with the columns of rezmora-calc design as "
                    "attributes and as items, in its order (COLUMNS); a pair that names its "
                    "parts (legs=2, bom, max_new, sort='new') has r1a_ohm, r1b_ohm, r1_form, "
                    "r2a_ohm, r2b_ohm, r2_form, parts, new_values and on_board after them; a "
                    "pair of "
                    "an RSS or yield listing then has rss_lo_v and rss_hi_v, and a pair accepted "
                    "by its yield then yield_pct; a pair of a listing with one row per ratio "
                    "ends with other_decades and other_r1_ohm.")},
    {Py_tp_new, reinterpret_cast<void*>(&New)},
    {Py_tp_dealloc, reinterpret_cast<void*>(&Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(&Repr)},
    {Py_tp_hash, reinterpret_cast<void*>(&Hash)},
    {Py_tp_richcompare, reinterpret_cast<void*>(&RichCompare)},
    {Py_tp_getset, RowGetters.data()},
    {Py_tp_methods, RowMethods},
    {Py_sq_length, reinterpret_cast<void*>(&Length)},
    {Py_sq_item, reinterpret_cast<void*>(&Item)},
    {0, nullptr},
};

PyType_Spec RowSpec = {
    "rezmora.DesignRow", static_cast<int>(sizeof(RowObject)), 0, Py_TPFLAGS_DEFAULT, RowSlots,
};

}  // namespace

void AddDesignRowType(py::module_& module) {
    // Lives as long as the interpreter: every row of every design points at it.
    RowType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&RowSpec));
    if (RowType == nullptr) throw py::error_already_set();
    py::tuple columns(ColumnCount);
    for (std::size_t i = 0; i < ColumnCount; ++i) {
        ColumnKeys[i] = PyUnicode_InternFromString(design::ColumnNames[i].data());
        if (ColumnKeys[i] == nullptr) throw py::error_already_set();
        columns[i] = py::reinterpret_borrow<py::str>(ColumnKeys[i]);
    }
    for (std::size_t k = 0; k < After; ++k) {
        ExtraKeys[k] = PyUnicode_InternFromString(ExtraName(k));
        if (ExtraKeys[k] == nullptr) throw py::error_already_set();
    }
    module.attr("COLUMNS") = columns;
    module.attr("DesignRow") = py::handle(reinterpret_cast<PyObject*>(RowType));
}

py::list RowList(const std::vector<DesignRow>& rows, const std::vector<design::RssBand>* bands,
                 const std::vector<double>* yields) {
    if ((bands != nullptr && bands->size() != rows.size()) ||
        (yields != nullptr && yields->size() != rows.size())) {
        throw std::invalid_argument("RowList: one band and one yield per row are needed");
    }
    py::list list(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Extras extras;
        if (bands != nullptr) {
            extras[RssLo] = (*bands)[i].lo;
            extras[RssHi] = (*bands)[i].hi;
        }
        if (yields != nullptr) extras[Yield] = (*yields)[i];
        PyObject* row = NewRowObject(rows[i], extras);
        if (row == nullptr) throw py::error_already_set();
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), row);
    }
    return list;
}

}  // namespace rezmora::python
