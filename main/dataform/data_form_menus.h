#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;

namespace kv {

class FrmData;

// One row of the data form's keyboard table: the key, the modifier that must
// be held (others held as well do not matter; NoModifier = any), and what
// the key does.
struct HotKey
{
    Qt::Key key;
    Qt::KeyboardModifiers held; // each of these must be held; empty = any
    bool anyOf;                 // true: one of `held` is enough
    const char *action;         // name of the action, for tests and the table
    void (*run)(FrmData &form);
};
const QList<HotKey> &DataFormHotKeys();
// The row a key press matches; nullptr when none does.
const HotKey *MatchHotKey(int key, Qt::KeyboardModifiers modifiers);

// Refusal texts of the editors while a study holds chambers.
QString DefaultsRefusalText();
QString WallsRefusalText();
inline const QString kDefaultsRefusalTitle = QStringLiteral("A T T E N T I O N");
inline const QString kEditorRefusalTitle = QStringLiteral("!!... ATTENTION ...!!");

// The actions behind the form's menus, buttons and keys.
void OpenStudy();                                // ask to save, then the study browser
void DefaultsEditor(FrmData &form);              // CmdDefault
void WallsEditor(FrmData &form);                 // CmdWallIns
void ShowManual();                               // CmdManual
void ShowCalculator();                           // double click on Image1
void SwapProductLists(FrmData &form);            // CmdSORT
void ToggleFileButtons(FrmData &form);           // Shift+Esc
void ChooseKindOfUse(FrmData &form, int option); // 1 heavy, 2 medium, 3 light

// Builds the menu bar and the pop-up menu, wires the buttons, labels, option
// buttons and the keyboard table of the form.
void InstallDataFormMenus(FrmData &form);
// Enables each entry whose target exists (its hook is installed).
void RefreshDataFormEntries(FrmData &form);

// Test hook: sees the name of every action the form's keys (the names of
// the keyboard table) and menus (the entry's objectName) start; returning
// true stops the action. Empty to remove.
void SetDataFormActionProbe(std::function<bool(const QString &action)> probe);

} // namespace kv
