#include "platform/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace kv {

namespace {

MsgBoxHandler &handlerSlot()
{
    static MsgBoxHandler h;
    return h;
}

struct ButtonDef
{
    int code;
    const char *text;
    QMessageBox::ButtonRole role;
};

QList<ButtonDef> buttonsFor(int style)
{
    switch (style & 7) {
    case vbOKCancel:
        return {{vbOK, "OK", QMessageBox::AcceptRole},
                {vbCancel, "Cancel", QMessageBox::RejectRole}};
    case vbAbortRetryIgnore:
        return {{vbAbort, "&Abort", QMessageBox::RejectRole},
                {vbRetry, "&Retry", QMessageBox::AcceptRole},
                {vbIgnore, "&Ignore", QMessageBox::AcceptRole}};
    case vbYesNoCancel:
        return {{vbYes, "&Yes", QMessageBox::YesRole},
                {vbNo, "&No", QMessageBox::NoRole},
                {vbCancel, "Cancel", QMessageBox::RejectRole}};
    case vbYesNo:
        return {{vbYes, "&Yes", QMessageBox::YesRole}, {vbNo, "&No", QMessageBox::NoRole}};
    case vbRetryCancel:
        return {{vbRetry, "&Retry", QMessageBox::AcceptRole},
                {vbCancel, "Cancel", QMessageBox::RejectRole}};
    default:
        return {{vbOK, "OK", QMessageBox::AcceptRole}};
    }
}

// Widens the box to what its title needs in the title bar (the text, the
// icon and the window buttons), so that a long title is not cut on a small
// screen; never wider than the screen.
void makeRoomForTitle(QMessageBox &box)
{
    QFont font = box.font();
    font.setBold(true);
    const int needed = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 160;
    const QScreen *screen = box.screen();
    const int most = screen ? screen->availableGeometry().width() - 40 : needed;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(
        new QSpacerItem(std::min(needed, most), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
        grid->rowCount(), 0, 1, grid->columnCount());
}

// A box laid out the same at every showing, whole and on the screen.
// QMessageBox sizes itself as it is shown and again at each layout request
// that reaches it later, and its first pass, its text's wrap not yet
// settled, gives another size than every later one: at 800 x 600 and 150 %
// the data form's hot-key list came out 436 or 352 px high by whether a
// request came after the show, the taller cut at the screen's bottom, and a
// box placed by its first size could stand with its title bar above the
// screen. Here every pass ends in the same size: the box settles as it is
// shown, before it is on the screen, and after each later pass. A box larger
// than the screen, its frame included, keeps its text at the size of the
// forms' text: the text goes into a scroll area as wide as the box may be,
// its lines broken where they must be, and as tall as the screen leaves it,
// so that every line can be read and the buttons stay on the screen. It is
// placed once, by that size, centred on the window it belongs to, with its
// frame on the screen.
class FittedMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *e) override
    {
        const bool done = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible() && !m_fitting)
            fit();
        return done;
    }
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        if (e->spontaneous())
            return;
        fit();
        if (const QRect screen = screenArea(); !screen.isEmpty())
            place(screen, frameAround());
    }

