#pragma once

// What the parts of FrmPlinth share: the two sheets' numbers, their least
// size and the message texts' pieces.

#include <QChar>
#include <QString>

namespace kv::plinth_form {

inline const QChar kCR(13);
inline const QString kMessageTitle = QStringLiteral("  ! !   ATTENTION   ! ! ");
// The sheets hold at least this many rows, and grow past it with their catalogue.
constexpr int kSheetRows = 500;
constexpr int kWalls = 1;
constexpr int kInsulation = 2;

} // namespace kv::plinth_form
