#pragma once

#include <QString>

class QWidget;

namespace kv {

// The save dialog of the print dialogs' workbook option: starts in `folder`
// (made first when missing) with `suggested`, shows .xls and .xlsx files in
// any letter case and leaves the replace question to the caller (it is
// asked for the report's own name). Empty when cancelled or when the dialog
// fails.
QString AskWorkbookPath(QWidget *parent, const QString &folder, const QString &suggested);

} // namespace kv
