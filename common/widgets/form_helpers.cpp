/*
 * Places windows on the screen, works on the text of whichever control has the focus, and sizes
 * lists and the drop-downs of combo boxes. The main program's answer about its toolbars is kept in
 * one static slot, written by its setter and asked again at each centring, so a toolbar moved
 * later counts at once. The text helpers reach an entry box and an editable combo box by the same
 * path, and a plain text edit by its own.
 */
#include "common/widgets/form_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

#include <cmath>

namespace kv {

namespace {

// Returned by reference, so the setter writes the same object that CenterForm reads. Being local
// to the function, it exists from the first call on, whatever the order of start-up.
std::function<bool()> &ToolbarQuery()
{
    static std::function<bool()> query;
    return query;
}

// Gives null for a null widget, for other controls and for a combo box that is not editable.
QLineEdit *LineEditOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e;
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->lineEdit();
    return nullptr;
}

QRect ScreenRect(QWidget *w)
{
    QScreen *s = w ? w->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1280, 800);
}

int RoundTwipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

} // namespace

void SetToolbarAtBottomQuery(std::function<bool()> query)
{
    ToolbarQuery() = std::move(query);
}

void CenterForm(QWidget *form, int verticalOffset, int horizontalOffset)
{
    // Calling an empty std::function throws, so it is tested first.
    const bool atBottom = ToolbarQuery() ? ToolbarQuery()() : false;
    CenterForm(form, atBottom, verticalOffset, horizontalOffset);
}

void CenterForm(QWidget *form, bool toolbarAtBottom, int verticalOffset, int horizontalOffset)
{
    if (!form)
        return;
    // A form inside the main window moves as its sub-window.
    QWidget *moved = form;
    bool child = false;
    for (QWidget *p = form; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p)) {
            moved = sub;
            child = true;
            break;
        }
    // The frame with its title bar is measured only once the window is visible; before that the
    // plain size stands in for it.
    const QRect screen = ScreenRect(form);
    const QSize size = moved->frameGeometry().size().isValid() && moved->isVisible()
                           ? moved->frameGeometry().size()
                           : moved->size();
    // In twips, as the forms give their offsets.
    const double sh = screen.height() * double(kTwipsPerPixel);
    const double sw = screen.width() * double(kTwipsPerPixel);
    const double fh = size.height() * double(kTwipsPerPixel);
    const double fw = size.width() * double(kTwipsPerPixel);
    const double dy = verticalOffset;
    const double dx = horizontalOffset;
    double top = 0;
    double left = 0;
    // On a screen 1080 pixels high (16200 twips) a window of 400 (6000 twips) with no offsets gets
    // 5100 twips, pixel 340, as a child; otherwise 5400 (360) with toolbars at the top or 5700
    // (380) at the bottom. A positive vertical offset moves the window up, except with toolbars at
    // the top, where it moves it down.
    if (child) {
        top = (sh - 2 * dy - fh) / 2;
        left = (sw - 2 * dx - fw) / 2;
    } else {
        if (!toolbarAtBottom)
            top = (sh + 2 * dy - fh) / 2 + 300;
        else
            top = (sh - 2 * dy - fh) / 2 + 600;
        left = (sw + 2 * dx - fw) / 2;
    }
    QPoint at(RoundTwipsToPixels(left), RoundTwipsToPixels(top));
    // A sub-window's place counts from its parent, a top-level window's from the whole desktop, so
    // only the latter needs the screen's origin.
    if (!child)
        at += screen.topLeft();
    moved->move(at);
}

void SetSelected()
{
    QWidget *w = QApplication::focusWidget();
    if (QLineEdit *e = LineEditOf(w)) {
        e->setSelection(0, static_cast<int>(e->text().trimmed().size()));
        return;
    }
    if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        QTextCursor c = t->textCursor();
        // The first call drops the anchor at 0 and the second drags the position away from it. The
        // cursor is a copy, so it must be set back to show.
        c.setPosition(0);
        c.setPosition(static_cast<int>(t->toPlainText().trimmed().size()), QTextCursor::KeepAnchor);
        t->setTextCursor(c);
    }
}

void RefreshActiveControlText()
{
    // Waiting events may move the focus, so the focused widget is asked for only afterwards.
    QCoreApplication::processEvents();
    QWidget *w = QApplication::focusWidget();
    if (QLineEdit *e = LineEditOf(w)) {
        const QString text = e->text();
        e->setText(QString());
        e->setText(text);
        e->setCursorPosition(0);
        return;
    }
    if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        const QString text = t->toPlainText();
        t->setPlainText(QString());
        t->setPlainText(text);
    }
}

bool SetListHScroll(QListWidget *list)
{
    if (!list)
        return false;
    int longest = 0;
    for (int i = 0; i < list->count(); ++i)
        longest = std::max(longest, static_cast<int>(list->item(i)->text().size()));
    const QFontMetrics fm(list->font());
    // An estimate by count, not by the texts' real widths: a longest item of 10 characters gives
    // the width of 11 letters W. The property remembers the widest so far, so the range grows but
    // does not shrink.
    const int width = fm.horizontalAdvance(QString(longest + 1, QLatin1Char('W')));
    const int current = list->property("horizontalExtent").toInt();
    if (width > current) {
        list->setProperty("horizontalExtent", width);
        // The scroll range of a list view follows its items' width.
        const int height = fm.height() + 2;
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSizeHint(QSize(width, height));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    return true;
}

void SetComboDropHeight(QWidget *form, QComboBox *combo)
{
    if (!form || !combo)
        return;
    // The combo must lie somewhere inside the form, as mapTo demands. With a form 400 high, the
    // combo's top at 95, its height 25 and rows of 20, 300 pixels remain, less 25 for the combo
    // itself, which makes 13 rows.
    const QPoint top = combo->mapTo(form, QPoint(0, 0));
    const int height = form->height() - top.y() - 5;
    QAbstractItemView *view = combo->view();
    // An empty list has no row to measure, so the font's height serves instead; the lower bound of
    // 1 keeps the division below valid.
    const int row = std::max(1, view->sizeHintForRow(0) > 0 ? view->sizeHintForRow(0)
                                                            : combo->fontMetrics().height() + 2);
    combo->setMaxVisibleItems(std::max(1, (height - combo->height()) / row));
}

bool SetComboDropWidth(QComboBox *combo)
{
    if (!combo || combo->count() < 1)
        return false;
    const QFontMetrics fm(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)) + 20);
    QAbstractItemView *view = combo->view();
    const int current = std::max(view->minimumWidth(), combo->width());
    if (current > widest)
        return true;
    const int limit = ScreenRect(combo).width() - 20;
    widest = std::min(widest, limit);
    view->setMinimumWidth(widest);
    return view->minimumWidth() >= 1;
}

void RemoveMaximizeBox(QWidget *form)
{
    if (!form)
        return;
    // Qt hides a visible window when its flags change, so one already on the screen must be shown
    // again by the caller.
    form->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

} // namespace kv
