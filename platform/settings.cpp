#include "platform/settings.h"

#include "platform/launcher.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace kv {

namespace {

QString &FileOverride()
{
    static QString path;
    return path;
}

// The store, or none where its file is damaged: larger than any of ours, or
// no plain file (a pipe would hang the read). The built-in defaults serve
// then, and the file stays as it is (SettingsStoreStatus tells why).
std::unique_ptr<QSettings> Store()
{
    if (!SettingsStoreStatus())
        return nullptr;
    return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
}

// Why a setting is not stored: the store cannot be read, or was not written.
IoStatus NotStored(const QString &key, const IoStatus &why)
{
    return IoStatus::Fail(IoError::WriteFailed,
                          QStringLiteral("the setting %1 is not stored: %2").arg(key, why.message));
}

IoStatus Synced(QSettings &store, const QString &key)
{
    store.sync();
    if (store.status() == QSettings::NoError)
        return {};
    return NotStored(key,
                     IoStatus::Fail(IoError::WriteFailed,
                                    QStringLiteral("%1 cannot be written").arg(SettingsFile())));
}

QString FirstCalculator()
{
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "xcalc"})
        if (!FindProgram(QString::fromLatin1(name)).isEmpty())
            return QString::fromLatin1(name);
    return QStringLiteral("gnome-calculator");
}

} // namespace

QString SettingsFile()
{
    if (!FileOverride().isEmpty())
        return FileOverride();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Kelvara/Kelvara.ini");
}

void SetSettingsFile(const QString &path)
{
    FileOverride() = path;
}

QString DefaultSetting(const QString &key)
{
    if (key == QLatin1String(setting::TemplatePassword))
        return QString::fromLatin1(DefaultTemplatePassword);
    if (key == QLatin1String(setting::ListKey))
        return QStringLiteral("40719263");
    if (key == QLatin1String(setting::HiddenModeAccessCode))
        return QStringLiteral("Kv-Stat#7 2,ok!");
    if (key == QLatin1String(setting::ManualViewer))
        return QStringLiteral("xdg-open");
    if (key == QLatin1String(setting::Calculator))
        return FirstCalculator();
    if (key == QLatin1String(setting::CodePage))
        return QStringLiteral("windows-1253");
    return QString();
}

QVariant SettingValue(const QString &key, const QVariant &fallback)
{
    const auto store = Store();
    if (store && store->contains(key))
        return store->value(key);
    const QString d = DefaultSetting(key);
    if (!d.isEmpty())
        return d;
    return fallback;
}

QString SettingText(const QString &key)
{
    return SettingValue(key).toString();
}

IoStatus SettingsStoreStatus()
{
    // The checks of every read of a file: a plain file (a pipe would hang
    // the store's read), within the bound of its kind.
    const QString file = SettingsFile();
    const Result<FileReader> open = FileReader::Open(file, ReadKind::Settings);
    if (open || open.error() == IoError::Missing)
        return {};
    IoStatus why = open.status;
    why.message += QStringLiteral("; the built-in settings serve, and it stays as it is");
    return why;
}

IoStatus SetSettingValue(const QString &key, const QVariant &value)
{
    const auto store = Store();
    if (!store)
        return NotStored(key, SettingsStoreStatus());
    store->setValue(key, value);
    return Synced(*store, key);
}

IoStatus RemoveSetting(const QString &key)
{
    const auto store = Store();
    if (!store)
        return NotStored(key, SettingsStoreStatus());
    store->remove(key);
    return Synced(*store, key);
}

QString TemplatePassword()
{
    return SettingText(QLatin1String(setting::TemplatePassword));
}

QString ListKey()
{
    return SettingText(QLatin1String(setting::ListKey));
}

QString HiddenModeAccessCode()
{
    return SettingText(QLatin1String(setting::HiddenModeAccessCode));
}

QString ManualViewerCommand()
{
    return SettingText(QLatin1String(setting::ManualViewer));
}

QString CalculatorCommand()
{
    return SettingText(QLatin1String(setting::Calculator));
}

} // namespace kv
