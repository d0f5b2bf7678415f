#pragma once
// The report's and the pictures' own texts in Chinese: they are compiled into this library, so
// that the command line's report and the designer window both find them.

class QLocale;
class QString;
class QTranslator;

namespace rezmora::report {

// Installs the Chinese texts for a Chinese locale and removes them for any other. True when the
// Chinese texts are now in use.
bool UseReportLanguage(const QLocale& locale);

// The one way a library's compiled-in Chinese texts come and go: removes the translator in
// `current`, then for a Chinese locale installs one loaded from the resource `qm` and keeps it in
// `current`. True when it is installed.
bool SwapChineseTranslator(QTranslator*& current, const QLocale& locale, const QString& qm);

}  // namespace rezmora::report
