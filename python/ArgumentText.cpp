#include "python/ArgumentText.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "design/OptionError.h"
#include "design/TextFormat.h"

namespace py = pybind11;

namespace rezmora::python {

std::string TypeName(const py::handle& value) {
    return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

namespace {

[[noreturn]] void RaiseTypeError(const char* keyword, const char* expected,
                                 const py::handle& value) {
    throw py::type_error(std::string(keyword) + ": expected " + expected + ", not " +
                         TypeName(value));
}

bool IsNumber(const py::handle& value) {
    PyObject* object = value.ptr();
    if (PyBool_Check(object)) return false;
    return PyLong_Check(object) || PyFloat_Check(object) || PyIndex_Check(object) ||
           py::hasattr(value, "__float__");
}

// A sequence the keyword spells out item by item: a tuple or a list. A text is a sequence in
// Python but stands for itself here.
bool IsItemList(const py::handle& value) {
    return py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value);
}

}  // namespace

std::string Utf8Text(const py::handle& text, const char* keyword) {
    Py_ssize_t size = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (bytes == nullptr) {
        PyErr_Clear();
        throw design::DesignOptionError(keyword,
                                        "holds a character with no UTF-8 form (a lone "
                                        "surrogate such as '\\udc80', which os.fsdecode makes "
                                        "of a byte that is not UTF-8)");
    }
    return std::string(bytes, static_cast<std::size_t>(size));
}

double FloatOf(const py::handle& number, const char* keyword) {
    const double value = PyFloat_AsDouble(number.ptr());
    if (value == -1.0 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
        PyErr_Clear();
        throw design::DesignOptionError(keyword,
                                        "is too large for a floating-point number (at most "
                                        "about 1.8e308)");
    }
    return value;
}

double NumberOf(const py::handle& number, const char* keyword) {
    if (!IsNumber(number)) RaiseTypeError(keyword, "a number", number);
    return FloatOf(number, keyword);
}

std::string ShortestText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // "1e+06" reads back as well as "1e6"; the shorter form is what a user would have typed.
    const std::size_t e = text.find('e');
    if (e != std::string::npos) {
        std::size_t digits = e + 1;
        if (digits < text.size() && text[digits] == '+') text.erase(digits, 1);
        if (digits < text.size() && text[digits] == '-') ++digits;
        while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
    }
    return text;
}

std::string PercentText(double fraction) {
    return design::PercentText(fraction, design::PercentDigits::MovedPoint);
}

std::string NumberText(const py::handle& value, const char* keyword) {
    if (py::isinstance<py::str>(value)) return Utf8Text(value, keyword);
    if (!IsNumber(value)) RaiseTypeError(keyword, "a number or a text", value);
    PyObject* object = value.ptr();
    if (!PyFloat_Check(object) && (PyLong_Check(object) || PyIndex_Check(object))) {
        // Integers keep every digit, however many; the parser decides what it can hold.
        return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(object)))
            .cast<std::string>();
    }
    return ShortestText(FloatOf(value, keyword));
}

std::optional<std::string> OptionalNumberText(const py::handle& value, const char* keyword) {
    if (value.is_none()) return std::nullopt;
    return NumberText(value, keyword);
}

std::optional<std::string> OptionalPercentText(const py::handle& value, const char* keyword) {
    if (value.is_none()) return std::nullopt;
    if (py::isinstance<py::str>(value)) return Utf8Text(value, keyword);
    if (!IsNumber(value))
        RaiseTypeError(keyword, "a fraction such as 0.01 or a text such as '1%'", value);
    return PercentText(FloatOf(value, keyword));
}

std::optional<std::string> OptionalText(const py::handle& value, const char* keyword) {
    if (value.is_none()) return std::nullopt;
    if (py::isinstance<py::str>(value)) return Utf8Text(value, keyword);
    if (py::hasattr(value, "__fspath__")) {
        const py::object path = py::module_::import("os").attr("fspath")(value);
        if (py::isinstance<py::str>(path)) return Utf8Text(path, keyword);
    }
    RaiseTypeError(keyword, "a text", value);
}

std::optional<std::string> OptionalPairText(const py::handle& value, const char* keyword) {
    if (value.is_none()) return std::nullopt;
    if (py::isinstance<py::str>(value)) return Utf8Text(value, keyword);
    if (!IsItemList(value)) RaiseTypeError(keyword, "a pair (lo, hi) or a text", value);
    const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
    if (items.size() != 2) {
        throw py::value_error(std::string(keyword) + ": expected a pair (lo, hi), not " +
                              std::to_string(items.size()) + " values");
    }
    return NumberText(items[0], keyword) + ":" + NumberText(items[1], keyword);
}

std::optional<std::string> OptionalJoinedText(const py::handle& value, const char* keyword,
                                              char separator) {
    if (value.is_none()) return std::nullopt;
    if (py::isinstance<py::str>(value)) return Utf8Text(value, keyword);
    if (!IsItemList(value)) RaiseTypeError(keyword, "a list or a text", value);
    std::string text;
    for (const py::handle item : value) {
        if (!text.empty()) text += separator;
        text += NumberText(item, keyword);
    }
    return text;
}

std::optional<std::string> OptionalValuesText(const py::handle& value, const char* keyword) {
    if (value.is_none()) return std::nullopt;
    if (py::isinstance<py::str>(value)) return Utf8Text(value, keyword);
    if (!py::isinstance<py::list>(value) && !py::isinstance<py::tuple>(value)) {
        RaiseTypeError(keyword, "a list of values such as [10e3, \"4.7k 1%\"]", value);
    }
    std::string text;
    for (const py::handle item : value) {
        text += NumberText(item, keyword);
        text += '\n';
    }
    return text;
}

SpreadTexts ReadSpread(const py::handle& value, const py::handle& min, const py::handle& max,
                       const char* keyword) {
    const std::string name(keyword);
    if (!IsItemList(value)) {
        return {OptionalNumberText(value, keyword),
                OptionalNumberText(min, (name + "_min").c_str()),
                OptionalNumberText(max, (name + "_max").c_str())};
    }
    const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
    if (items.size() != 3) {
        throw py::value_error(name + ": expected a value or (typ, min, max), not " +
                              std::to_string(items.size()) + " values");
    }
    if (!min.is_none() || !max.is_none()) {
        throw py::value_error(name + ": the tuple gives min and max already; leave out " + name +
                              "_min and " + name + "_max");
    }
    return {OptionalNumberText(items[0], keyword), OptionalNumberText(items[1], keyword),
            OptionalNumberText(items[2], keyword)};
}

}  // namespace rezmora::python
