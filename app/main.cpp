// Rezmora: the feedback divider calculator for regulated power supplies.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/StartArguments.h"
#include "app/Unit1.h"
#include "app/Unit3.h"
#include "app/board/BoardWindow.h"
#include "app/designer/DesignerWindow.h"
#include "core/FrameworkError.h"
#include "forms/Application.h"
#include "forms/Fonts.h"

namespace {

// The application's title says v1.3 while the main window's caption and the About window say
// v1.4: release 1.4 changed the windows but never the title, and the program shows both as they
// were released. The title captions the error box only; as Qt's application display name it
// would be appended to every window caption, so it stays the application's name.
const char* const ApplicationTitleText = "Rezmora v1.3";

// Without a display Qt would abort with a core dump; say what is missing and leave instead.
void ReportFatalDisplayErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "rezmora: cannot start without a graphical display "
                     "(run it in a desktop session, or under xvfb-run)\n");
        std::_Exit(1);
    }
}

bool DisplayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// --help and --version answer without a display: they are read before Qt looks for one. A
// command line with Qt's own options is left to the application, which takes those off first.
bool AnsweredWithoutWindow(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const StartArguments start = ParseStartArguments(arguments);
    if (!start.error.isEmpty()) return false;
    if (start.help) {
        std::fputs(qPrintable(StartUsageText()), stdout);
    } else if (start.version) {
        std::fputs(qPrintable(StartVersionText()), stdout);
    } else {
        return false;
    }
    return true;
}

// The board window alone; a file it cannot open is named in a warning over it.
int RunBoardWindow(QApplication& app, const QString& board) {
    try {
        rezmora::board::BoardWindow window;
        window.show();
        window.openFile(board);
        app.exec();
    } catch (...) {
        forms::HandleException(std::current_exception());
    }
    return 0;
}

// The designer alone, with the inputs of its last use or those of a case file (a file that
// cannot be read says why over the window, which keeps the last use's inputs).
int RunDesignerWindow(QApplication& app, const QString& caseFile) {
    try {
        rezmora::designer::DesignerWindow window;
        window.restoreLastUse();
        window.show();
        if (!caseFile.isEmpty()) window.openCase(caseFile);
        app.exec();
    } catch (...) {
        forms::HandleException(std::current_exception());
    }
    return 0;
}

int RunMainWindow(QApplication& app) {
    try {
        Form1 = new TForm1();
        Form3 = new TForm3();
        Form1->show();
        app.exec();
    } catch (const rezmora::FrameworkError& e) {
        forms::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        // Anything else that escapes start-up is shown as a framework error with no message.
        forms::ShowException(QString());
    }
    delete Form3;
    delete Form1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnsweredWithoutWindow(argc, argv)) return 0;
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "rezmora: no display found: DISPLAY is not set "
                     "(run it in a desktop session, or under xvfb-run)\n");
        return 1;
    }
    qInstallMessageHandler(ReportFatalDisplayErrors);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitleText));
    forms::SetApplicationTitle(QString::fromUtf8(ApplicationTitleText));
    forms::InstallFontSubstitutions();
    // The designer opens boards through the board window, which it does not know itself.
    rezmora::designer::DesignerWindow::SetBoardOpener(rezmora::board::OpenBoardWindow);

    const StartArguments start = ParseStartArguments(QCoreApplication::arguments());
    if (!start.error.isEmpty()) {
        std::fprintf(stderr, "rezmora: %s\n\n%s", qPrintable(start.error),
                     qPrintable(StartUsageText()));
        return 2;
    }
    if (start.help || start.version) {
        std::fputs(qPrintable(start.help ? StartUsageText() : StartVersionText()), stdout);
        return 0;
    }
    if (!start.board.isEmpty()) return RunBoardWindow(app, start.board);
    if (start.designer) return RunDesignerWindow(app, start.caseFile);
    return RunMainWindow(app);
}
