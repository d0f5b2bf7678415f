/*
 * Reads the voltage regulators a design can name from TOML files, checks them, then finds or lists
 * them. LoadRegulatorLibrary settles the two paths and merges the files. Each file's text goes
 * through ParseRegulatorText, which hands one table at a time to a PartReader and compares its
 * names with the parts already read. Bad data is thrown as a RegulatorLibraryError with its file,
 * line and key, so a caller gets a whole checked library or none. Names are compared in capitals
 * throughout. The CSV and JSON listings share one field list, while the text table picks its own
 * columns.
 */
#include "design/RegulatorLibrary.h"

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "design/Analysis.h"
#include "design/DesignValidation.h"
#include "design/FileRead.h"
#include "design/TextFormat.h"
#include "design/TomlNesting.h"

namespace rezmora::design {

namespace {

// Only the ASCII letters a to z change, whatever the locale; other bytes, UTF-8 sequences among
// them, pass through as they are. Both sides of a name comparison go through here, so "abc1" and
// "Abc1" meet as "ABC1".
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The line is the one toml++ recorded while parsing, so it can be quoted in an error as it is.
std::size_t LineOf(const toml::node& node) { return node.source().begin.line; }

// Reads one [[regulator]] table, refusing what the format does not hold.
class PartReader {
public:
    // Both arguments are kept as references, not copied: the file name and the parsed table must
    // outlive the reader. ParseRegulatorText uses it as a temporary while both are still its
    // locals.
    PartReader(const std::string& file, const toml::table& table) : file_(file), table_(table) {}

    // Builds the part field by field and throws at the first thing wrong, so a half-filled
    // Regulator never reaches the caller. userFile is only recorded; it does not change what is
    // accepted.
    Regulator Read(bool userFile) {
        // Unknown keys are refused before anything is read. A misspelt optional key would
        // otherwise pass as one left out, and a misspelt required key would be reported as missing
        // instead of at the line where it stands.
        RefuseUnknownKeys();
        Regulator r;
        r.name = Text("name");
        // An empty name would answer to an empty search and, being held in every text, would rank
        // as close to whatever was typed. Aliases are held to the same rule.
        if (r.name.empty()) Fail(table_["name"].node(), "name", "is empty");
        r.aliases = Aliases();
        r.maker = Text("maker");
        r.kind = Text("kind");
        const std::string topology = Text("topology");
        if (topology == "fb") {
            r.topology = Topology::Fb;
        } else if (topology == "adj") {
            r.topology = Topology::Adj;
        } else {
            Fail(table_["topology"].node(), "topology",
                 QuotedInput(topology) + " is not fb or adj");
        }
        r.vref = Limits("vref", optiontext::CheckVolts);
        r.ipin = Limits("ipin", optiontext::CheckPinAmps);
        r.notes.vrefConditions = Text("vref_conditions");
        r.notes.vrefNote = OptionalText("vref_note");
        r.notes.ipinNote = OptionalText("ipin_note");
        r.source.title = Text("source_title");
        r.source.revision = Text("source_revision");
        r.source.table = Text("source_table");
        r.source.url = OptionalText("source_url");
        r.limitsAt25C = LimitsAt25C();
        r.example = ReadExample();
        r.noExample = OptionalText("no_example");
        // The two statements exclude each other. A part may still give neither, and then it is
        // listed as unproven with an empty no_example.
        if (r.example && !r.noExample.empty()) {
            Fail(table_.get("no_example"), "no_example",
                 "a part with an example (example_r1 ...) cannot also say why it has none");
        }
        // Must come after topology, vref and ipin are set, since the check computes with them.
        if (r.example) CheckExample(r);
        r.file = file_;
        r.fromUserFile = userFile;
        return r;
    }

private:
    // The whole vocabulary of a table. A key read somewhere in this class but not listed here is
    // refused by RefuseUnknownKeys before its reader runs, so a new key needs an entry and a
    // larger count.
    static constexpr std::array<std::string_view, 25> Keys = {"name",
                                                              "aliases",
                                                              "maker",
                                                              "kind",
                                                              "topology",
                                                              "vref_typ",
                                                              "vref_min",
                                                              "vref_max",
                                                              "vref_conditions",
                                                              "vref_note",
                                                              "ipin_typ",
                                                              "ipin_min",
                                                              "ipin_max",
                                                              "ipin_note",
                                                              "limits_at_25c",
                                                              "example_r1",
                                                              "example_r2",
                                                              "example_vout",
                                                              "example_rounding",
                                                              "example_source",
                                                              "no_example",
                                                              "source_title",
                                                              "source_revision",
                                                              "source_table",
                                                              "source_url"};
    // Their order decides which key an incomplete example is reported at: the first one given in
    // this order, not the first in the file.
    static constexpr std::array<std::string_view, 5> ExampleKeys = {
        "example_r1", "example_r2", "example_vout", "example_rounding", "example_source"};
    // The typical values are not among them, so limits_at_25c cannot name vref_typ or ipin_typ.
    // LimitsAt25CText builds the same four names from a quantity and a suffix, so the spellings
    // must stay in step.
    static constexpr std::array<std::string_view, 4> LimitKeys = {"vref_min", "vref_max",
                                                                  "ipin_min", "ipin_max"};

