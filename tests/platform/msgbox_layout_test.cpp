#include "platform/msgbox.h"
#include "tests/support/at_ratio.h"
#include "tests/support/unanswered_modals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv {
namespace {

// A list of keys as the forms show theirs: lines of their own between rules
// of 49 signs, each ended by a carriage return.
QString KeyList()
{
    const QString rule(49, QLatin1Char('='));
    QStringList lines;
    for (int group = 0; group < 6; ++group) {
        lines << rule;
        for (int key = 0; key < 3; ++key)
            lines << QStringLiteral("  ... < Ctrl+%1 > ----------> Calculations (Results) ...")
                         .arg(QChar(u'A' + group * 3 + key));
    }
    lines << rule;
    return lines.join(QChar(13)) + QChar(13);
}

// Where the box stands once shown, and once more after a layout request that
// reaches it later (as one may at any time after the show); "" when the box
// is laid out the same both times, whole and on the screen.
// Shows `prompt` in a box over a form window as large as the screen (as a
// form's box belongs to its form) and returns what `look` finds wrong with
// the box, "" for nothing; the box is then closed.
template <typename Look>
QString LookAtTheBox(const QString &prompt, const QString &title, Look look)
{
    test::RealModalWindows real; // the box is looked at and closed here
    QWidget form;
    form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 30, 0, 0));
    form.show();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    QString fault;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            fault = QStringLiteral("no box");
            return;
        }
        fault = look(*box);
        box->buttons().first()->click();
    });
    MsgBox(prompt, vbOKOnly | vbInformation, title);
    return fault;
}

QString LaidOutAtEveryShowingWholeOnTheScreen()
{
    return LookAtTheBox(KeyList(), QStringLiteral(" ... H O T K E Y S ..."), [](QMessageBox &b) {
        QMessageBox *box = &b;
        QString fault;
        const QRect shown = box->frameGeometry();
        QCoreApplication::postEvent(box, new QEvent(QEvent::LayoutRequest));
        QCoreApplication::processEvents();
        const QRect later = box->frameGeometry();
        const QRect screen = box->screen()->availableGeometry();
        const auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const auto rect = [](const QRect &r) {
            return QStringLiteral("%1x%2 at %3,%4")
                .arg(r.width())
                .arg(r.height())
                .arg(r.x())
                .arg(r.y());
        };
        if (later != shown)
            fault = QStringLiteral("shown %1, later %2").arg(rect(shown), rect(later));
        else if (!screen.contains(shown))
            fault = QStringLiteral("%1 on a screen of %2").arg(rect(shown), rect(screen));
        else if (text && text->heightForWidth(text->width()) > text->height())
            fault = QStringLiteral("the text needs %1 px, it has %2")
                        .arg(text->heightForWidth(text->width()))
                        .arg(text->height());
        return fault;
    });
}

// A box of many lines is laid out the same at every showing, whole and on
// the screen, at every ratio of the screen (at 150 % its first layout was
// 84 px taller than every later one, which one a user saw depending on
// whether a layout request came after the show: the taller was cut at the
// bottom of an 800 x 600 screen, or stood with its title bar above it).
TEST(MessageBoxes, ALongBoxIsLaidOutTheSameAtEveryShowingWholeOnTheScreen)
{
    // The child starts anew, with the ratio.
    for (const char *ratio : {"1", "1.5", "2"})
        test::ExpectFaultlessAtRatio(ratio, LaidOutAtEveryShowingWholeOnTheScreen);
}

// Paragraphs of a start box that tells many journals, each a line of its
// own between empty lines.
QString ManyParagraphs()
{
    QStringList paragraphs;
    for (int n = 1; n <= 14; ++n)
        paragraphs << QStringLiteral("%1. The journal of a save that was cut short was found "
                                     "beside the file < STUDY%1.KVT > and the save was finished "
                                     "from it: the file holds what was saved.")
                          .arg(n);
    paragraphs << QStringLiteral("THE LAST PARAGRAPH.");
    return paragraphs.join(QStringLiteral("\n\n"));
}

// A box whose text is taller than the screen: "" when it stands whole on the
// screen, its buttons in sight, its text at the size of the forms' text and
// every line of it reachable by scrolling.
QString ScrollsWhatDoesNotFit()
{
    return LookAtTheBox(ManyParagraphs(), QStringLiteral("A T T E N T I O N"), [](QMessageBox &b) {
        QMessageBox *box = &b;
        QString fault;
        QCoreApplication::processEvents();
        const QRect screen = box->screen()->availableGeometry();
        const auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const auto *scroll = box->findChild<QScrollArea *>();
        const QAbstractButton *ok = box->buttons().first();
        const QRect okAt(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        if (!screen.contains(box->frameGeometry()))
            fault = QStringLiteral("the box is off the screen");
        else if (!screen.contains(okAt))
            fault = QStringLiteral("its button is off the screen");
        else if (!text || text->font().pointSizeF() < QApplication::font().pointSizeF())
            fault = QStringLiteral("its text is smaller than the forms' text");
        else if (!scroll || scroll->widget() != text)
            fault = QStringLiteral("its text does not scroll");
        else if (text->heightForWidth(text->width()) > text->height())
            fault = QStringLiteral("its text is cut");
        else if (scroll->verticalScrollBar()->maximum() <= 0 ||
                 scroll->viewport()->height() < 3 * text->fontMetrics().lineSpacing())
            fault =
                QStringLiteral("its text has no room to scroll in: %1 px of %2, a box of %3 x %4")
                    .arg(scroll->viewport()->height())
                    .arg(text->height())
                    .arg(box->width())
                    .arg(box->height());
        if (const QString out = qEnvironmentVariable("KV_SHOT_DIR"); !out.isEmpty())
            box->grab().save(
                out +
                QStringLiteral("/long_box_%1.png").arg(qEnvironmentVariable("QT_SCALE_FACTOR")));
        return fault;
    });
}

// On a small screen, at every ratio, a text taller than the screen scrolls
// in a box on the screen; it is never made smaller than the forms' text (at
// 800 x 600 a start box of many journals was set in 7 points, cut at the
// screen's height half way through its tenth paragraph, and did not scroll).
TEST(MessageBoxes, ATextTallerThanTheScreenScrollsAtTheFormsSize)
{
    for (const char *ratio : {"1", "1.5"})
        test::ExpectFaultlessAtRatio(ratio, ScrollsWhatDoesNotFit);
}

} // namespace
} // namespace kv
