#pragma once

#include <QString>

#include <cstdint>

namespace kv {

// The text of the data form's hot-key list, every line ended by a carriage
// return.
QString HotKeysText();
inline const QString kHotKeysTitle = QStringLiteral(" ... H O T K E Y S ...");

// Two beeps; kind 1 then shows the hot-key list (F1), other kinds nothing.
void MessagesData(int16_t &kind);

} // namespace kv
