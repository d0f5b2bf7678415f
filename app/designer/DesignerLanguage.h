#pragma once
// The designer's texts in Chinese or English, compiled into the library.

class QLocale;
class QString;

namespace rezmora::designer {

// Loads the designer's translation for the locale (Chinese locales get Chinese texts, every
// other one English) in place of the one loaded before; open windows retranslate themselves.
// True when a translation was loaded.
bool UseDesignerLanguage(const QLocale& locale);

// The system's language, unless a language was chosen before.
void EnsureDesignerLanguage();

// Another window's compiled-in Chinese texts (a resource such as ":/i18n/board_zh.qm"), which
// from now on come and go with the designer's, and at once in the language chosen, if any.
void FollowDesignerLanguage(const QString& qm);

}  // namespace rezmora::designer
