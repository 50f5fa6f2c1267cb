#include "common/widgets/entry_box_paint.h"

#include <QEvent>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <cmath>
#include <vector>

namespace kv {

namespace {

// The style option the box paints its panel with, as the box makes it:
// its own state, palette and font, its contents' rectangle, the style's
// frame width where it has a frame, sunken, read-only where it is so.
QStyleOptionFrame PanelOptionOf(const QLineEdit *box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return option;
}

// The part of the device's pixels one step of the ratio past a whole pixel.
qreal phase(qreal at)
{
    return at - std::floor(at);
}

class BehindEntryBoxes : public QObject
{
    // What the drawing of a box's panel reads.
    struct Key
    {
        QSize size;
        uint state = 0;
        qint64 palette = 0;
        int group = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        int features = 0;
        const QStyle *style = nullptr;
        qreal ratio = 0;
        QPointF offset;
        QFont font;
        bool operator==(const Key &) const = default;
    };

public:
    using QObject::QObject;

    void watchBox(QLineEdit *box)
    {
        box->installEventFilter(this);
        connect(box, &QObject::destroyed, this, [this, box] { m_covered.remove(box); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::StyleChange) {
            // A style sheet set on the box or above it: its panel is drawn
            // anew, as the panels of every box after a new style.
            m_covered.remove(static_cast<QWidget *>(watched));
            m_alike.clear();
            return false;
        }
        if (event->type() != QEvent::Paint)
            return false;
        auto *behind = static_cast<QWidget *>(watched);
        const QRegion drawn = static_cast<QPaintEvent *>(event)->region();
        for (QWidget *w = behind->childAt(drawn.boundingRect().center()); w && w != behind;
             w = w->parentWidget())
            if (auto *box = qobject_cast<QLineEdit *>(w))
                return coveredBy(box, behind, drawn);
        return false;
    }

private:
    // Whether the box, drawn in the same pass, covers every pixel of `drawn`
    // (in the coordinates of `behind`) with its own opaque pixels.
    bool coveredBy(QLineEdit *box, const QWidget *behind, const QRegion &drawn)
    {
        if (!box->updatesEnabled() || box->graphicsEffect())
            return false;
        // A drawing of the whole box (its text changed) is drawn behind as
        // well, unmeasured: the styles round a box's corners, and under one
        // that does not only the skip of such a drawing is lost. The panel is
        // measured for the drawings of a part, the text cursor's.
        if (drawn.boundingRect().contains(QRect(box->mapTo(behind, QPoint(0, 0)), box->size())))
            return false;
        const QStyleOptionFrame option = PanelOptionOf(box);
        const qreal ratio = box->devicePixelRatioF();
        // The box's place on the window's device: at a ratio that is not a
        // whole number its pixels fall between the device's, and its panel
        // is measured as it falls there.
        const QPoint onWindow = box->mapTo(box->window(), QPoint(0, 0));
        const QPointF offset(phase(onWindow.x() * ratio), phase(onWindow.y() * ratio));
        // Compared field by field: a blink comes twice a second.
        const Key key{box->size(),
                      uint(option.state),
                      option.palette.cacheKey(),
                      int(option.palette.currentColorGroup()),
                      option.lineWidth,
                      option.midLineWidth,
                      int(option.features),
                      box->style(),
                      ratio,
                      offset,
                      box->font()};
        Covered &covered = m_covered[box];
        if (covered.key != key) {
            covered.key = key;
            covered.device = measured(box, option, key);
        }
        // Every device pixel the region may touch, rounded outwards.
        const QPoint at = box->mapTo(behind, QPoint(0, 0));
        for (const QRect &r : drawn.translated(-at)) {
            const QRect device(QPoint(int(std::floor(r.left() * ratio + offset.x())),
                                      int(std::floor(r.top() * ratio + offset.y()))),
                               QPoint(int(std::ceil((r.right() + 1) * ratio + offset.x())) - 1,
                                      int(std::ceil((r.bottom() + 1) * ratio + offset.y())) - 1));
            if (!(QRegion(device) - covered.device).isEmpty())
                return false;
        }
        return true;
    }

    // The opaque pixels of the box's panel, measured once for the boxes
    // drawn alike: of one key, one kind of box in one kind of parent (the
    // style draws a box in a combo or spin box otherwise), and no style
    // sheet, whose rules may tell two such boxes apart.
    QRegion measured(const QLineEdit *box, const QStyleOptionFrame &option, const Key &key)
    {
        const QWidget *parent = box->parentWidget();
        if (box->style()->inherits("QStyleSheetStyle"))
            return opaquePixels(box, option, key.ratio, key.offset);
        const Alike alike{key, box->metaObject(), parent ? parent->metaObject() : nullptr};
        for (const auto &[seen, device] : m_alike)
            if (seen == alike)
                return device;
        QRegion device = opaquePixels(box, option, key.ratio, key.offset);
        m_alike.append({alike, device});
        return device;
    }

    // The device pixels that the box's panel (its base and frame, all that
    // its painting puts under the text) leaves opaque, drawn by the box's own
    // style as the box draws it: no pixel behind them shows.
    static QRegion opaquePixels(const QLineEdit *box, const QStyleOptionFrame &option, qreal ratio,
                                QPointF offset)
    {
        const QSize size(int(std::ceil(box->width() * ratio + offset.x())),
                         int(std::ceil(box->height() * ratio + offset.y())));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.translate(offset);
            p.scale(ratio, ratio);
            // A painter on the box starts with the box's pen, background and
            // font.
            p.setPen(QPen(box->palette().brush(box->foregroundRole()), 1));
            p.setBackground(box->palette().brush(box->backgroundRole()));
            p.setFont(box->font());
            box->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, box);
        }
        // At a ratio that is not a whole number the style's edges fall on the
        // device's pixels a step apart from one place to another: a pixel
        // counts only with its neighbours opaque too.
        const int margin = ratio == std::floor(ratio) ? 0 : 1;
        const int width = image.width(), height = image.height();
        // Each pixel's opacity, read once from the picture.
        std::vector<unsigned char> alphaOpaque(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                alphaOpaque[size_t(y) * size_t(width) + size_t(x)] = qAlpha(row[x]) == 255;
        }
        auto solid = [&](int x, int y) {
            if (margin == 0)
                return alphaOpaque[size_t(y) * size_t(width) + size_t(x)] != 0;
            for (int j = y - margin; j <= y + margin; ++j)
                for (int i = x - margin; i <= x + margin; ++i)
                    if (i < 0 || j < 0 || i >= width || j >= height ||
                        !alphaOpaque[size_t(j) * size_t(width) + size_t(i)])
                        return false;
            return true;
        };
        QRegion opaque;
        for (int y = 0; y < height; ++y) {
            int from = -1;
            for (int x = 0; x <= width; ++x) {
                const bool covered = x < width && solid(x, y);
                if (covered && from < 0)
                    from = x;
                else if (!covered && from >= 0) {
                    opaque += QRect(from, y, x - from, 1);
                    from = -1;
                }
            }
        }
        return opaque;
    }

    struct Covered
    {
        Key key;
        QRegion device; // in the device's pixels from the box's corner
    };
    QHash<const QWidget *, Covered> m_covered;
    struct Alike
    {
        Key key;
        const QMetaObject *box = nullptr;
        const QMetaObject *parent = nullptr;
        bool operator==(const Alike &) const = default;
    };
    QList<std::pair<Alike, QRegion>> m_alike;
};

} // namespace

void SkipDrawingBehindEntryBoxes(QWidget *form)
{
    auto *filter = new BehindEntryBoxes(form);
    QList<QWidget *> watched;
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        filter->watchBox(box);
        for (QWidget *w = box->parentWidget(); w && !watched.contains(w); w = w->parentWidget()) {
            watched << w;
            w->installEventFilter(filter);
            if (w == form)
                break;
        }
    }
}

} // namespace kv
