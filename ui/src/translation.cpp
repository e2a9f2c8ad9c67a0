/*
 * Chooses between the texts as written and their English translation by the locale's language.
 * install_english builds on english_translator, which can also be used without an application
 * object.
 */
#include "glass_ui/translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include "console.h"

namespace glass::ui {

bool speaks_english(const QLocale& locale) {
    return locale.language() == QLocale::English;
}

std::unique_ptr<QTranslator> english_translator(const QString& program, const QLocale& locale) {
    if (!speaks_english(locale)) {
        return nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString file = QStringLiteral(":/i18n/%1_en.qm").arg(program);
    // A failed load ends like a non-English locale, with nullptr, but is reported first.
    if (!translator->load(file)) {
        glass::console::error("no English translation in " + file.toStdString() +
                              "; the texts stay as written");
        return nullptr;
    }
    return translator;
}

QTranslator* install_english(const QString& program, const QLocale& locale) {
    std::unique_ptr<QTranslator> translator = english_translator(program, locale);
    // If installing fails, the unique_ptr still owns the translator and deletes it.
    if (!translator || !QCoreApplication::installTranslator(translator.get())) {
        return nullptr;
    }
    // installTranslator takes no ownership, so the application becomes the parent before release
    // gives up ours.
    translator->setParent(QCoreApplication::instance());
    return translator.release();
}

}  // namespace glass::ui
