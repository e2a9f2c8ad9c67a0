#pragma once

#include <QLocale>
#include <QString>
#include <memory>

class QTranslator;

namespace glass::ui {

// The programs' texts are written in Chinese, which they speak by default.
// Where the locale's language is English they speak English instead, from
// translations/<program>_en.ts, compiled at build time into the resource
// :/i18n/<program>_en.qm. QLocale::system() reads the language from LC_ALL,
// LC_MESSAGES, LANG and LANGUAGE as Qt does; "C" and "POSIX" are not English.
bool speaks_english(const QLocale& locale);

// The English of `program` when `locale` speaks it; nothing otherwise. A
// missing translation is reported on the error stream and leaves the texts
// as written. The translator can be asked directly (QTranslator::translate)
// before and after the application runs.
std::unique_ptr<QTranslator> english_translator(const QString& program, const QLocale& locale);

// Installs english_translator(program, locale) into the running application,
// which owns it from then on. The translator, or nullptr when the texts stay
// as written; deleting it takes it out of the application again.
QTranslator* install_english(const QString& program, const QLocale& locale);

}  // namespace glass::ui
