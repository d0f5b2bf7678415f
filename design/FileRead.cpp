#include "design/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace rezmora::design {

namespace {

// What a file of this kind is called in a message; empty for a regular file.
std::string KindOf(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

FileRead Refused(FileReadProblem problem, std::string detail, std::size_t limit) {
    FileRead read;
    read.problem = problem;
    read.detail = std::move(detail);
    read.limit = limit;
    return read;
}

FileRead RefusedKind(mode_t mode, std::size_t limit) {
    return Refused(S_ISDIR(mode) ? FileReadProblem::Folder : FileReadProblem::NotRegular,
                   KindOf(mode), limit);
}

std::string SystemWords(int error) { return std::generic_category().message(error); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// "4 MiB", "1500 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // The system takes a name up to its first NUL: "stock.txt\0x" would open stock.txt.
    if (file.native().find('\0') != std::string::npos) {
        return Refused(FileReadProblem::CannotOpen, "its name holds a NUL character", maxBytes);
    }
    // Looked at before it is opened: opening some devices already does something (a tape
    // rewinds, a serial line hangs up).
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return RefusedKind(info.st_mode, maxBytes);
    }
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return Refused(FileReadProblem::CannotOpen, SystemWords(errno), maxBytes);
    // The name may lead somewhere else by now: what counts is what was opened.
    if (::fstat(fd.get(), &info) != 0) {
        return Refused(FileReadProblem::CannotRead, SystemWords(errno), maxBytes);
    }
    if (!S_ISREG(info.st_mode)) return RefusedKind(info.st_mode, maxBytes);

    // The size stat gives is no bound (a file in /proc says 0, a file may grow while it is
    // read): one byte past the cap is what tells a file too large.
    FileRead read;
    read.limit = maxBytes;
    std::string& text = read.text;
    text.reserve(std::min<std::size_t>(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)),
                                       maxBytes) +
                 1);
    constexpr std::size_t Chunk = 1 << 16;
    while (text.size() <= maxBytes) {
        const std::size_t before = text.size();
        const std::size_t wanted = std::min(Chunk, maxBytes + 1 - before);
        text.resize(before + wanted);
        const ssize_t got = ::read(fd.get(), text.data() + before, wanted);
        if (got < 0) {
            text.resize(before);
            if (errno == EINTR) continue;
            return Refused(FileReadProblem::CannotRead, SystemWords(errno), maxBytes);
        }
        text.resize(before + static_cast<std::size_t>(got));
        if (got == 0) return read;
    }
    return Refused(FileReadProblem::TooLarge, {}, maxBytes);
}

std::string FileReadProblemText(const FileRead& read, std::string_view what) {
    switch (read.problem) {
        case FileReadProblem::None: return {};
        case FileReadProblem::Folder:
        case FileReadProblem::NotRegular: {
            std::string text = "is ";
            text += read.detail;
            return text.append(", not ").append(what);
        }
        case FileReadProblem::TooLarge:
            return "is larger than " + SizeText(read.limit) + ", too large for " +
                   std::string(what);
        case FileReadProblem::CannotOpen:
        case FileReadProblem::CannotRead: return "cannot be read: " + read.detail;
    }
    return {};
}

}  // namespace rezmora::design
