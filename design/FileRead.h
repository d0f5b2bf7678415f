#pragma once
// Reading a file the user names (a case, a board, a stock list, a regulator library) whole,
// without trusting what the name leads to: a named pipe without a writer would block the
// reader for ever and a device such as /dev/zero never ends, so only a regular file is read,
// and never more than a cap, whatever its size said when it was looked at.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rezmora::design {

// The caps, each far above what a real file of its kind holds: a case or a board is a few
// dozen lines, a stock list at most 100,000 values, a regulator library a few hundred parts.
inline constexpr std::size_t MaxCaseFileBytes = 4u << 20;  // a case or a board
inline constexpr std::size_t MaxStockListBytes = 16u << 20;
inline constexpr std::size_t MaxRegulatorFileBytes = 16u << 20;

// Why a file was not read.
enum class FileReadProblem : unsigned char {
    None,
    CannotOpen,  // missing, or not allowed: detail holds the system's words
    Folder,      // a folder
    NotRegular,  // a device, a named pipe or a socket: detail names which ("a device")
    TooLarge,    // more than limit bytes
    CannotRead,  // a read failed part way: detail holds the system's words
};

struct FileRead {
    std::string text;  // the whole file, where problem is None
    FileReadProblem problem = FileReadProblem::None;
    std::string detail;
    std::size_t limit = 0;  // the cap it was read with
};

// The file's bytes, at most maxBytes of them. Never blocks on a named pipe or a device: such a
// file is refused before a byte is read.
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// Why `read` failed, after the file's name in a message: "is a device, not a board", "is
// larger than 4 MiB, too large for a case", "cannot be read: No such file or directory".
// `what` names what the file was to be ("a case").
std::string FileReadProblemText(const FileRead& read, std::string_view what);

}  // namespace rezmora::design
