#pragma once

class QWidget;

namespace kv {

// The sunken double edge the forms draw around their client area.
void DrawSunkenEdge(QWidget *form);

} // namespace kv
