#include "common/widgets/entry_box_paint.h"

#include <QEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStyle>
#include <QWidget>

namespace kv {

namespace {

class BehindEntryBoxes : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *behind = static_cast<QWidget *>(watched);
        const QRect drawn = static_cast<QPaintEvent *>(event)->region().boundingRect();
        for (QWidget *w = behind->childAt(drawn.center()); w && w != behind; w = w->parentWidget())
            if (auto *box = qobject_cast<QLineEdit *>(w))
                return coveredBy(box, behind, drawn);
        return false;
    }

private:
    // The box draws its whole inside opaquely: its panel's base, then its
    // text. A style sheet or a base that is not opaque may leave it
    // translucent.
    static bool coveredBy(const QLineEdit *box, const QWidget *behind, const QRect &drawn)
    {
        if (!box->hasFrame() || box->testAttribute(Qt::WA_StyleSheetTarget) ||
            box->palette().color(QPalette::Base).alpha() != 255)
            return false;
        // Past the frame and the rounding of its corners.
        const int edge = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 2;
        const QRect inside =
            QRect(box->mapTo(behind, QPoint(0, 0)), box->size()).adjusted(edge, edge, -edge, -edge);
        return inside.contains(drawn);
    }
};

} // namespace

void SkipDrawingBehindEntryBoxes(QWidget *form)
{
    auto *filter = new BehindEntryBoxes(form);
    QList<QWidget *> watched;
    for (QLineEdit *box : form->findChildren<QLineEdit *>())
        for (QWidget *w = box->parentWidget(); w && !watched.contains(w); w = w->parentWidget()) {
            watched << w;
            w->installEventFilter(filter);
            if (w == form)
                break;
        }
}

} // namespace kv
