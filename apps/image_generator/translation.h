#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>

#include "glass_ui/translation.h"

// The main window's console lines in English where `locale` speaks it (see
// glass_ui/translation.h); its labels stay as they are. Nothing when the
// lines stay as written.
inline std::unique_ptr<QTranslator> image_generator_english(const QLocale& locale = QLocale::system()) {
    return glass::ui::english_translator(QStringLiteral("image_generator"), locale);
}
