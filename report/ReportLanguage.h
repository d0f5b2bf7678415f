#pragma once
// The report's and the pictures' own texts in Chinese: they are compiled into this library, so
// that the command line's report and the designer window both find them.

class QLocale;

namespace report {

// Installs the Chinese texts for a Chinese locale and removes them for any other. True when the
// Chinese texts are now in use.
bool UseReportLanguage(const QLocale& locale);

}  // namespace report
