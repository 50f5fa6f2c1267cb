#pragma once

#include <QString>

namespace kv {

// The running system's version: major and minor of the kernel as texts.
// OsVersionLevel becomes -3 and OsIsVersion4 0 (no Windows version applies),
// so the printer code takes its own way. Never ends the program.
void GetWindowsVersion(QString &major, QString &minor);

// The name of the running system ("Unknown Windows Version" when it tells
// none).
QString WindowsVersionName();

// The name table of the Windows versions (platform identifier 2 = NT family).
QString WindowsVersionNameFor(int major, int minor, int platformId);
// 0 for major 4, -1 for 5, -2 for 6, -3 otherwise.
int OsVersionLevelFor(int major);

} // namespace kv
