#include "platform/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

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

    QMessageBox box(QApplication::activeWindow());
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
