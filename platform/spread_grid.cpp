/*
 * Gives Qt's zero-based table the ways of a sheet: its own rules for Enter, Tab, typing, the
 * clipboard and how far down the user may go. Access by column and row passes through cell(),
 * which checks the range, shifts the indexes and makes missing items on request. Setters raise
 * m_codeWrite around their writes, so that the itemChanged handler reports only other changes,
 * such as typing and pasting, as the user's. setValue keeps the number beside its text, and
 * value() uses it only while the two agree. Key, mouse and Enter moves are held to the data rows
 * by beyondDataRows().
 */
#include "platform/spread_grid.h"

#include "common/number_text.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

namespace kv {

namespace {

constexpr int kValueRole = SpreadGrid::ValueRole;         // the number written by setValue
constexpr int kValueTextRole = SpreadGrid::ValueTextRole; // its text at that time

// A point is 1/72 inch: 12 points at 96 dpi give 12 * 96 / 72 = 16 pixels.
double PointsToPixels(const QWidget *w, double points)
{
    return points * w->logicalDpiY() / 72.0;
}

} // namespace

SpreadGrid::SpreadGrid(QWidget *parent) : QTableWidget(parent)
{
    // Typing replaces the cell's content; Enter moves down.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // itemChanged fires for flags, colours and alignment too, not just text, so a setter that
    // forgets m_codeWrite would look like a user's edit.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_codeWrite)
            emit cellChangedByUser(item->column() + 1, item->row() + 1);
    });
}

void SpreadGrid::setMaxRows(int rows)
{
    setRowCount(std::max(0, rows));
}

void SpreadGrid::setMaxCols(int cols)
{
    setColumnCount(std::max(0, cols));
}

void SpreadGrid::setActiveCell(int col, int row)
{
    if (col >= 1 && row >= 1 && col <= columnCount() && row <= rowCount())
        setCurrentCell(row - 1, col - 1);
}

int SpreadGrid::activeCol() const
{
    return currentColumn() + 1;
}

int SpreadGrid::activeRow() const
{
    return currentRow() + 1;
}

QTableWidgetItem *SpreadGrid::cell(int col, int row, bool create)
{
    // Row 0 passes as the header, but column 0 does not, so row headers cannot be reached here.
    if (col < 1 || col > columnCount() || row < 0 || row > rowCount())
        return nullptr;
    if (row == 0) {
        QTableWidgetItem *h = horizontalHeaderItem(col - 1);
        if (!h && create) {
            h = new QTableWidgetItem;
            setHorizontalHeaderItem(col - 1, h);
        }
        return h;
    }
    QTableWidgetItem *it = item(row - 1, col - 1);
    if (!it && create) {
        // Putting an item in raises itemChanged. The flag is a plain bool and ends false here, so
        // callers fetch their cell first and raise the flag afterwards.
        m_codeWrite = true;
        it = new QTableWidgetItem;
        setItem(row - 1, col - 1, it);
        m_codeWrite = false;
    }
    return it;
}

const QTableWidgetItem *SpreadGrid::cell(int col, int row) const
{
    return const_cast<SpreadGrid *>(this)->cell(col, row, false);
}

void SpreadGrid::setText(int col, int row, const QString &text)
{
    QTableWidgetItem *it = cell(col, row, true);
    if (!it)
        return;
    m_codeWrite = true;
    QString shown = text;
    // Pairs go first: with lone "\r" replaced before them, "a\r\nb" would get two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    it->setText(shown);
    // Drops the number of an earlier setValue. Were it kept, a new text equal to the old number's
    // text would make value() return the old number.
    it->setData(kValueRole, QVariant());
    it->setData(kValueTextRole, QVariant());
    m_codeWrite = false;
}

// The item is in no table yet, so these writes raise nothing and need no m_codeWrite. The caller
// owns it until a grid takes it.
QTableWidgetItem *SpreadGrid::TextItem(const QString &text)
{
    // A new item has no number to clear.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return new QTableWidgetItem(shown);
}

