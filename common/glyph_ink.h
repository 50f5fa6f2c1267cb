#pragma once

// Header only: for the libraries that draw text (they link Qt Gui).

#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRectF>

namespace kv {

// What the glyphs of `runs` cover, by their outlines, in the runs' own
// coordinates. A run's bounding rectangle is its line's, not its glyphs'.
inline QRectF GlyphsInk(const QList<QGlyphRun> &runs)
{
    QRectF ink;
    for (const QGlyphRun &run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i)
            if (const QRectF box = raw.boundingRect(glyphs[i]); !box.isEmpty())
                ink |= box.translated(at[i]);
    }
    return ink;
}

} // namespace kv
