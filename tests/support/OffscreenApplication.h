#pragma once
// The application object of the programs that drive the real windows without a display: the
// window tests and the listing benchmark. It uses the offscreen platform unless one is chosen
// (test discovery and benchmark runs start the binary without the test's environment) and maps
// the windows' font families as the program does.

#include <QApplication>

#include "forms/Fonts.h"

namespace windowtest {

class OffscreenApplication : public QApplication {
public:
    OffscreenApplication(int& argc, char** argv) : QApplication(SelectPlatform(argc), argv) {
        forms::InstallFontSubstitutions();
    }

private:
    // Runs before the base class is built, which is when Qt reads the platform's name.
    static int& SelectPlatform(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

}  // namespace windowtest
