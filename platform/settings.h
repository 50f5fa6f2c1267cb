#pragma once

#include "common/file_io.h"

#include <QString>
#include <QVariant>

namespace kv {

// The values the Windows program kept as constants or in the registry, in one
// place: a small ini store in the user's configuration folder
// ($XDG_CONFIG_HOME/Kelvara/Kelvara.ini), each with its built-in default.
// Tests point the store elsewhere with SetSettingsFile.

namespace setting {
// Names of the keys of the store.
inline constexpr const char *TemplatePassword = "Excel/TemplatePassword";
inline constexpr const char *ListKey = "Clients/ListKey";
inline constexpr const char *HiddenModeAccessCode = "Statistics/AccessCode";
inline constexpr const char *ManualViewer = "Programs/ManualViewer";
inline constexpr const char *Calculator = "Programs/Calculator";
inline constexpr const char *CodePage = "Files/CodePage";
} // namespace setting

// The built-in template password; the build protects the report templates
// with it (tools/mktemplates), and the TemplatePassword setting defaults to it.
inline constexpr const char *DefaultTemplatePassword = "(*47380629*)";

// The stored value of a key, or its built-in default (an unknown key without
// a stored value gives fallback).
QVariant SettingValue(const QString &key, const QVariant &fallback = QVariant());
QString SettingText(const QString &key);
// A store that cannot be read (SettingsStoreStatus) is never written: the
// change is refused, and the file stays as it is.
IoStatus SetSettingValue(const QString &key, const QVariant &value);
IoStatus RemoveSetting(const QString &key);
// Whether the store can be read: ok when it can or there is none, else
// Damaged (larger than any store of ours) or Unreadable (no plain file), with
// a message that names it and says that the built-in settings serve.
IoStatus SettingsStoreStatus();
// The built-in default of a key ("" for an unknown key).
QString DefaultSetting(const QString &key);

// The ini file of the store; empty path = the user's configuration folder.
void SetSettingsFile(const QString &path);
QString SettingsFile();

// Shortcuts for the values the forms use.
QString TemplatePassword();     // "(*47380629*)"
QString ListKey();              // eight digits, the scrambler key of the manager list
QString HiddenModeAccessCode(); // 15 printable characters
QString ManualViewerCommand();  // "xdg-open"
QString CalculatorCommand();    // first of gnome-calculator, kcalc, galculator, xcalc on PATH

} // namespace kv
