/*
 * Paints a two-pixel sunken shade panel along the widget's rectangle; call it from paintEvent.
 */
#include "common/widgets/sunken_edge.h"

#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

namespace kv {

void DrawSunkenEdge(QWidget *form)
{
    QPainter p(form);
    qDrawShadePanel(&p, form->rect(), form->palette(), true, 2);
}

} // namespace kv
