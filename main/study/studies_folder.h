#pragma once

#include "common/file_io.h"
#include "common/paths.h"

#include <QString>

namespace kv {

// The studies folder setting (StudiesSettingPath, common/paths.h): one quoted
// folder ending in "/", always a chosen folder followed by "KVFiles/". Written
// in UTF-8, so that a folder of any name survives; a setting in the code page,
// as the older program wrote it, is read too.
inline const QString kStudiesSubfolder = QStringLiteral("KVFiles");
inline const QString kReportsSubfolder = QStringLiteral("ASCII");

QString DefaultStudiesFolder(); // the program folder followed by "KVFiles/"

// The folder as the setting names it (with "/" appended), "" without setting.
QString ReadStudiesFolderSetting();
// Rewrites the setting (companion file, then rename): the old setting stays
// when the new one cannot be written. Every folder on the way is named as it
// is spelt on disk when it exists in other letters (a "kvfiles" made on
// Windows is written as "kvfiles/", not "KVFiles/").
IoStatus WriteStudiesFolderSetting(const QString &folder);
// The text told when the setting could not be written, with why.
QString StudiesFolderNotStoredText(const IoStatus &why);

// The folder the program may write studies to. When the setting is missing or
// names no existing, writable folder, the default folder is made (when
// missing, found in any letter case) and written as the setting; `fellBack`
// then tells the caller, who says so. A setting file that is there but cannot
// be read is not replaced (`rejected` then names that file). "" when not even
// the default folder can be used. `settingWrite` is why the default folder
// could not be written as the setting (ok when it was, or was not to be).
struct StudiesFolder
{
    QString folder;
    bool fellBack = false;
    QString rejected; // the setting that was replaced ("" when there was none)
    IoStatus settingWrite;
};
StudiesFolder UsableStudiesFolder();

// The folder F that a text typed into the folder dialog names: an absolute
// path as it is, anything else under the program folder; ends in "/".
QString ChosenFolderFromText(const QString &text);
// Makes F, F/KVFiles and F/KVFiles/ASCII, each one level deep (an existing
// folder is fine). Why one of them cannot be made, naming it.
IoStatus MakeStudiesFolders(const QString &chosen);

} // namespace kv
