// Writes the version history page that is installed with the program and opened by the About
// window's newest-version button: the window's own list of versions, newest first, with the
// notes of the newest. Run at build time.
//
//   rezmora_version_page OUTPUT.html

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/VersionHistory.h"

namespace {

// Works in one pass over the input, so the ampersand of an inserted entity is never escaped again:
// "a<b" becomes "a&lt;b". The replaced characters are all ASCII and no byte of a multi-byte UTF-8
// character equals one, so Chinese text passes through intact.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Page() {
    std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"zh-CN\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>Rezmora 版本历史</title>\n"
        "<style>\n"
        "body { background: #ece9d8; color: #000; font-family: serif;\n"
        "       margin: 2em; max-width: 40em; }\n"
        "dt { font-weight: bold; margin-top: 1em; }\n"
        ".date { font-weight: normal; margin-left: 2em; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<h1>Rezmora 版本历史</h1>\n"
        "<dl>\n";
    // Relies on the list being non-empty and kept oldest first.
    const VersionEntry& newest = VersionHistory.back();
    for (auto entry = VersionHistory.rbegin(); entry != VersionHistory.rend(); ++entry) {
        page += "<dt>" + Escaped(entry->version) + "<span class=\"date\">" + Escaped(entry->date) +
                "</span></dt>\n";
        // The walk is backwards, so v1.4 comes first and gets the notes, while v1.3 stops here.
        // The match is by version text, which must therefore be unique in the list.
        if (entry->version != newest.version) continue;
        page += "<dd>\n<p>" + Escaped(NewestVersionNotes.heading) + "</p>\n<ul>\n";
        for (const std::string_view change : NewestVersionNotes.changes) {
            page += "<li>" + Escaped(change) + "</li>\n";
        }
        page += "</ul>\n</dd>\n";
    }
    page += "</dl>\n</body>\n</html>\n";
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.html\n", argv[0]);
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    std::error_code error;
    // A bare file name has no parent to create. A failure here is not reported at once: the stream
    // then cannot open, and the check after the close catches it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Page();
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
