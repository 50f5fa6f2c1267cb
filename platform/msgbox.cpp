#include "platform/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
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
// shown, before it is on the screen, and after each later pass; a box larger
// than the screen, its frame included, takes a smaller text until it fits
// (its lines then stay whole, where a narrower box would break them). It is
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

    void fit()
    {
        m_fitting = true;
        // One pass more: every pass after the first gives the same size.
        settle();
        const QRect screen = screenArea();
        const QMargins frame = frameAround();
        auto *text = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        while (text && !screen.isEmpty() && !fits(screen, frame) &&
               text->font().pointSizeF() > kSmallestText) {
            QFont f = text->font();
            f.setPointSizeF(f.pointSizeF() - 0.5);
            text->setFont(f);
            settle();
        }
        // Still too large at the smallest text: as large as the screen, the
        // lines broken where they must be.
        if (!screen.isEmpty() && !fits(screen, frame)) {
            const int w = std::min(width(), screen.width() - frame.left() - frame.right());
            const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w)
                                                        : layout()->totalMinimumSize().height();
            setFixedSize(w, std::min(h, screen.height() - frame.top() - frame.bottom()));
        }
        m_fitting = false;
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
        const auto *text = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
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

    static constexpr double kSmallestText = 7; // points
    bool m_fitting = false;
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