    // Without a node, as for a key that is missing, the error points at the line of the table
    // itself. Being noreturn, it lets callers use a value right after the test that guards it.
    [[noreturn]] void Fail(const toml::node* node, const std::string& key,
                           const std::string& problem) const {
        throw RegulatorLibraryError(file_, node ? LineOf(*node) : LineOf(table_), key, problem);
    }

    void RefuseUnknownKeys() const {
        for (const auto& [key, node] : table_) {
            if (std::find(Keys.begin(), Keys.end(), key.str()) == Keys.end()) {
                // Thrown directly and not through Fail, because the line wanted is that of the
                // key, which has its own source position apart from its value.
                throw RegulatorLibraryError(file_, key.source().begin.line, std::string(key.str()),
                                            "no such key of a regulator");
            }
        }
    }

    const toml::node& Required(std::string_view key) const {
        const toml::node* node = table_.get(key);
        if (!node) Fail(nullptr, std::string(key), "missing from this [[regulator]]");
        return *node;
    }

    // The key must be there, but its text may be empty. Where empty is not allowed, the caller
    // tests for it, as for name and example_source.
    std::string Text(std::string_view key) const { return TextOf(Required(key), key); }

    // A key left out and a key set to "" give the same empty string, so later code cannot tell
    // them apart. A key of another type is still refused.
    std::string OptionalText(std::string_view key) const {
        const toml::node* node = table_.get(key);
        return node ? TextOf(*node, key) : std::string();
    }

    std::string TextOf(const toml::node& node, std::string_view key) const {
        if (!node.is_string()) Fail(&node, std::string(key), "must be a string");
        // The optional is sure to hold a value because the node was just found to be a string.
        return *node.value<std::string>();
    }

    // No key and an empty array both mean no aliases. The spelling is kept as written for
    // listings; capitals are made only when names are compared.
    std::vector<std::string> Aliases() const {
        const toml::node* node = table_.get("aliases");
        if (!node) return {};
        const toml::array* array = node->as_array();
        if (!array) Fail(node, "aliases", "must be an array of strings");
        std::vector<std::string> aliases;
        for (const toml::node& alias : *array) {
            // The type test has to come first: for an item that is no string, value gives an empty
            // optional, and the test for emptiness would dereference it.
            if (!alias.is_string() || alias.value<std::string>()->empty()) {
                Fail(&alias, "aliases", "must be an array of names (strings that are not empty)");
            }
            aliases.push_back(*alias.value<std::string>());
        }
        return aliases;
    }

    std::vector<std::string> LimitsAt25C() const {
        const toml::node* node = table_.get("limits_at_25c");
        if (!node) return {};
        const toml::array* array = node->as_array();
        if (!array) Fail(node, "limits_at_25c", "must be an array of limit keys");
        std::vector<std::string> keys;
        for (const toml::node& item : *array) {
            const std::optional<std::string> key = item.value<std::string>();
            // As with the aliases, key is dereferenced only once the item is known to be a string;
            // the order of the two tests matters.
            if (!item.is_string() ||
                std::find(LimitKeys.begin(), LimitKeys.end(), *key) == LimitKeys.end()) {
                Fail(&item, "limits_at_25c",
                     "must name limits: vref_min, vref_max, ipin_min or ipin_max");
            }
            // A second mention is refused rather than dropped, so the list holds each limit at
            // most once and in the order of the file.
            if (std::find(keys.begin(), keys.end(), *key) != keys.end()) {
                Fail(&item, "limits_at_25c", QuotedInput(*key) + " is named twice");
            }
            keys.push_back(*key);
        }
        return keys;
    }

