// Files that are no case, board, stock list or regulator library, through every window that
// reads one: each is named with what it is, the window goes on, and nothing typed is lost.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "WindowTestEnvironment.h"
#include "app/board/BoardWindow.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/RegulatorPicker.h"
#include "tests/app/DesignerFixture.h"
#include "tests/support/TempFiles.h"

namespace {

namespace fs = std::filesystem;
using rezmora::board::BoardWindow;
using rezmora::designer::DesignerInputs;
using rezmora::designer::DesignerWindow;
using rezmora::testsupport::ScopedEnv;
using rezmora::testsupport::TempDir;

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string DeepTableHeader() {
    std::string key = "[a";
    for (int k = 1; k < 50000; ++k) key += ".a";
    return key + "]\n";
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts it at the path given
    const char* problem;                        // what a message of the engine's says of it
    const char* asStockList = nullptr;          // ... where a stock list's reader says otherwise
};

const Hostile HostileFiles[] = {
    {"a table header 50000 keys deep", [](const fs::path& p) { Write(p, DeepTableHeader()); },
     "more than 32 levels deep", "line 1: longer than 1000 characters"},
    {"a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "is a device"},
    {"a device of random bytes", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); },
     "is a device"},
    {"a named pipe without a writer", [](const fs::path& p) { mkfifo(p.c_str(), 0600); },
     "is a named pipe"},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
    {"a symbolic link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
     "Too many levels of symbolic links"},
};

// Runs `action` with the message boxes it opens answered at once; their texts come back.
QString AnsweringBoxes(const std::function<void()>& action) {
    windowtest::AllowModalWindows(true);
    QString text;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text += box->text() + '\n' + box->informativeText() + '\n';
            box->accept();
        }
    });
    answer.start(20);
    action();
    answer.stop();
    windowtest::AllowModalWindows(false);
    return text;
}

QString Path(const fs::path& path) { return QString::fromStdString(path.string()); }

class HostileFilesWindowTest : public windowtest::DesignerFixture {
protected:
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", (dir.path() / "xdg").string()};

    DesignerInputs typed() const {
        DesignerInputs in;
        in.vout = "5";
        return in;
    }

    // The regulator library a new designer window read, after `make` spoilt the file it reads.
    QString libraryError() {
        window = std::make_unique<DesignerWindow>();
        windowtest::ShowAndWait(window.get());
        return window->widgets().regulatorPicker->libraryError();
    }
};

// A reader of a window: the hostile file goes at `target` in the scratch folder; `read` does what
// the user would and gives back the message shown, and whether the window kept what was typed.
struct WindowReader {
    const char* name;
    const char* target;
    bool saysWhatItIs;  // the message has the engine's words for the file, not only its name
    bool stockList;
    std::function<QString(const fs::path& file, bool& kept)> read;
};

}  // namespace

TEST_F(HostileFilesWindowTest, every_window_names_them_and_keeps_what_was_typed) {
    const WindowReader readers[] = {
        {"the designer's open, and rezmora --designer FILE", "case.toml", true, false,
         [this](const fs::path& file, bool& kept) {
             this->window->setInputs(this->typed());
             bool opened = true;
             const QString said =
                 AnsweringBoxes([&] { opened = this->window->openCase(Path(file)); });
             kept = !opened && this->window->inputs() == this->typed();
             return said;
         }},
        // The window says it in its own words and language; the file's name is what counts.
        {"the designer's stock list", "stock.txt", false, true,
         [this](const fs::path& file, bool& kept) {
             DesignerInputs in = this->typed();
             in.values = Path(file);
             this->run(in);
             kept = this->window->inputs().values == Path(file);
             return this->window->statusText();
         }},
        {"the board window, and rezmora --board FILE", "board.toml", true, false,
         [](const fs::path& file, bool& kept) {
             BoardWindow board;
             windowtest::ShowAndWait(&board);
             bool opened = true;
             const QString said = AnsweringBoxes([&] { opened = board.openFile(Path(file)); });
             kept = !opened && !board.running();
             return said;
         }},
        {"a board's bom key", "values.txt", true, true,
         [this](const fs::path&, bool& kept) {
             const fs::path boardFile = this->dir.path() / "bom.toml";
             Write(boardFile,
                   "bom = \"values.txt\"\nvsense = 0.8\nwindow = \"3%\"\n[[rail]]\nname = "
                   "\"A\"\nvout = 3.3\n");
             BoardWindow board;
             windowtest::ShowAndWait(&board);
             bool opened = true;
             const QString said = AnsweringBoxes([&] { opened = board.openFile(Path(boardFile)); });
             kept = !opened && !board.running();
             return said;
         }},
        {"the user's regulator library", "xdg/rezmora/regulators.toml", true, false,
         [this](const fs::path&, bool& kept) {
             const QString said = this->libraryError();
             this->run(this->typed());
             kept = this->window->model()->rowCount() > 0;
             return said;
         }},
        {"REZMORA_DATA_DIR's library", "data/regulators.toml", true, false,
         [this](const fs::path&, bool& kept) {
             const ScopedEnv data{"REZMORA_DATA_DIR", (this->dir.path() / "data").string()};
             const QString said = this->libraryError();
             this->run(this->typed());
             kept = this->window->model()->rowCount() > 0;
             return said;
         }},
    };
    for (const WindowReader& reader : readers) {
        for (const Hostile& hostile : HostileFiles) {
            SCOPED_TRACE(std::string(reader.name) + ", " + hostile.name);
            const fs::path file = dir.path() / reader.target;
            fs::remove_all(dir.path());
            fs::create_directories(file.parent_path());
            hostile.make(file);
            bool kept = false;
            const QString said = reader.read(file, kept);
            EXPECT_TRUE(kept) << said.toStdString();
            const char* problem =
                reader.stockList && hostile.asStockList ? hostile.asStockList : hostile.problem;
            // A fault of a stock list's line is told beside the field that names its file.
            const bool ofItsLine = reader.stockList && hostile.asStockList;
            if (!ofItsLine || reader.saysWhatItIs) {
                EXPECT_TRUE(said.contains(Path(file.filename()))) << said.toStdString();
            }
            if (reader.saysWhatItIs || ofItsLine) {
                EXPECT_TRUE(said.contains(problem)) << said.toStdString();
            }
        }
    }
}
