#pragma once
// The interface's language. The program's words are written in Chinese where they are made;
// English comes from the catalogue compiled into the program, the standard dialogs' words from
// the toolkit's own translations. Chosen once at start, before the first window; user-interface
// thread.

#include <QString>
#include <QStringView>

#include <cstdint>

namespace quorvix::ui {

enum class Language { Chinese, English };

// The language a locale name asks for ("zh_CN.UTF-8", "en_US", "C", ""): Chinese for Chinese
// and where no language is set (empty, C, POSIX and their variants such as C.UTF-8), English
// for every other language.
Language LanguageForLocaleName(QStringView name);
// The system's language for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set.
Language SystemLanguage();
// The stored choice (settings::kLanguageAuto, ...Chinese, ...English) resolved.
Language ChosenLanguage(int32_t choice);

// Puts `language` into effect for every text made from now on: installs its catalogue and the
// toolkit's translations, replacing those of an earlier call. Needs the application object.
void UseLanguage(Language language);
// The language of the last UseLanguage; Chinese before any.
Language CurrentLanguage();

// The folder of the help pages in the current language, under ":/".
QString HelpFolder();

} // namespace quorvix::ui