    // All five keys of an example or none of them.
    std::optional<Regulator::Example> ReadExample() const {
        const auto given = [&](std::string_view key) { return table_.get(key) != nullptr; };
        const auto first = std::find_if(ExampleKeys.begin(), ExampleKeys.end(), given);
        // No example at all is allowed. From here on at least one key exists, so first can be
        // dereferenced below.
        if (first == ExampleKeys.end()) return std::nullopt;
        for (std::string_view key : ExampleKeys) {
            // A missing key has no line of its own, so the error names the missing key but points
            // at one that is there. With only example_r1 and example_vout given, example_r2 is
            // reported at the line of example_r1.
            if (!given(key)) {
                Fail(table_.get(*first), std::string(key),
                     "missing: an example gives example_r1, example_r2, example_vout, "
                     "example_rounding and example_source");
            }
        }
        Regulator::Example e;
        e.r1 = Positive("example_r1");
        e.r2 = Positive("example_r2");
        e.vout = Positive("example_vout");
        e.rounding = Number("example_rounding");
        // The rounding is the tolerance CheckExample allows, so it has to stay below the output. A
        // rounding of 3.3 on an output of 3.3 V would accept anything from 0 to 6.6 V and prove
        // nothing. Zero is allowed and asks for the stated value up to arithmetic error.
        if (e.rounding < 0 || e.rounding >= e.vout) {
            Fail(table_.get("example_rounding"), "example_rounding",
                 ToChars(e.rounding) + " is not from 0 to below example_vout");
        }
        e.source = Text("example_source");
        if (e.source.empty()) Fail(table_.get("example_source"), "example_source", "is empty");
        return e;
    }

    // The example computed through the part's own numbers: a topology turned round, another
    // part's reference or a pin current of the wrong sign or unit shows here, not in a design.
    void CheckExample(const Regulator& r) const {
        const Regulator::Example& e = *r.example;
        // Uses the typical reference and pin current, not the limits, so the example tests the typ
        // values together with the topology.
        const double computed = ExampleOutput(r);
        // The rounding of the arithmetic is no fault of the data.
        const double slack = e.rounding + 16 * std::numeric_limits<double>::epsilon() * e.vout;
        // Written as a negated comparison so that a computed value that is not a number fails too.
        // For 3.3 V with a rounding of 0.01, an output of 3.305 passes and 3.32 is refused; with a
        // rounding of 0, a few units in the last digits are still let through.
        if (!(std::fabs(computed - e.vout) <= slack)) {
            Fail(table_.get("example_vout"), "example_vout",
                 "the part's numbers give " + ToChars(computed, std::chars_format::general, 6) +
                     " V for R1 = " + ToChars(e.r1) + ", R2 = " + ToChars(e.r2) + " (" +
                     TopologyName(r.topology) + ", vref_typ " + ToChars(r.vref.typ) +
                     ", ipin_typ " + ToChars(r.ipin.typ) + "), where the datasheet states " +
                     ToChars(e.vout) + " V within " + ToChars(e.rounding) + " V");
        }
    }

    // Zero is refused as well as negative values. Number has already turned away infinities and
    // NaN.
    double Positive(const std::string& key) const {
        const double value = Number(key);
        if (!(value > 0)) Fail(table_.get(key), key, ToChars(value) + " is not above 0");
        return value;
    }

    double Number(const std::string& key) const {
        const toml::node& node = Required(key);
        // TOML integers and floats both count, so 2 and 2.0 are equally good.
        if (!node.is_number()) Fail(&node, key, "must be a number");
        const double value = *node.value<double>();
        // TOML can write inf and nan as plain floats, which pass the number test. Stopping them
        // here keeps later comparisons meaningful.
        if (!std::isfinite(value)) Fail(&node, key, "must be a finite number");
        return value;
    }

    // A part's numbers stand for the options --vsense... and --ipin...: within the same bounds,
    // so that a part the library lists is one a design can take.
    using Bounds = void (*)(const char* option, const std::string& raw, double value);