QTableWidgetItem *SpreadGrid::ValueItem(double value)
{
    const QString t = TrimStr(value);
    QTableWidgetItem *it = TextItem(t);
    it->setData(kValueRole, value);
    it->setData(kValueTextRole, t);
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

QString SpreadGrid::text(int col, int row) const
{
    const QTableWidgetItem *it = cell(col, row);
    if (!it)
        return QString();
    QString t = it->text();
    // Header lines are stored with "\n" but handed out with "\r"; data cells keep "\n".
    if (row == 0)
        t.replace(u'\n', u'\r');
    return t;
}

void SpreadGrid::setValue(int col, int row, double value)
{
    const QString t = TrimStr(value);
    setText(col, row, t);
    // Comes after setText, which clears both roles and lowers m_codeWrite. Out of range there is
    // no item and nothing is stored.
    if (QTableWidgetItem *it = cell(col, row, false)) {
        m_codeWrite = true;
        it->setData(kValueRole, value);
        it->setData(kValueTextRole, t);
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_codeWrite = false;
    }
}

double SpreadGrid::value(int col, int row) const
{
    const QTableWidgetItem *it = cell(col, row);
    if (!it)
        return 0.0;
    const QVariant v = it->data(kValueRole);
    // After setValue(1, 1, 2.5), a user typing 7 leaves 2.5 in the role, but the texts differ, so
    // the 7 is read instead.
    if (v.isValid() && it->data(kValueTextRole).toString() == it->text())
        return v.toDouble();
    return CeeDbl(it->text());
}

// The item stays, and with it the cell's lock, colours and alignment.
void SpreadGrid::clearCell(int col, int row)
{
    setText(col, row, QString());
}

void SpreadGrid::setLocked(int col, int row, bool locked)
{
    // A missing item is made, since the lock lives in its flags.
    QTableWidgetItem *it = cell(col, row, true);
    if (!it || row == 0)
        return;
    m_codeWrite = true;
    Qt::ItemFlags f = it->flags();
    it->setFlags(locked ? (f & ~Qt::ItemIsEditable) : (f | Qt::ItemIsEditable));
    m_codeWrite = false;
}

bool SpreadGrid::isLocked(int col, int row) const
{
    const QTableWidgetItem *it = cell(col, row);
    if (!it)
        return row == 0; // an empty cell is open for typing
    return !(it->flags() & Qt::ItemIsEditable);
}

void SpreadGrid::setColumnLocked(int col, bool locked)
{
    // Reaches only the rows there are now; rows added later start unlocked.
    for (int r = 1; r <= rowCount(); ++r)
        setLocked(col, r, locked);
}

void SpreadGrid::setCellColours(int col, int row, const QColor &back, const QColor &fore)
{
    QTableWidgetItem *it = cell(col, row, true);
    if (!it)
        return;
    m_codeWrite = true;
    // An invalid colour leaves that side as it is, so either can be set alone.
    if (back.isValid())
        it->setBackground(back);
    if (fore.isValid())
        it->setForeground(fore);
    m_codeWrite = false;
}

void SpreadGrid::setCellAlignment(int col, int row, Qt::Alignment alignment)
{
    // A missing item is not made here, so aligning an untouched cell has no effect.
    QTableWidgetItem *it = cell(col, row, false);
    if (!it)
        return;
    m_codeWrite = true;
    it->setTextAlignment(alignment);
    m_codeWrite = false;
}

QColor SpreadGrid::backColour(int col, int row) const
{
    const QTableWidgetItem *it = cell(col, row);
    return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}

QColor SpreadGrid::foreColour(int col, int row) const
{
    const QTableWidgetItem *it = cell(col, row);
    return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
}

void SpreadGrid::setColWidth(int col, double characters)
{
    if (col < 1 || col > columnCount())
        return;
    // With characters averaging 7 pixels, 10 of them give 70 + 12 = 82 pixels; colWidth takes the
    // same 12 off again, 70 / 7 = 10. The two must change together.
    const int px =
        static_cast<int>(std::lround(characters * fontMetrics().averageCharWidth())) + 12;
    setColumnWidth(col - 1, px);
}

double SpreadGrid::colWidth(int col) const
{
    if (col < 1 || col > columnCount())
        return 0;
    return double(columnWidth(col - 1) - 12) / fontMetrics().averageCharWidth();
}

void SpreadGrid::setRowHeightPoints(int row, double points)
{
    const int px = static_cast<int>(std::lround(PointsToPixels(this, points)));
    // The header never gets lower than its size hint, so a small height reads back larger.
    if (row == 0)
        horizontalHeader()->setFixedHeight(std::max(px, horizontalHeader()->sizeHint().height()));
    else if (row >= 1 && row <= rowCount())
        setRowHeight(row - 1, px);
}

double SpreadGrid::rowHeightPoints(int row) const
{
    const int px = row == 0 ? horizontalHeader()->height()
                            : (row >= 1 && row <= rowCount() ? rowHeight(row - 1) : 0);
    return px * 72.0 / logicalDpiY();
}

void SpreadGrid::moveOnEnter()
{
    if (m_enterMove == EnterMove::Right) {
        // moveCursor applies the data row limit itself; the downward move below goes by row number
        // and has to test it.
        const QModelIndex next = moveCursor(MoveRight, Qt::NoModifier);
        if (next.isValid())
            setCurrentIndex(next);
        return;
    }
    const int r = currentRow();
    if (r + 1 < rowCount() && !beyondDataRows(r + 1))
        setCurrentCell(r + 1, currentColumn());
}

void SpreadGrid::setRestrictToDataRows(bool on)
{
    m_restrictRows = on;
    // A click on a row header would select a row out of reach.
    verticalHeader()->setSectionsClickable(!on);
}

int SpreadGrid::lastRowWithText() const
{
    // Goes up from the bottom, so the first text met decides. A cell with only colours does not
    // count.
    for (int r = rowCount(); r >= 1; --r)
        for (int c = 1; c <= columnCount(); ++c) {
            const QTableWidgetItem *it = cell(c, r);
            if (it && !it->text().isEmpty())
                return r;
        }
    return 0;
}

// row0 counts from 0, as the view's rows do.
bool SpreadGrid::beyondDataRows(int row0) const
{
    // lastRowWithText() counts from 1, so read as a 0-based row it is the first one after the
    // data. With text down to row 5, row0 5 (the sixth row) is allowed and 6 is not; in an empty
    // grid only row0 0 is.
    return m_restrictRows && row0 > lastRowWithText();
}

QWidget *SpreadGrid::activeEditor() const
{
    if (!isEditing())
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (focus && viewport()->isAncestorOf(focus))
        return focus;
    // The focus may be elsewhere, as when the window is not active, so a visible line edit is
    // taken instead.
    for (QLineEdit *e : viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

void SpreadGrid::editActiveCell()
{
    if (!currentIndex().isValid())
        return;
    if (!isEditing())
        edit(currentIndex());
    // A freshly opened editor has its text selected, and typing would replace it. A locked cell
    // opens no editor, and nothing happens.
    if (auto *line = qobject_cast<QLineEdit *>(activeEditor())) {
        line->deselect();
        line->end(false);
    }
}

void SpreadGrid::commitEdit()
{
    if (QWidget *editor = activeEditor()) {
        // Writes to the item with m_codeWrite down, so the text is reported as the user's. NoHint
        // then closes without moving on.
        commitData(editor);
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool SpreadGrid::clipboardKey(QKeyEvent *event)
{
    const bool insert = event->key() == Qt::Key_Insert;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool copy = event->matches(QKeySequence::Copy) || (insert && mods == Qt::ControlModifier);
    const bool paste = event->matches(QKeySequence::Paste) || (insert && mods == Qt::ShiftModifier);
    if (!copy && !paste)
        return false;
    // With no active cell both are 0, which isLocked() reports as locked, so a paste changes
    // nothing.
    const int col = activeCol();
    const int row = activeRow();
    if (copy) {
        QGuiApplication::clipboard()->setText(text(col, row));
    } else if (!isLocked(col, row)) {
        QString pasted = QGuiApplication::clipboard()->text();
        // Only the first line is pasted: "12\r\n34" gives "12".
        pasted = pasted.section(u'\n', 0, 0).remove(u'\r');
        QTableWidgetItem *it = cell(col, row, true);
        // A number left in the item's role does no harm, as value() sees that the text differs.
        if (it && it->text() != pasted)
            it->setText(pasted); // raises the change as the user's
    }
    event->accept();
    return true;
}

void SpreadGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isEditing()) {
        moveOnEnter();
        event->accept();
        return;
    }
    if (m_clipboardKeys && !isEditing() && clipboardKey(event))
        return;
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (m_typingAppends && printable && !isEditing() && currentIndex().isValid() &&
        !isLocked(activeCol(), activeRow())) {
        // The caret stands after the old text when the key is sent on, so "ab" and a typed c give
        // "abc". If no editor opens, the base class gets the key.
        editActiveCell();
        if (QWidget *editor = activeEditor()) {
            QCoreApplication::sendEvent(editor, event);
            event->accept();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void SpreadGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool tab = hint == QAbstractItemDelegate::EditNextItem ||
                     hint == QAbstractItemDelegate::EditPreviousItem;
    if (m_tabEndsEdit && tab) {
        // The hint itself would open the next cell's editor. Closing with NoHint and moving
        // afterwards avoids that, and moveCursor keeps the row limit.
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex next = moveCursor(
            hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (next.isValid())
            setCurrentIndex(next);
        return;
    }
    QTableWidget::closeEditor(editor, hint);
    // Enter in the editor commits and moves on.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveOnEnter();
}

QModelIndex SpreadGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
    if (!to.isValid() || !beyondDataRows(to.row()))
        return to;
    // An overshooting move is refused, not shortened: with text down to row 3, a page down from
    // row 2 stays there. Only a current cell missing or out of reach, say after text was cleared,
    // sends it to the first row after the data.
    const QModelIndex from = currentIndex();
    if (from.isValid() && !beyondDataRows(from.row()))
        return from; // no further
    return model()->index(lastRowWithText(), to.column());
}

void SpreadGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && beyondDataRows(at.row())) {
        // Committed before the target row is looked up, because the typed text may add a data row:
        // with text down to row 3, an edit in row 4 makes row 5 the target.
        commitEdit();
        setCurrentIndex(model()->index(lastRowWithText(), at.column()));
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && beyondDataRows(at.row())) {
        // Passed on, it would open an editor out of reach. The first press has already moved the
        // active cell.
        event->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

} // namespace kv
