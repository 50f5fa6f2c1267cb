#pragma once

#include <QIcon>
#include <QString>

namespace kv {

// The icon of a program ("kelvara", "vintora", "plinthor", "defaults_nimbo")
// at every size the build drew it, the same pictures the install puts in the
// icon theme's folders: set on the program's windows.
QIcon ProgramIcon(const QString &name);

} // namespace kv
