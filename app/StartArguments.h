#pragma once
// The desktop program's command line: nothing opens the main window, --designer the designer
// alone (as the desktop entry's action does), --designer FILE the designer on a case file,
// --board FILE the board window alone. Qt's own options are taken off before this.

#include <QString>
#include <QStringList>

struct StartArguments {
    bool designer = false;
    QString caseFile;  // with --designer: the case to open, as given
    QString board;     // --board FILE: the board window alone, on this file
    bool help = false;
    bool version = false;
    QString error;  // an option or argument the program does not know
};

// The arguments with the program's name first, as QCoreApplication::arguments() gives them.
StartArguments ParseStartArguments(const QStringList& arguments);

QString StartUsageText();
// "rezmora VERSION", one line.
QString StartVersionText();
