#include "report/ReportLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

// The translations are compiled into this static library, whose resource initialiser the
// linker would otherwise drop. The macro declares a function, so it stays outside namespaces.
static void InitReportTranslationResources() { Q_INIT_RESOURCE(report_translations); }

namespace rezmora::report {

bool UseReportLanguage(const QLocale& locale) {
    InitReportTranslationResources();
    static QTranslator* current = nullptr;
    return SwapChineseTranslator(current, locale, QStringLiteral(":/i18n/report_zh.qm"));
}

bool SwapChineseTranslator(QTranslator*& current, const QLocale& locale, const QString& qm) {
    if (current != nullptr) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    if (locale.language() != QLocale::Chinese) return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(qm)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    current = translator;
    return true;
}

}  // namespace rezmora::report