    // Runs the check used for a command-line option with the TOML key in the option's place, then
    // turns its exception into a library error that knows file and line.
    double Bounded(const std::string& key, Bounds check) const {
        const double value = Number(key);
        try {
            check(key.c_str(), ToChars(value), value);
        } catch (const DesignOptionError& e) {
            const std::string what = e.what();
            // The key is given to Fail separately, so the start of the message is cut: the length
            // of the key and two characters more, which is 10 for vref_min. The min keeps substr
            // from throwing when a message is shorter than that.
            Fail(table_.get(key), key, what.substr(std::min(what.size(), key.size() + 2)));
        }
        return value;
    }

    // Reads three required keys made from the prefix, so "vref" needs vref_typ, vref_min and
    // vref_max. What it returns holds min <= typ <= max; equal values pass, which lets a part
    // state a single number three times.
    Spread Limits(const std::string& prefix, Bounds check) const {
        Spread s;
        s.typ = Bounded(prefix + "_typ", check);
        s.min = Bounded(prefix + "_min", check);
        s.max = Bounded(prefix + "_max", check);
        // The order is tested only after all three are read and within bounds. With a typ of 0.8,
        // a min of 0.81 is reported at the line of the min key.
        if (s.min > s.typ) {
            Fail(table_.get(prefix + "_min"), prefix + "_min",
                 ToChars(s.min) + " is above " + prefix + "_typ (" + ToChars(s.typ) + ")");
        }
        if (s.max < s.typ) {
            Fail(table_.get(prefix + "_max"), prefix + "_max",
                 ToChars(s.max) + " is below " + prefix + "_typ (" + ToChars(s.typ) + ")");
        }
        return s;
    }

