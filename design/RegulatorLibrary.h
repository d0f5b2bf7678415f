#pragma once
// The regulators the program knows: the sense-pin data of each part as its datasheet gives it,
// with the document it was read in. The library shipped with the program comes first; the
// user's own file adds parts and replaces shipped ones of the same name. Both are TOML, one
// [[regulator]] table a part (data/regulators.toml describes the keys and the sign convention of
// the pin current). A file is read whole or refused: a key the format does not know, a key
// missing, a value of the wrong type, limits out of order or a datasheet example the part's own
// numbers do not reproduce is an error naming the file, the line and the key, never a value
// guessed.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "design/Design.h"
#include "design/FileError.h"
#include "design/Model.h"

namespace rezmora::design {

struct Regulator {
    std::string name;
    std::vector<std::string> aliases;
    std::string maker;
    std::string kind;  // what the part is: "adjustable linear regulator", "buck converter", ...
    Topology topology = Topology::Fb;
    Spread vref;  // volts
    Spread ipin;  // amps, the direction of Topology's formula
    struct Notes {
        std::string vrefConditions;  // the conditions the reference limits hold over
        std::string vrefNote;        // how a limit was derived where it is no single table cell
        std::string ipinNote;        // where a current limit is no datasheet number
    } notes;
    struct Source {
        std::string title;
        std::string revision;
        std::string table;
        std::string url;
    } source;
    // The datasheet's own typical application: the resistors it uses, named as the topology's
    // formula names them, and the output it states for them. A part whose example its typical
    // reference, typical pin current and topology reproduce is proven by it; the loader refuses
    // an example they do not reproduce, so every example held is one that holds.
    struct Example {
        double r1 = 0;        // ohms
        double r2 = 0;        // ohms
        double vout = 0;      // volts, as the datasheet states it
        double rounding = 0;  // volts: how far the stated output may lie from the computed one
        std::string source;   // the figure or equation and the page
    };
    std::optional<Example> example;
    std::string noExample;  // why the part has no example (it is then unproven)
    // The limit keys (vref_min, vref_max, ipin_min, ipin_max) that hold at 25 °C only, or whose
    // temperature the datasheet text read does not settle: no worst case over temperature.
    std::vector<std::string> limitsAt25C;
    // The file the part was read from, and whether it is the user's (else the shipped library).
    std::string file;
    bool fromUserFile = false;
};

using RegulatorLibrary = std::vector<Regulator>;

// A file that cannot be read or breaks the format. what() reads "FILE:LINE: KEY: problem"
// (without the line or the key where there is none).
class RegulatorLibraryError : public FileError {
public:
    using FileError::FileError;
};

// The parts of one library file, in the file's order. Throws RegulatorLibraryError, also where
// two parts share a name or an alias.
RegulatorLibrary ReadRegulatorFile(const std::filesystem::path& file, bool userFile);
// The same from a file's text; `file` names it in messages and in the parts' origin.
RegulatorLibrary ParseRegulatorText(std::string_view text, const std::filesystem::path& file,
                                    bool userFile);

// The shipped library with the user's file laid over it: a user part whose name or alias names
// a shipped part (in any letter case) takes that part's place, any other is added after the
// shipped ones. Without a user file (or where it does not exist) the shipped library alone.
RegulatorLibrary MergeRegulatorFiles(const std::filesystem::path& shipped,
                                     const std::optional<std::filesystem::path>& user);

// The shipped library's file, the first that exists of:
//   $REZMORA_DATA_DIR/regulators.toml             (a library of one's own, or a test's)
//   BINDIR/../share/rezmora/regulators.toml       (the installed tree, wherever it was moved)
//   the source tree's data/regulators.toml        (only a build made to run where it was
//                                                 built: REZMORA_SOURCE_TREE_DATA)
//   the configured DATADIR/rezmora/regulators.toml
// BINDIR is the folder of the running program. Where REZMORA_DATA_DIR is set, its folder alone
// is looked in. Throws RegulatorLibraryError naming the places looked in when none has it.
std::filesystem::path ShippedRegulatorFile();

// The user's file: $XDG_DATA_HOME/rezmora/regulators.toml, or ~/.local/share/... where
// XDG_DATA_HOME is unset or not an absolute path. Nothing without either.
std::optional<std::filesystem::path> UserRegulatorFile();

// MergeRegulatorFiles of the two files above.
RegulatorLibrary LoadRegulatorLibrary();

// The output of the part's example with its typical reference and pin current; the part
// must have an example.
double ExampleOutput(const Regulator& part);

// Whether the part's datasheet example proves its topology, reference and pin current.
bool ProvenByExample(const Regulator& part);

// The limits that hold at 25 °C only, for a list: "vref" for both reference limits, "ipin"
// for both pin current limits, else the keys themselves ("vref, ipin_max"); empty when every
// limit holds over the part's temperature range.
std::string LimitsAt25CText(const Regulator& part);

// The part named (or aliased) so, in any letter case; nullptr when there is none.
const Regulator* FindRegulator(const RegulatorLibrary& library, std::string_view name);

// Up to `count` names of the library (or aliases) nearest to a name that is none, the nearest
// first: for "no such regulator; did you mean ...".
std::vector<std::string> CloseRegulatorNames(const RegulatorLibrary& library, std::string_view name,
                                             std::size_t count = 5);

// The library as `rezmora-calc regulators` lists it: Text an aligned table of the numbers and
// the sources, Csv a header and a row a part, Json (and JsonLines) a document {"regulators":
// [...]} with every field. Numbers in CSV and JSON read back as the very doubles of the file.
void WriteRegulatorLibrary(std::ostream& out, RowFormat format, const RegulatorLibrary& library);

}  // namespace rezmora::design