private:
    QRect screenArea() const { return screen() ? screen()->availableGeometry() : QRect(); }
    QLabel *textLabel() const { return findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); }

    void fit()
    {
        m_fitting = true;
        // One pass more: every pass after the first gives the same size.
        settle();
        const QRect screen = screenArea();
        const QMargins frame = frameAround();
        if (!screen.isEmpty() && (m_scroll || !fits(screen, frame)))
            scrollText(screen, frame);
        m_fitting = false;
    }
    // The text in a scroll area, the box as large as the screen allows.
    void scrollText(const QRect &screen, const QMargins &frame)
    {
        const int mostWidth = screen.width() - frame.left() - frame.right();
        const int mostHeight = screen.height() - frame.top() - frame.bottom();
        QLabel *text = textLabel();
        auto *grid = qobject_cast<QGridLayout *>(layout());
        if (!m_scroll) {
            m_width = std::min(width(), mostWidth);
            if (!text || !grid) {
                setFixedSize(m_width, std::min(height(), mostHeight));
                return;
            }
            int row = 0, col = 0, rows = 1, cols = 1;
            grid->getItemPosition(grid->indexOf(text), &row, &col, &rows, &cols);
            grid->removeWidget(text);
            m_scroll = new QScrollArea(this);
            m_scroll->setObjectName(QStringLiteral("qt_msgbox_text_scroll"));
            m_scroll->setFrameShape(QFrame::NoFrame);
            m_scroll->setWidgetResizable(true);
            m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            m_scroll->setFocusPolicy(Qt::StrongFocus);
            m_scroll->setWidget(text);
            grid->addWidget(m_scroll, row, col, rows, cols);
            // Made while the box is being shown: shown with it at once.
            m_scroll->show();
        }
        if (!text || !grid)
            return;
        // The message box turns the wrap off while it measures its text.
        text->setWordWrap(true);
        // The height beside the text at this width, then the text's share:
        // all it needs when that is on the screen (the box was only too
        // wide), else what the screen leaves, with a bar to scroll by.
        constexpr int probe = 40;
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setFixedHeight(probe);
        setFixedSize(m_width, probe);
        layout()->activate();
        const int beside = layout()->totalMinimumSize().height() - probe;
        const int room = mostHeight - beside;
        int textHeight = text->heightForWidth(m_scroll->maximumViewportSize().width());
        if (textHeight > room) {
            m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            textHeight = std::max(3 * text->fontMetrics().lineSpacing(), room);
        }
        m_scroll->setFixedHeight(textHeight);
        setFixedSize(m_width, std::min(beside + textHeight, mostHeight));
        layout()->activate();
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
    void settle()
    {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    // The window the box belongs to, when it is on the screen.
    const QWidget *owner() const
    {
        const QWidget *w = parentWidget() ? parentWidget()->window() : nullptr;
        return w && w->isVisible() ? w : nullptr;
    }
    // The frame a window manager puts around the box: its own where known
    // (with a window manager, not before it is on the screen), else as
    // around the window it belongs to; with no such window, a title bar as
    // the style draws one.
    QMargins frameAround() const
    {
        if (const QWindow *own = windowHandle(); own && !own->frameMargins().isNull())
            return own->frameMargins();
        if (const QWidget *w = owner()) {
            const QRect outer = w->frameGeometry();
            const QRect inner = w->geometry();
            return {inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom()};
        }
        return {0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
    }
    // On the screen, its frame included, and its text given the height it
    // needs (a text broken inside its words, where a line is wider than
    // the box, comes out taller than the box gives it).
    bool fits(const QRect &screen, const QMargins &frame) const
    {
        if (width() + frame.left() + frame.right() > screen.width() ||
            height() + frame.top() + frame.bottom() > screen.height())
            return false;
        layout()->activate();
        const QLabel *text = textLabel();
        return !text || text->heightForWidth(text->width()) <= text->height();
    }
    void place(const QRect &screen, const QMargins &frame)
    {
        QRect at(QPoint(), size());
        at.moveCenter(owner() ? owner()->geometry().center() : screen.center());
        const int right = screen.right() - frame.right() - at.width() + 1;
        const int bottom = screen.bottom() - frame.bottom() - at.height() + 1;
        at.moveLeft(std::max(screen.left() + frame.left(), std::min(at.left(), right)));
        at.moveTop(std::max(screen.top() + frame.top(), std::min(at.top(), bottom)));
        setGeometry(at);
    }

    bool m_fitting = false;
    QScrollArea *m_scroll = nullptr; // once the text did not fit
    int m_width = 0;                 // of the box, once its text scrolls
};

} // namespace

void SetMsgBoxHandler(MsgBoxHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool HasMsgBoxHandler()
{
    return static_cast<bool>(handlerSlot());
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    if (handlerSlot())
        return handlerSlot()(ShownMessage{prompt, style, title});

    FittedMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setText(prompt);
    switch (style & 0x70) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
    }
    const QList<ButtonDef> defs = buttonsFor(style);
    QList<QPushButton *> buttons;
    for (const ButtonDef &d : defs)
        buttons.append(box.addButton(QString::fromLatin1(d.text), d.role));
    const int defIndex = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (defIndex < buttons.size())
        box.setDefaultButton(buttons[defIndex]);
    // The close box answers Cancel where there is one, else the last button.
    int escIndex = static_cast<int>(defs.size()) - 1;
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].code == vbCancel)
            escIndex = i;
    box.setEscapeButton(buttons[escIndex]);
    makeRoomForTitle(box);
    box.exec();
    for (int i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return defs[i].code;
    return defs[escIndex].code;
}

void Beep()
{
    QApplication::beep();
}

} // namespace kv
