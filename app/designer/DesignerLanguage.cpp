#include "app/designer/DesignerLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <optional>
#include <vector>

#include "report/ReportLanguage.h"

// The translations are compiled into this static library, whose resource initialiser the
// linker would otherwise drop. The macro declares a function, so it stays outside namespaces.
static void InitTranslationResources() { Q_INIT_RESOURCE(designer_translations); }

namespace rezmora::designer {

namespace {

QTranslator*& CurrentTranslator() {
    static QTranslator* translator = nullptr;
    return translator;
}

// The language chosen; none before the first choice.
std::optional<QLocale>& ChosenLanguage() {
    static std::optional<QLocale> chosen;
    return chosen;
}

// The other windows' texts that follow the designer's language, with the translator of each.
struct Follower {
    QString qm;
    QTranslator* translator = nullptr;
};

std::vector<Follower>& Followers() {
    static std::vector<Follower> followers;
    return followers;
}

}  // namespace

bool UseDesignerLanguage(const QLocale& locale) {
    InitTranslationResources();
    ChosenLanguage() = locale;
    // The pictures' texts live with the report's painters.
    report::UseReportLanguage(locale);
    for (Follower& follower : Followers()) {
        report::SwapChineseTranslator(follower.translator, locale, follower.qm);
    }
    return report::SwapChineseTranslator(CurrentTranslator(), locale,
                                         QStringLiteral(":/i18n/designer_zh.qm"));
}

void EnsureDesignerLanguage() {
    if (!ChosenLanguage()) UseDesignerLanguage(QLocale());
}

void FollowDesignerLanguage(const QString& qm) {
    for (const Follower& follower : Followers()) {
        if (follower.qm == qm) return;
    }
    Followers().push_back({qm, nullptr});
    if (ChosenLanguage()) {
        report::SwapChineseTranslator(Followers().back().translator, *ChosenLanguage(), qm);
    }
}

}  // namespace rezmora::designer