    const std::string& file_;
    const toml::table& table_;
};

std::string ReadWholeFile(const std::filesystem::path& file) {
    FileRead read = ReadRegularFile(file, MaxRegulatorFileBytes);
    if (read.problem != FileReadProblem::None) {
        throw RegulatorLibraryError(file.string(), 0, "",
                                    FileReadProblemText(read, "a regulator library"));
    }
    // A member of a local is not moved on return by itself; without the move the whole text would
    // be copied.
    return std::move(read.text);
}

// Every name a part answers to, in capitals.
std::vector<std::string> NamesOf(const Regulator& part) {
    std::vector<std::string> names{Upper(part.name)};
    for (const std::string& alias : part.aliases) names.push_back(Upper(alias));
    return names;
}

// Only a whole name matches, never a part of one. The caller must pass the name already in
// capitals, or it matches nothing with a lower-case letter in it.
bool Answers(const Regulator& part, std::string_view upperName) {
    const std::vector<std::string> names = NamesOf(part);
    return std::find(names.begin(), names.end(), upperName) != names.end();
}

std::optional<std::filesystem::path> ExistingFile(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path file = folder / "regulators.toml";
    // With an error code given, a folder that cannot be looked at counts as one without the file
    // and does not throw, so the search can go on to the next folder.
    if (std::filesystem::is_regular_file(file, ec)) return file;
    return std::nullopt;
}

// Text already in out is taken as the sign that a separator is due. That holds because the items
// are aliases and limit names, which are not empty.
std::string Joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

// A part from the user's file shows the path of that file, so a listing tells which parts replace
// or extend the shipped ones.
std::string Origin(const Regulator& part) { return part.fromUserFile ? part.file : "shipped"; }

// Every field as a key and its text; numbers as their shortest exact form, a list as its items.
struct Field {
    enum class Kind { Text, Number, List, Bool };
    const char* key;
    std::string text;  // a number left out (an example the part lacks) is empty: JSON's null
    Kind kind = Kind::Text;
    std::vector<std::string> items{};
};

Field NumberField(const char* key, double value) {
    return {key, ToChars(value), Field::Kind::Number};
}

// Carries the list twice: joined with semicolons as the text CSV prints, and as separate items
// from which JSON builds an array.
Field ListField(const char* key, const std::vector<std::string>& items) {
    return {key, Joined(items, ";"), Field::Kind::List, items};
}

// The order here is the order of CSV columns and of JSON members. Each key is present whatever the
// part holds, because the CSV header is taken from an empty Regulator and has to fit every row.
std::vector<Field> FieldsOf(const Regulator& p) {
    // Takes a pointer to member so that a part without an example still yields the key, with an
    // empty Number, which is blank in CSV and null in JSON.
    const auto example = [&](const char* key, double Regulator::Example::*value) {
        return p.example ? NumberField(key, (*p.example).*value)
                         : Field{key, "", Field::Kind::Number};
    };
    return {{"name", p.name},
            ListField("aliases", p.aliases),
            {"maker", p.maker},
            {"kind", p.kind},
            {"topology", TopologyName(p.topology)},
            NumberField("vref_typ", p.vref.typ),
            NumberField("vref_min", p.vref.min),
            NumberField("vref_max", p.vref.max),
            {"vref_conditions", p.notes.vrefConditions},
            {"vref_note", p.notes.vrefNote},
            NumberField("ipin_typ", p.ipin.typ),
            NumberField("ipin_min", p.ipin.min),
            NumberField("ipin_max", p.ipin.max),
            {"ipin_note", p.notes.ipinNote},
            ListField("limits_at_25c", p.limitsAt25C),
            example("example_r1", &Regulator::Example::r1),
            example("example_r2", &Regulator::Example::r2),
            example("example_vout", &Regulator::Example::vout),
            example("example_rounding", &Regulator::Example::rounding),
            {"example_source", p.example ? p.example->source : std::string()},
            {"no_example", p.noExample},
            {"proven", ProvenByExample(p) ? "true" : "false", Field::Kind::Bool},
            {"source_title", p.source.title},
            {"source_revision", p.source.revision},
            {"source_table", p.source.table},
            {"source_url", p.source.url},
            {"origin", Origin(p)}};
}

std::string JsonObject(const Regulator& part) {
    std::string out = "{";
    for (const Field& field : FieldsOf(part)) {
        // A size above 1 means a member already follows the opening brace.
        if (out.size() > 1) out += ", ";
        AppendJsonString(out, field.key);
        out += ": ";
        switch (field.kind) {
            case Field::Kind::List:
                out += '[';
                for (std::size_t k = 0; k < field.items.size(); ++k) {
                    if (k) out += ", ";
                    AppendJsonString(out, field.items[k]);
                }
                out += ']';
                break;
            // Numbers and the words true and false go out without quotes; text and list items pass
            // through AppendJsonString.
            case Field::Kind::Number: out += field.text.empty() ? "null" : field.text; break;
            case Field::Kind::Bool: out += field.text; break;
            case Field::Kind::Text: AppendJsonString(out, field.text); break;
        }
    }
    return out + '}';
}

// Volts and amps in engineering form for the table: 1.25, 50u, -0.1u.
std::string Engineering(double value) {
    // Zero would fall through to the smallest prefix and come out as 0n.
    if (value == 0) return "0";
    static constexpr std::array<std::pair<double, const char*>, 4> Prefixes = {
        {{1, ""}, {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}}};
    for (const auto& [scale, prefix] : Prefixes) {
        // The prefixes run from large to small, so the first scale not above the value wins: 5e-5
        // gives 50u and -1e-7 gives -100n. The smallest scale takes whatever is left, so 2e-10
        // becomes 0.2n. Four significant digits are kept, which makes this form fit for reading,
        // not for calculating.
        if (std::fabs(value) >= scale || scale == 1e-9) {
            return ToChars(value / scale, std::chars_format::general, 4) + prefix;
        }
    }
    return ToChars(value);
}

// Collects all rows before writing any, because the width of a column depends on its longest cell.
void WriteText(std::ostream& out, const RegulatorLibrary& library) {
    constexpr std::size_t Columns = 11;
    using Row = std::array<std::string, Columns>;
    const Row header = {"name",     "topology", "vref_min", "vref_typ", "vref_max", "ipin_min",
                        "ipin_typ", "ipin_max", "at_25c",   "example",  "source"};
    std::vector<Row> rows;
    for (const Regulator& p : library) {
        const std::string at25 = LimitsAt25CText(p);
        rows.push_back({p.name, TopologyName(p.topology), Engineering(p.vref.min),
                        Engineering(p.vref.typ), Engineering(p.vref.max), Engineering(p.ipin.min),
                        Engineering(p.ipin.typ), Engineering(p.ipin.max), at25.empty() ? "-" : at25,
                        ProvenByExample(p) ? "proven" : "unproven",
                        p.source.title + " (" + p.source.revision + ")" +
                            (p.fromUserFile ? " [" + p.file + "]" : "")});
    }
    std::array<std::size_t, Columns> width{};
    // Starting from the header's width keeps the padding below from going negative, and gives an
    // empty library a proper header line.
    for (std::size_t c = 0; c < Columns; ++c) {
        width[c] = header[c].size();
        for (const auto& row : rows) width[c] = std::max(width[c], row[c].size());
    }
    const auto line = [&](const Row& cells) {
        std::string text;
        for (std::size_t c = 0; c < Columns; ++c) {
            // Names and words to the left, numbers to the right.
            const std::string pad(width[c] - cells[c].size(), ' ');
            // Columns 2 to 7 are the six voltages and currents. Adding or moving a column means
            // changing these bounds, the header and the row in step.
            const bool left = c < 2 || c >= 8;
            const bool last = c + 1 == Columns;
            // The last column is not padded, so lines end without trailing blanks.
            text += left ? cells[c] + (last ? "" : pad) : pad + cells[c];
            if (!last) text += "  ";
        }
        out << text << '\n';
    };
    line(header);
    for (const auto& row : rows) line(row);
    const auto proven = std::count_if(library.begin(), library.end(), ProvenByExample);
    out << library.size() << (library.size() == 1 ? " regulator, " : " regulators, ") << proven
        << " proven by their datasheet's example; volts and amps (m, u, n: milli, micro, nano); "
           "ipin positive into the fb pin, out of the adj pin; at_25c: limits that hold at "
           "25 °C only\n";
}

}  // namespace

RegulatorLibrary ReadRegulatorFile(const std::filesystem::path& file, bool userFile) {
    return ParseRegulatorText(ReadWholeFile(file), file, userFile);
}

// The file is used only as a name in errors and in the parts, so text from elsewhere can be parsed
// too. Text without any regulator gives an empty library, not an error.
RegulatorLibrary ParseRegulatorText(std::string_view text, const std::filesystem::path& file,
                                    bool userFile) {
    const std::string name = file.string();
    // Must run before toml::parse, so that text nested too deep is refused with its own line and
    // never reaches the parser.
    if (const auto deep = FindTomlTooDeep(text)) {
        throw RegulatorLibraryError(name, deep->line, "", deep->problem);
    }
    toml::table root;
    try {
        root = toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        throw RegulatorLibraryError(name, e.source().begin.line, "", std::string(e.description()));
    }
    // Catches a misspelt header such as [[regulators]], which would otherwise read as a library
    // with no parts.
    for (const auto& [key, node] : root) {
        if (key.str() != "regulator") {
            throw RegulatorLibraryError(name, key.source().begin.line, std::string(key.str()),
                                        "no such key: a library holds [[regulator]] tables only");
        }
    }
    RegulatorLibrary parts;
    const toml::node* list = root.get("regulator");
    if (!list) return parts;
    const toml::array* array = list->as_array();
    // A single [regulator] table is refused here. The check also makes it sound to dereference
    // as_table for each item below.
    if (!array || !array->is_array_of_tables()) {
        throw RegulatorLibraryError(name, LineOf(*list), "regulator",
                                    "must be [[regulator]] tables");
    }
    for (const toml::node& node : *array) {
        Regulator part = PartReader(name, *node.as_table()).Read(userFile);
        // The part is compared only with those before it and is added afterwards, so it may repeat
        // its own name among its aliases. Names and aliases count alike: an alias that equals
        // another part's name is refused.
        for (const std::string& upper : NamesOf(part)) {
            for (const Regulator& earlier : parts) {
                if (Answers(earlier, upper)) {
                    throw RegulatorLibraryError(
                        name, LineOf(node), "name",
                        QuotedInput(upper) + " already names " + earlier.name + " in this file");
                }
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

RegulatorLibrary MergeRegulatorFiles(const std::filesystem::path& shipped,
                                     const std::optional<std::filesystem::path>& user) {
    RegulatorLibrary library = ReadRegulatorFile(shipped, false);
    // Only a file that is not there is no file of the user's: one that loops, cannot be
    // looked at or is no file at all is a slip to report, never a library to pass over.
    std::error_code ec;
    // symlink_status looks at the link itself, so a link that leads nowhere counts as there and
    // goes on to the reader. The test for a missing path comes first because user is dereferenced
    // in the second.
    if (!user || std::filesystem::symlink_status(*user, ec).type() ==
                     std::filesystem::file_type::not_found) {
        return library;
    }
    for (Regulator& part : ReadRegulatorFile(*user, true)) {
        // Taken before the part is moved from below; its name and aliases could not be relied on
        // afterwards.
        const std::vector<std::string> names = NamesOf(part);
        // Only shipped parts can be replaced, and one shared name is enough: a user part with the
        // alias "Abc1" takes the place of a shipped "ABC1".
        const auto replaced = std::find_if(library.begin(), library.end(), [&](const Regulator& r) {
            return !r.fromUserFile && std::any_of(names.begin(), names.end(),
                                                  [&](const auto& n) { return Answers(r, n); });
        });
        // The replacement is whole, so no field or alias of the shipped part survives, and it
        // keeps the shipped position in the list. A part with new names goes to the end.
        if (replaced != library.end()) {
            *replaced = std::move(part);
        } else {
            library.push_back(std::move(part));
        }
    }
    return library;
}

std::filesystem::path ShippedRegulatorFile() {
    // A folder named on purpose that lacks the library is a slip to report, not a reason to
    // read another library silently.
    // Whatever stands there under the library's name is read, so that a device, a named pipe or
    // a folder is refused as what it is.
    if (const char* dir = std::getenv("REZMORA_DATA_DIR"); dir && *dir) {
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::path(dir) / "regulators.toml";
        const auto folder = std::filesystem::status(dir, ec);
        // A folder that does not exist is let through here, to be reported below as holding no
        // library. A plain file, or a path whose status cannot be read, is refused with the
        // system's message where there is one.
        if (folder.type() != std::filesystem::file_type::not_found &&
            folder.type() != std::filesystem::file_type::directory) {
            throw RegulatorLibraryError("regulators.toml", 0, "",
                                        "REZMORA_DATA_DIR names " + std::string(dir) +
                                            ", which is no folder" +
                                            (ec ? ": " + ec.message() : std::string()));
        }
        // A dangling link is returned too, so the reader reports it instead of a message here
        // saying that nothing is there.
        if (std::filesystem::symlink_status(file, ec).type() !=
            std::filesystem::file_type::not_found) {
            return file;
        }
        throw RegulatorLibraryError(
            "regulators.toml", 0, "",
            "REZMORA_DATA_DIR names " + std::string(dir) + ", which holds no regulators.toml");
    }
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The path derived from the running program comes first, so a moved installation finds its own
    // library. Where the link cannot be read, that folder is left out and the fixed ones remain.
    if (!ec) {
        folders.push_back(program.parent_path() / REZMORA_BIN_TO_DATADIR / "rezmora");
    }
#ifdef REZMORA_SOURCE_DATADIR
    folders.emplace_back(REZMORA_SOURCE_DATADIR);
#endif
    // The two strings are joined by the preprocessor's output, so the macro has to be a string
    // literal.
    folders.emplace_back(REZMORA_INSTALL_DATADIR "/rezmora");
    // The first folder that holds a regular file wins; libraries in several folders are not
    // merged.
    for (const std::filesystem::path& folder : folders) {
        if (auto file = ExistingFile(folder)) return *file;
    }
    std::string places;
    for (const std::filesystem::path& folder : folders) {
        places += (places.empty() ? "" : ", ") + folder.string();
    }
    throw RegulatorLibraryError("regulators.toml", 0, "",
                                "the regulator library is not installed: looked in " + places);
}

// Only works out the path; whether a file is there is left to MergeRegulatorFiles.
std::optional<std::filesystem::path> UserRegulatorFile() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, as the XDG base directory specification asks,
    // and the folder under HOME is used instead.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "rezmora" / "regulators.toml";
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "rezmora" / "regulators.toml";
    }
    return std::nullopt;
}

RegulatorLibrary LoadRegulatorLibrary() {
    return MergeRegulatorFiles(ShippedRegulatorFile(), UserRegulatorFile());
}

// Needs a part with an example: value throws std::bad_optional_access for one without.
double ExampleOutput(const Regulator& part) {
    const Regulator::Example& e = part.example.value();
    return Vout(part.topology, e.r1, e.r2, part.vref.typ, part.ipin.typ);
}

// Having an example is enough, because PartReader throws when an example does not match the part's
// numbers. For a Regulator filled in some other way this says only that an example is present.
bool ProvenByExample(const Regulator& part) { return part.example.has_value(); }

// Shortens a pair of limits to the name of the quantity: vref_min, vref_max and ipin_max give
// "vref, ipin_max". The order is fixed, whatever the order in the file, and no limits give an
// empty string.
std::string LimitsAt25CText(const Regulator& part) {
    const auto has = [&](std::string_view key) {
        return std::find(part.limitsAt25C.begin(), part.limitsAt25C.end(), key) !=
               part.limitsAt25C.end();
    };
    std::vector<std::string> named;
    for (const std::string_view quantity : {"vref", "ipin"}) {
        const std::string min = std::string(quantity) + "_min";
        const std::string max = std::string(quantity) + "_max";
        if (has(min) && has(max)) {
            named.emplace_back(quantity);
        } else if (has(min)) {
            named.push_back(min);
        } else if (has(max)) {
            named.push_back(max);
        }
    }
    return Joined(named, ", ");
}

// The pointer leads into the caller's library, so it holds only as long as that library is neither
// changed nor destroyed. Null means that no name or alias matches.
const Regulator* FindRegulator(const RegulatorLibrary& library, std::string_view name) {
    const std::string upper = Upper(name);
    for (const Regulator& part : library) {
        if (Answers(part, upper)) return &part;
    }
    return nullptr;
}

// Gives up to count names, nearest first, in the spelling of the library. A part can appear more
// than once, through its name and its aliases.
std::vector<std::string> CloseRegulatorNames(const RegulatorLibrary& library, std::string_view name,
                                             std::size_t count) {
    const std::string upper = Upper(name);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const Regulator& part : library) {
        std::vector<std::string> names{part.name};
        names.insert(names.end(), part.aliases.begin(), part.aliases.end());
        for (const std::string& candidate : names) {
            const std::string other = Upper(candidate);
            // A name that holds the text typed, or holds it, is as near as one edit.
            const bool contains = !upper.empty() && (other.find(upper) != std::string::npos ||
                                                     upper.find(other) != std::string::npos);
            const std::size_t distance = contains ? 1 : EditDistance(upper, other);
            // The distance allowed grows with the text typed: 2 for up to 8 characters, 3 for 9, 4
            // for 12. The floor of 2 leaves room for a slip or two in short names.
            if (distance <= std::max<std::size_t>(2, upper.size() / 3)) {
                ranked.emplace_back(distance, candidate);
            }
        }
    }
    // A stable sort leaves names of equal distance in library order, so the same input gives the
    // same suggestions.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& entry : ranked) {
        if (names.size() == count) break;
        names.push_back(entry.second);
    }
    return names;
}

void WriteRegulatorLibrary(std::ostream& out, RowFormat format, const RegulatorLibrary& library) {
    switch (format) {
        case RowFormat::Text: WriteText(out, library); return;
        case RowFormat::Csv: {
            std::string header;
            // Only the keys of the empty Regulator are used, which writes the header even when the
            // library has no parts.
            for (const Field& field : FieldsOf(Regulator{})) {
                if (!header.empty()) header += ',';
                header += field.key;
            }
            out << header << '\n';
            for (const Regulator& part : library) {
                std::string row;
                // A flag and not a test for an empty row, since a field may be empty and its comma
                // must still be written to keep the columns in line.
                bool first = true;
                for (const Field& field : FieldsOf(part)) {
                    if (!first) row += ',';
                    first = false;
                    row += CsvField(field.text);
                }
                out << row << '\n';
            }
            return;
        }
        case RowFormat::Json:
            out << "{\"regulators\": ";
            WriteJsonArray(out, library.size(), "",
                           [&](std::size_t k) { return JsonObject(library[k]); });
            out << "}\n";
            return;
        case RowFormat::JsonLines:
            // One complete object on each line with no array around them; an empty library writes
            // nothing.
            for (const Regulator& part : library) out << JsonObject(part) << '\n';
            return;
    }
}

}  // namespace rezmora::design
