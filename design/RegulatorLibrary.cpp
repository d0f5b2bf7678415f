#include "design/RegulatorLibrary.h"

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <system_error>
#include <utility>

#include "design/Analysis.h"
#include "design/DesignValidation.h"
#include "design/FileRead.h"
#include "design/TextFormat.h"
#include "design/TomlNesting.h"

namespace rezmora::design {

namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::size_t LineOf(const toml::node& node) { return node.source().begin.line; }

// Reads one [[regulator]] table, refusing what the format does not hold.
class PartReader {
public:
    PartReader(const std::string& file, const toml::table& table) : file_(file), table_(table) {}

    Regulator Read(bool userFile) {
        RefuseUnknownKeys();
        Regulator r;
        r.name = Text("name");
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
        r.file = file_;
        r.fromUserFile = userFile;
        return r;
    }

private:
    static constexpr std::array<std::string_view, 18> Keys = {"name",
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
                                                              "source_title",
                                                              "source_revision",
                                                              "source_table",
                                                              "source_url"};

    [[noreturn]] void Fail(const toml::node* node, const std::string& key,
                           const std::string& problem) const {
        throw RegulatorLibraryError(file_, node ? LineOf(*node) : LineOf(table_), key, problem);
    }

    void RefuseUnknownKeys() const {
        for (const auto& [key, node] : table_) {
            if (std::find(Keys.begin(), Keys.end(), key.str()) == Keys.end()) {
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

    std::string Text(std::string_view key) const { return TextOf(Required(key), key); }

    std::string OptionalText(std::string_view key) const {
        const toml::node* node = table_.get(key);
        return node ? TextOf(*node, key) : std::string();
    }

    std::string TextOf(const toml::node& node, std::string_view key) const {
        if (!node.is_string()) Fail(&node, std::string(key), "must be a string");
        return *node.value<std::string>();
    }

    std::vector<std::string> Aliases() const {
        const toml::node* node = table_.get("aliases");
        if (!node) return {};
        const toml::array* array = node->as_array();
        if (!array) Fail(node, "aliases", "must be an array of strings");
        std::vector<std::string> aliases;
        for (const toml::node& alias : *array) {
            if (!alias.is_string() || alias.value<std::string>()->empty()) {
                Fail(&alias, "aliases", "must be an array of names (strings that are not empty)");
            }
            aliases.push_back(*alias.value<std::string>());
        }
        return aliases;
    }

    double Number(const std::string& key) const {
        const toml::node& node = Required(key);
        if (!node.is_number()) Fail(&node, key, "must be a number");
        const double value = *node.value<double>();
        if (!std::isfinite(value)) Fail(&node, key, "must be a finite number");
        return value;
    }

    // A part's numbers stand for the options --vsense... and --ipin...: within the same bounds,
    // so that a part the library lists is one a design can take.
    using Bounds = void (*)(const char* option, const std::string& raw, double value);

    double Bounded(const std::string& key, Bounds check) const {
        const double value = Number(key);
        try {
            check(key.c_str(), ToChars(value), value);
        } catch (const DesignOptionError& e) {
            const std::string what = e.what();
            Fail(table_.get(key), key, what.substr(std::min(what.size(), key.size() + 2)));
        }
        return value;
    }

    Spread Limits(const std::string& prefix, Bounds check) const {
        Spread s;
        s.typ = Bounded(prefix + "_typ", check);
        s.min = Bounded(prefix + "_min", check);
        s.max = Bounded(prefix + "_max", check);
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
    return std::move(read.text);
}

// Every name a part answers to, in capitals.
std::vector<std::string> NamesOf(const Regulator& part) {
    std::vector<std::string> names{Upper(part.name)};
    for (const std::string& alias : part.aliases) names.push_back(Upper(alias));
    return names;
}

bool Answers(const Regulator& part, std::string_view upperName) {
    const std::vector<std::string> names = NamesOf(part);
    return std::find(names.begin(), names.end(), upperName) != names.end();
}

std::optional<std::filesystem::path> ExistingFile(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path file = folder / "regulators.toml";
    if (std::filesystem::is_regular_file(file, ec)) return file;
    return std::nullopt;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string Joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

std::string Origin(const Regulator& part) { return part.fromUserFile ? part.file : "shipped"; }

// Every field as a key and its text; numbers as their shortest exact form.
struct Field {
    const char* key;
    std::string text;
    bool number = false;
};

std::vector<Field> FieldsOf(const Regulator& p) {
    return {{"name", p.name},
            {"aliases", Joined(p.aliases, ";")},
            {"maker", p.maker},
            {"kind", p.kind},
            {"topology", TopologyName(p.topology)},
            {"vref_typ", ToChars(p.vref.typ), true},
            {"vref_min", ToChars(p.vref.min), true},
            {"vref_max", ToChars(p.vref.max), true},
            {"vref_conditions", p.notes.vrefConditions},
            {"vref_note", p.notes.vrefNote},
            {"ipin_typ", ToChars(p.ipin.typ), true},
            {"ipin_min", ToChars(p.ipin.min), true},
            {"ipin_max", ToChars(p.ipin.max), true},
            {"ipin_note", p.notes.ipinNote},
            {"source_title", p.source.title},
            {"source_revision", p.source.revision},
            {"source_table", p.source.table},
            {"source_url", p.source.url},
            {"origin", Origin(p)}};
}

std::string JsonObject(const Regulator& part) {
    std::string out = "{";
    for (const Field& field : FieldsOf(part)) {
        if (out.size() > 1) out += ", ";
        AppendJsonString(out, field.key);
        out += ": ";
        if (std::string_view(field.key) == "aliases") {
            out += '[';
            for (std::size_t k = 0; k < part.aliases.size(); ++k) {
                if (k) out += ", ";
                AppendJsonString(out, part.aliases[k]);
            }
            out += ']';
        } else if (field.number) {
            out += field.text;
        } else {
            AppendJsonString(out, field.text);
        }
    }
    return out + '}';
}

// Volts and amps in engineering form for the table: 1.25, 50u, -0.1u.
std::string Engineering(double value) {
    if (value == 0) return "0";
    static constexpr std::array<std::pair<double, const char*>, 4> Prefixes = {
        {{1, ""}, {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}}};
    for (const auto& [scale, prefix] : Prefixes) {
        if (std::fabs(value) >= scale || scale == 1e-9) {
            return ToChars(value / scale, std::chars_format::general, 4) + prefix;
        }
    }
    return ToChars(value);
}

void WriteText(std::ostream& out, const RegulatorLibrary& library) {
    const std::array<std::string, 9> header = {"name",     "topology", "vref_min",
                                               "vref_typ", "vref_max", "ipin_min",
                                               "ipin_typ", "ipin_max", "source"};
    std::vector<std::array<std::string, 9>> rows;
    for (const Regulator& p : library) {
        rows.push_back({p.name, TopologyName(p.topology), Engineering(p.vref.min),
                        Engineering(p.vref.typ), Engineering(p.vref.max), Engineering(p.ipin.min),
                        Engineering(p.ipin.typ), Engineering(p.ipin.max),
                        p.source.title + " (" + p.source.revision + ")" +
                            (p.fromUserFile ? " [" + p.file + "]" : "")});
    }
    std::array<std::size_t, 9> width{};
    for (std::size_t c = 0; c < 9; ++c) {
        width[c] = header[c].size();
        for (const auto& row : rows) width[c] = std::max(width[c], row[c].size());
    }
    const auto line = [&](const std::array<std::string, 9>& cells) {
        std::string text;
        for (std::size_t c = 0; c < 9; ++c) {
            // Names and words to the left, numbers to the right.
            const std::string pad(width[c] - cells[c].size(), ' ');
            const bool left = c < 2 || c == 8;
            text += left ? cells[c] + (c == 8 ? "" : pad) : pad + cells[c];
            if (c < 8) text += "  ";
        }
        out << text << '\n';
    };
    line(header);
    for (const auto& row : rows) line(row);
    out << library.size()
        << " regulators; volts and amps (m, u, n: milli, micro, nano); ipin "
           "positive into the fb pin, out of the adj pin\n";
}

}  // namespace

RegulatorLibrary ReadRegulatorFile(const std::filesystem::path& file, bool userFile) {
    return ParseRegulatorText(ReadWholeFile(file), file, userFile);
}

RegulatorLibrary ParseRegulatorText(std::string_view text, const std::filesystem::path& file,
                                    bool userFile) {
    const std::string name = file.string();
    if (const auto deep = FindTomlTooDeep(text)) {
        throw RegulatorLibraryError(name, deep->line, "", deep->problem);
    }
    toml::table root;
    try {
        root = toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        throw RegulatorLibraryError(name, e.source().begin.line, "", std::string(e.description()));
    }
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
    if (!array || !array->is_array_of_tables()) {
        throw RegulatorLibraryError(name, LineOf(*list), "regulator",
                                    "must be [[regulator]] tables");
    }
    for (const toml::node& node : *array) {
        Regulator part = PartReader(name, *node.as_table()).Read(userFile);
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
    std::error_code ec;
    if (!user || !std::filesystem::exists(*user, ec)) return library;
    for (Regulator& part : ReadRegulatorFile(*user, true)) {
        const std::vector<std::string> names = NamesOf(part);
        const auto replaced = std::find_if(library.begin(), library.end(), [&](const Regulator& r) {
            return !r.fromUserFile && std::any_of(names.begin(), names.end(),
                                                  [&](const auto& n) { return Answers(r, n); });
        });
        if (replaced != library.end()) {
            *replaced = std::move(part);
        } else {
            library.push_back(std::move(part));
        }
    }
    return library;
}

std::filesystem::path ShippedRegulatorFile() {
    std::vector<std::filesystem::path> folders;
    if (const char* dir = std::getenv("REZMORA_DATA_DIR"); dir && *dir) folders.emplace_back(dir);
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back(program.parent_path() / REZMORA_BIN_TO_DATADIR / "rezmora");
    }
    folders.emplace_back(REZMORA_SOURCE_DATADIR);
    folders.emplace_back(REZMORA_INSTALL_DATADIR "/rezmora");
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

std::optional<std::filesystem::path> UserRegulatorFile() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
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

const Regulator* FindRegulator(const RegulatorLibrary& library, std::string_view name) {
    const std::string upper = Upper(name);
    for (const Regulator& part : library) {
        if (Answers(part, upper)) return &part;
    }
    return nullptr;
}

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
            if (distance <= std::max<std::size_t>(2, upper.size() / 3)) {
                ranked.emplace_back(distance, candidate);
            }
        }
    }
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
            for (const Field& field : FieldsOf(Regulator{})) {
                if (!header.empty()) header += ',';
                header += field.key;
            }
            out << header << '\n';
            for (const Regulator& part : library) {
                std::string row;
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
            for (const Regulator& part : library) out << JsonObject(part) << '\n';
            return;
    }
}

}  // namespace rezmora::design
