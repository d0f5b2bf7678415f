#include "app/designer/DesignerLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "report/ReportLanguage.h"

// The translations are compiled into this static library, whose resource initialiser the
// linker would otherwise drop. The macro declares a function, so it stays outside namespaces.
static void InitTranslationResources() { Q_INIT_RESOURCE(designer_translations); }

namespace designer {

namespace {

QTranslator*& CurrentTranslator() {
    static QTranslator* translator = nullptr;
    return translator;
}

bool& LanguageChosen() {
    static bool chosen = false;
    return chosen;
}

}  // namespace

bool UseDesignerLanguage(const QLocale& locale) {
    InitTranslationResources();
    LanguageChosen() = true;
    // The pictures' texts live with the report's painters.
    report::UseReportLanguage(locale);
    return report::SwapChineseTranslator(CurrentTranslator(), locale,
                                         QStringLiteral(":/i18n/designer_zh.qm"));
}

void EnsureDesignerLanguage() {
    if (!LanguageChosen()) UseDesignerLanguage(QLocale());
}

}  // namespace designer
