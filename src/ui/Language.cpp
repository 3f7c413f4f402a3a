/*
 * Resolves which language to use and swaps the application's translators to match. A stored choice
 * either names the language or falls through to the environment, whose locale name is cut down to
 * its language part. UseLanguage then replaces both translators and records the result, which
 * HelpFolder reads. This state is unguarded, so calls belong on one thread.
 */
#include "ui/Language.h"

#include "settings/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>
#include <memory>

// Kept outside the namespaces because Q_INIT_RESOURCE does not work inside one.
static void InitTranslationResources() {
  Q_INIT_RESOURCE(quorvix_ui_translations);
}

namespace quorvix::ui {

namespace {

Language current = Language::Chinese;
std::unique_ptr<QTranslator> own;
std::unique_ptr<QTranslator> toolkit;

void Remove(std::unique_ptr<QTranslator> &translator) {
  if (translator)
    QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

void Install(std::unique_ptr<QTranslator> &slot, const QString &file, const QString &folder) {
  auto translator = std::make_unique<QTranslator>();
  // On failure the slot is left as it was, empty after UseLanguage's removals, and the source
  // texts show.
  if (translator->load(file, folder) && QCoreApplication::installTranslator(translator.get()))
    slot = std::move(translator);
}

} // namespace

Language LanguageForLocaleName(QStringView name) {
  // language[_territory][.codeset][@modifier]
  qsizetype end = 0;
  // "zh_CN.UTF-8" stops at index 2 and leaves "zh"; "C.UTF-8" leaves "C".
  while (end < name.size() && name[end] != u'_' && name[end] != u'.' && name[end] != u'@')
    ++end;
  const QStringView language = name.left(end);
  if (language.isEmpty() || language == u"C" || language == u"POSIX" || language == u"zh")
    return Language::Chinese;
  return Language::English;
}

Language SystemLanguage() {
  for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char *value = std::getenv(variable);
    // A variable set to an empty string counts as unset, and the next one is tried.
    if (value && *value)
      return LanguageForLocaleName(QString::fromLocal8Bit(value));
  }
  return Language::Chinese;
}

Language ChosenLanguage(int32_t choice) {
  switch (choice) {
  case settings::kLanguageChinese:
    return Language::Chinese;
  case settings::kLanguageEnglish:
    return Language::English;
  default:
    return SystemLanguage();
  }
}

void UseLanguage(Language language) {
  InitTranslationResources();
  // Both go first, so a switch to Chinese leaves no English catalogue installed.
  Remove(own);
  Remove(toolkit);
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (language == Language::English) {
    Install(own, QStringLiteral("quorvix_en"), QStringLiteral(":/i18n"));
    Install(toolkit, QStringLiteral("qtbase_en"), qtFolder);
  } else {
    // The product's words are the sources; only the standard dialogs need a catalogue.
    Install(toolkit, QStringLiteral("qtbase_zh_CN"), qtFolder);
  }
  // Recorded even when a catalogue failed to load, so the help folder still follows the requested
  // language.
  current = language;
}

Language CurrentLanguage() {
  return current;
}

QString HelpFolder() {
  return current == Language::English ? QStringLiteral("help/en") : QStringLiteral("help");
}

} // namespace quorvix::ui
