#pragma once

#include "editors/defaults/editor/defaults_editor_rules.h"

#include "common/entry_limits.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class LockImage;
class FileLock;
class SingleInstance;

// FrmDef: the defaults of a new chamber (the 20 items of
// "DEFAULT_NIMBO.DEF"), the load unit of "EXTRAS.DEF" and the insulation
// thickness list "INSMM.CMB".
//
// The lists follow one another: a pick, or a selection set in code, runs the
// list's choice rule, which may set other lists and so run theirs; a setting
// that changes nothing ends the chain. BusyWriting silences the rules while
// the form writes and re-reads its files.
//
// Make Defaults, Files Update and Remove write every file they change as one
// set: all of them or none, and the form says so when a write fails.
//
// The load takes the files or refuses to open (loaded() false, the reason
// told): another defaults editor holding the program folder, or a file that
// is there but cannot be read, which the form would otherwise write over.
class FrmDef : public QDialog
{
    Q_OBJECT
public:
    // `loadsCalculated` is the main program's flag, raised while the form
    // fills its controls and lowered at the end of the load.
    explicit FrmDef(DefaultsBuild build, QWidget *parent = nullptr,
                    std::function<void(bool)> loadsCalculated = {});
    ~FrmDef() override;

    DefaultsBuild build() const { return m_build; }
    bool loaded() const { return m_loaded; }

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame8 = nullptr;
    QLineEdit *Txt11 = nullptr;
    QLineEdit *Txt12 = nullptr;
    QComboBox *Cmb11 = nullptr;
    QLineEdit *Txt21 = nullptr;
    QLineEdit *Txt22 = nullptr;
    QLineEdit *Txt23 = nullptr;
    QLineEdit *Txt24 = nullptr;
    QLineEdit *Txt25 = nullptr;
    QLineEdit *Txt26 = nullptr;
    QComboBox *Cmb31 = nullptr;
    QComboBox *Cmb32 = nullptr;
    QComboBox *Cmb33 = nullptr;
    QComboBox *Cmb41 = nullptr;
    QComboBox *Cmb42 = nullptr;
    QComboBox *Cmb51 = nullptr;
    QLineEdit *Txt81 = nullptr;
    QLineEdit *Txt82 = nullptr;
    QLineEdit *Txt83 = nullptr;
    QComboBox *Cmb84 = nullptr;
    QLineEdit *Txt85 = nullptr;
    QComboBox *CboUnits = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label17 = nullptr;
    QPushButton *CmdRemove = nullptr;
    QLabel *Shp1 = nullptr;
    QLabel *Shp2 = nullptr;
    QLabel *Shp3 = nullptr;
    QPushButton *CmdUpdate = nullptr;
    QPushButton *CmdMakeDef = nullptr;
    QPushButton *CmdQuit = nullptr;
    QLabel *LblDef1 = nullptr;
    QLabel *LblDef2 = nullptr;
    QLabel *LblUpd1 = nullptr;
    QLabel *LblUpd2 = nullptr;
    LockImage *Image1 = nullptr;

    // Form fields.
    bool EditLocked = true;   // the catalogue lists take no typed character
    bool BusyWriting = false; // the choice rules stay idle
    int16_t LastFocusId = 0;
    int16_t FocusOnCode = 0;
    int16_t LockImageButton = 0;

    void CmdMakeDef_Click();
    void CmdQuit_Click();
    void CmdUpdate_Click();
    void CmdRemove_Click();
    void Image1_MouseDown(int button);
    void Image1_Click();
    void Image1_DblClick();

    // Two beeps, the wrong-entry box of `code`, the focus to its box.
    void Messages(int code);
    // Position of the first thickness entry whose trimmed text equals the
    // trimmed `text`; `position` when there is none or `code` is not 51.
    int FindListIndex(int code, const QString &text, int position) const;

    // The position a list stands for: its selected entry, or the entry its
    // trimmed text equals; -1 for an empty text or one no entry equals.
    static int ChosenPosition(const QComboBox *list);
    // The wall at `position` of the wall lists carries the panel marker.
    bool isPanelWall(int position) const;

    // The pause of the flash labels (tests shorten it).
    static void SetFlashSeconds(float seconds);

    // A box or list of a value whose limits no chamber goes beyond.
    struct LimitedBox
    {
        QWidget *box;
        QString words; // its caption
        ValueLimits limits;
    };
    QList<LimitedBox> limitedBoxes() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    // What the files take from one command.
    struct PendingWrite
    {
        std::optional<QStringList> defaults;
        std::optional<QStringList> insMM;
        QString unit;
    };
    // What the thickness list's text asks for: an entry, or a new value.
    struct ThicknessChoice
    {
        int entry = -1;
        QString added;
    };

    void buildControls();
    void wireHandlers();
    void Form_Load();
    void SetCentral();
    void refuseToOpen(const QString &text);
    void tellGoneDefaults(const QStringList &items);

    void fillList(QComboBox *list, const QStringList &entries);
    void setSelection(QComboBox *list, int position);
    void runChoiceRule(QComboBox *list, int w);
    // The panels' insulation in the insulation list, by name; -1, said, when
    // the catalogue lacks it.
    int panelInsulation();
    void panelThicknessRule();
    void applyItems(const QStringList &items);
    QStringList currentItems() const;
    ThicknessChoice thicknessChoice() const;

    bool checkEntries();
    bool checkListTexts();
    // The value of a box against its limits: outside them the message and
    // the focus back, and false.
    bool withinLimits(const LimitedBox &b);
    // Every box against its limits, in the order of the form.
    bool checkLimits();
    void leaveLimitedBox(QWidget *box);
    void refuseList(QComboBox *list, const QString &text);
    bool makeDefaults(const std::optional<QStringList> &thicknessesAfterRemove);
    bool writeFiles(const PendingWrite &w);
    // The defaults' write lock (DefaultsWriteLockName), held from the read of
    // what a write keeps to its commit; nullptr after telling why not.
    std::unique_ptr<FileLock> holdDefaultsForWrite();
    // True when the catalogues on disk are still those the lists show;
    // false after telling.
    bool cataloguesAsLoaded();
    void refillThicknesses(const QStringList &entries, const QString &shownText);
    void flash(QLabel *a, QLabel *b);
    void showRemoveButton(bool on);
    void leaveThicknessList();

    static QStringList EntriesOf(const QComboBox *list);
    // The set of the form's files is journalled beside them.
    static QString JournalPath();

    std::optional<KeyRule> keyRuleOf(const QObject *w) const;
    int16_t focusIdOf(const QObject *w) const;

    DefaultsBuild m_build;
    bool m_loaded = false;
    // Held from the load to the close: one editor at a time on the folder.
    std::unique_ptr<SingleInstance> m_editLock;
    // The catalogues as the lists were loaded from them (nullopt: there was
    // none); a save finds them so on disk, or the positions it would write
    // are old.
    std::optional<QByteArray> m_wallsAtLoad;
    std::optional<QByteArray> m_insulationAtLoad;
    std::function<void(bool)> m_loadsCalculated;
    QChar m_decimal;
    QList<bool> m_panelWall;
    // The code "FOCUS.FCS" should hold when writing it failed.
    std::optional<int16_t> m_unwrittenFocusCode;
    // The box whose leaving is still to be checked (a command's own checks
    // take its place); set while a refused box takes the focus back.
    QWidget *m_leaving = nullptr;
    bool m_refocusing = false;
};

} // namespace kv
