#pragma once
// Where the designer keeps its inputs, its geometry and the folder of the last export: apart
// from the main window, which keeps no settings.

#include <QSettings>

namespace rezmora::designer {

class DesignerSettings : public QSettings {
public:
    DesignerSettings() : QSettings(QStringLiteral("rezmora"), QStringLiteral("designer")) {}
};

}  // namespace rezmora::designer
