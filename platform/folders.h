#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace kv {

// The folder chooser (through ShowModal); the chosen folder's path, or "" on
// cancel.
QString BrowseForFolder(QWidget *owner, const QString &title);

// Creates every missing folder of path; ok := -1 on success, else the message
// "!!... Η Δημιουργία του Path, δεν κατέστη δυνατή ...!!" and ok := 0.
void MakeFolderPath(const QString &path, int16_t &ok);

} // namespace kv
