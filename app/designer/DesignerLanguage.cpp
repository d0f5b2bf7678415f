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
    QTranslator*& current = CurrentTranslator();
    if (current != nullptr) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    if (locale.language() != QLocale::Chinese) return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/i18n/designer_zh.qm"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    current = translator;
    return true;
}

void EnsureDesignerLanguage() {
    if (!LanguageChosen()) UseDesignerLanguage(QLocale());
}

}  // namespace designer
