// Draws a program's icon from its description at the sizes given, each as
// OUTDIR/<size>x<size>/apps/<name>.png (the icon theme's layout):
//   kv-mkicons DESCRIPTION.icon OUTDIR SIZE...
// A description holds "key=value" lines ('#' begins a comment): name (the
// icon's file name), top and bottom (the tile's colours, top to bottom), ink
// (the motif's colour) and motif, one of snowflake, crate, wall, sliders.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

using Description = QMap<QString, QString>;

// Works in three passes: split the lines, check that the needed keys are there, check the colours.
// On false, why holds the reason and d may be partly filled. The motif's value is left for main to
// check.
bool ReadDescription(const QString &path, Description &d, QString &why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        why = f.errorString();
        return false;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // A '#' begins a comment only at the start of a line, since colours may contain one.
        // "ink=#ffffff # white" keeps the whole tail as its value and is then refused as not a
        // colour.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Covers both a missing '=' (-1) and an empty key (0).
        if (eq <= 0) {
            why = QStringLiteral("a line without key=value: ") + line;
            return false;
        }
        // The split is at the first '=', so a value may contain more of them. A repeated key
        // replaces the earlier value.
        d.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    for (const char *key : {"name", "top", "bottom", "ink", "motif"}) {
        // A missing key reads as an empty string, so "ink=" and no ink line at all are refused
        // alike. This runs before the colour check so that an absent colour is reported as absent.
        if (d.value(QLatin1String(key)).isEmpty()) {
            why = QStringLiteral("no ") + QLatin1String(key);
            return false;
        }
    }
    for (const char *key : {"top", "bottom", "ink"}) {
        if (!QColor::isValidColorName(d.value(QLatin1String(key)))) {
            why = QStringLiteral("not a colour: ") + d.value(QLatin1String(key));
            return false;
        }
    }
    return true;
}

// The motifs are drawn on a 100 x 100 square.

void Snowflake(QPainter &p, const QColor &ink)
{
    p.setPen(QPen(ink, 7, Qt::SolidLine, Qt::RoundCap));
    p.translate(50, 50);
    // One arm is drawn pointing up from the centre and the painter is turned 60 degrees after it,
    // so six rounds close the circle. The painter stays moved, which is harmless because the motif
    // is the last thing drawn.
    for (int arm = 0; arm < 6; ++arm) {
        p.drawLine(QPointF(0, 0), QPointF(0, -32));
        p.drawLine(QPointF(0, -20), QPointF(-10, -29));
        p.drawLine(QPointF(0, -20), QPointF(10, -29));
        p.rotate(60);
    }
}

void Crate(QPainter &p, const QColor &ink)
{
    p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Draw leaves the tile's gradient as the brush, which would otherwise fill the polygon.
    p.setBrush(Qt::NoBrush);
    // A box seen from above a corner: its top and two sides.
    const QPointF top[] = {{50, 18}, {80, 32}, {50, 46}, {20, 32}};
    p.drawPolygon(top, 4);
    p.drawLine(QPointF(20, 32), QPointF(20, 66));
    p.drawLine(QPointF(80, 32), QPointF(80, 66));
    p.drawLine(QPointF(50, 46), QPointF(50, 82));
    p.drawLine(QPointF(20, 66), QPointF(50, 82));
    p.drawLine(QPointF(80, 66), QPointF(50, 82));
}

void Wall(QPainter &p, const QColor &ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Three courses of bricks, each offset by half a brick.
    const double h = 14, gap = 4, w = 30;
    for (int row = 0; row < 3; ++row) {
        const double y = 26 + row * (h + gap);
        // The middle course starts half a brick and gap to the left: (30 + 4) / 2 = 17, so from x
        // = 1 instead of 18.
        const double shift = (row % 2) ? -(w + gap) / 2 : 0;
        for (double x = 18 + shift; x < 82; x += w + gap) {
            // Bricks are cut to the span 18 to 82. In the middle course they run 18-31, 35-65 and
            // 69-82; in the outer ones 18-48 and 52-82.
            const double left = std::max(18.0, x), right = std::min(82.0, x + w);
            if (right > left)
                p.drawRoundedRect(QRectF(left, y, right - left, h), 2, 2);
        }
    }
}

void Sliders(QPainter &p, const QColor &ink)
{
    p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
    // Where the knobs sit along their tracks, which lie at y = 28, 50 and 72. The pen stays on for
    // the knobs, so its width adds 3 to their radius of 8.
    const double knobs[] = {36, 64, 46};
    for (int i = 0; i < 3; ++i) {
        const double y = 28 + i * 22;
        p.drawLine(QPointF(20, y), QPointF(80, y));
    }
    p.setBrush(ink);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(knobs[i], 28 + i * 22), 8, 8);
}

QImage Draw(const Description &d, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the corners outside the tile must be clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything after this is in units of the 100 x 100 square, pen widths included: at size 48 a
    // pen of 6 comes out 2.88 pixels wide.
    p.scale(size / 100.0, size / 100.0);
    QLinearGradient tile(0, 0, 0, 100);
    tile.setColorAt(0, QColor(d.value(QStringLiteral("top"))));
    tile.setColorAt(1, QColor(d.value(QStringLiteral("bottom"))));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    const QColor ink(d.value(QStringLiteral("ink")));
    // Sliders is the fallback, so a new motif needs a branch here as well as a place in main's
    // check.
    const QString motif = d.value(QStringLiteral("motif"));
    if (motif == QLatin1String("snowflake"))
        Snowflake(p, ink);
    else if (motif == QLatin1String("crate"))
        Crate(p, ink);
    else if (motif == QLatin1String("wall"))
        Wall(p, ink);
    else
        Sliders(p, ink);
    // Ended by hand so that the painter is no longer active on the image when it is returned.
    p.end();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is constructed; it replaces a platform set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: kv-mkicons DESCRIPTION.icon OUTDIR SIZE...\n");
        return 2;
    }
    Description d;
    QString why;
    if (!ReadDescription(QFile::decodeName(argv[1]), d, why)) {
        std::fprintf(stderr, "kv-mkicons: %s: %s\n", argv[1], qPrintable(why));
        return 1;
    }
    const QString motif = d.value(QStringLiteral("motif"));
    // Checked before the first icon is drawn, because Draw would turn an unknown word into
    // sliders. Case matters here.
    if (motif != QLatin1String("snowflake") && motif != QLatin1String("crate") &&
        motif != QLatin1String("wall") && motif != QLatin1String("sliders")) {
        std::fprintf(stderr, "kv-mkicons: %s: unknown motif %s\n", argv[1], qPrintable(motif));
        return 1;
    }
    const QString out = QFile::decodeName(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        // Text such as "48x48" and numbers too large for an int clear ok. Sizes are taken in turn,
        // so icons for those before a refused one are already written.
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "kv-mkicons: not a size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = out + QStringLiteral("/%1x%1/apps").arg(size);
        const QString file =
            folder + QLatin1Char('/') + d.value(QStringLiteral("name")) + QStringLiteral(".png");
        // Replaced whole or not at all: a build stopped half way leaves the
        // last icon or none, never a cut one.
        QSaveFile save(file);
        // The order matters: the folder must exist before the file in it can be opened, and commit
        // comes last because it puts the finished PNG in place. The first failure skips the rest,
        // and without a commit the written data is dropped.
        if (!QDir().mkpath(folder) || !save.open(QIODevice::WriteOnly) ||
            !Draw(d, size).save(&save, "PNG") || !save.commit()) {
            std::fprintf(stderr, "kv-mkicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
