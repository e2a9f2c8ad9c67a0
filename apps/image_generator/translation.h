#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>

#include "console.h"
#include "glass_ui/translation.h"

// The main window's console lines in English where `locale` speaks it (see
// glass_ui/translation.h); its labels stay as they are. Nothing when the
// lines stay as written. The core's messages, in the console, the status
// bar and the boxes, follow: English with the translator, as written without.
inline std::unique_ptr<QTranslator> image_generator_english(const QLocale& locale = QLocale::system()) {
    std::unique_ptr<QTranslator> english =
        glass::ui::english_translator(QStringLiteral("image_generator"), locale);
    glass::console::speak_english(english != nullptr);
    return english;
}
