#pragma once

#include "main/records/companion_records.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kv {

// The chamber data form. Every control is a public member with the control's
// name and the same objectName, so the commands, dialogs and tests reach
// them by name. The form fills and reads its controls only through the
// procedures of this folder (ShowChamber, FormToChamberRecord, ...).
class FrmData : public QFrame
{
    Q_OBJECT
public:
    explicit FrmData(QWidget *parent = nullptr);
    ~FrmData() override;

    // Menu bar of the form; its menus and the pop-up menu mnuPUForm are
    // added by the menu code (nullptr until then).
    QMenuBar *MenuBar = nullptr;
    QMenu *mnuPUForm = nullptr;

    // Frames, in the order an engineer reads a chamber.
    QGroupBox *Frame1 = nullptr;  // identification and similarity
    QGroupBox *Frame2 = nullptr;  // ambient and surrounding air
    QGroupBox *Frame3 = nullptr;  // dimensions
    QGroupBox *Frame4 = nullptr;  // walls and insulation
    QGroupBox *Frame5 = nullptr;  // people, lights, appliances
    QGroupBox *Frame6 = nullptr;  // product
    QGroupBox *Frame7 = nullptr;  // chamber conditions
    QGroupBox *Frame8 = nullptr;  // kind of use
    QGroupBox *Frame9 = nullptr;  // catalogues, defaults, files, toolbar position
    QGroupBox *Frame10 = nullptr; // banner

    // Identification.
    QLineEdit *Txt100 = nullptr; // project title (every chamber)
    QLabel *LblTitle = nullptr;
    QLabel *LblNo = nullptr;
    QLabel *LblSpaceNo = nullptr; // chamber number shown
    QLabel *LblTot = nullptr;
    QLabel *Lbl_TOTD = nullptr; // chambers stored
    QLabel *Lbl1 = nullptr;
    QLineEdit *Txt11 = nullptr;      // chamber name
    QCheckBox *ChkUpd = nullptr;     // "UPDATE Similar Chambers too"
    QPushButton *Command1 = nullptr; // similar to another chamber

    // Ambient.
    QLabel *Lbl2 = nullptr;
    QLineEdit *Txt21 = nullptr; // maximum ambient temperature
    QLabel *Lbl3 = nullptr;
    QLineEdit *Txt22 = nullptr; // ambient relative humidity
    QLabel *Lbl4 = nullptr;
    QComboBox *Cmb21 = nullptr; // daily fluctuation
    QLabel *LblTin = nullptr;
    QComboBox *CboTin = nullptr; // entering air, 5 to 40
    QLabel *LblMean = nullptr;
    QLineEdit *TxtMean = nullptr; // surrounding mean temperature
    QPushButton *CmdMean = nullptr;

    // Dimensions.
    QLabel *Lbl5 = nullptr;
    QLineEdit *Txt31 = nullptr; // width (SpaceLength)
    QLabel *Lbl6 = nullptr;
    QLineEdit *Txt32 = nullptr; // depth (SpaceWidth)
    QLabel *Lbl7 = nullptr;
    QLineEdit *Txt33 = nullptr; // height
    QLabel *LblArea = nullptr;
    QLineEdit *TxtArea = nullptr; // floor area, shown only

    // Walls and insulation.
    QLabel *Lbl8 = nullptr;
    QComboBox *Cmb41 = nullptr; // wall kind
    QLabel *Lbl10 = nullptr;
    QComboBox *Cmb43 = nullptr; // wall thickness, cm (typing allowed)
    QLabel *Lbl9 = nullptr;
    QComboBox *Cmb42 = nullptr; // insulation kind
    QLabel *Lbl11 = nullptr;
    QComboBox *Cmb44 = nullptr;         // insulation thickness, mm (typing allowed)
    QPushButton *CmdForced_k = nullptr; // caption: the forced U-value when set
    QPushButton *CmdWallIns = nullptr;

    // People, lights and appliances.
    QLabel *Lbl12 = nullptr;
    QLineEdit *Txt51 = nullptr; // people
    QLabel *Lbl13 = nullptr;
    QLineEdit *Txt54 = nullptr; // hours of people
    QLabel *Lbl14 = nullptr;
    QLineEdit *Txt52 = nullptr; // lights, W
    QLabel *Lbl15 = nullptr;
    QLineEdit *Txt55 = nullptr; // hours of lights
    QLabel *Lbl16 = nullptr;
    QLineEdit *Txt53 = nullptr; // appliances, W
    QLabel *Lbl17 = nullptr;
    QLineEdit *Txt56 = nullptr;             // hours of appliances
    QPushButton *CmdOtherThanDef = nullptr; // load per person

    // Product.
    QLabel *Lbl19 = nullptr;
    QComboBox *Cmb61 = nullptr;  // by category (catalogue order)
    QComboBox *Cmb61S = nullptr; // A to Z (typing allowed)
    QPushButton *CmdSORT = nullptr;
    QLabel *Lbl20 = nullptr;
    QLineEdit *Txt61 = nullptr; // daily loading, kg
    QLabel *Lbl21 = nullptr;
    QLineEdit *Txt62 = nullptr; // entering temperature
    QLabel *Lbl22 = nullptr;
    QLineEdit *Txt81 = nullptr;      // cool-down time, h
    QPushButton *Cmd_Sysk = nullptr; // packaging
    QFrame *Shape_Sysk = nullptr;    // shown when the chamber has packaging data

    // Chamber conditions.
    QLabel *Lbl18 = nullptr;
    QLineEdit *Txt71 = nullptr; // chamber temperature
    QLabel *Lbl23 = nullptr;
    QLabel *LblRH = nullptr; // chamber relative humidity

    // Kind of use.
    QRadioButton *Opt91 = nullptr; // heavy, 2.0
    QLabel *Lbl91 = nullptr;
    QRadioButton *Opt92 = nullptr; // medium, 1.3
    QLabel *Lbl92 = nullptr;
    QRadioButton *Opt93 = nullptr; // light, 0.6
    QLabel *Lbl93 = nullptr;

    // Catalogues, defaults, files, manual, toolbar position.
    QPushButton *CmdDefault = nullptr;
    QPushButton *CmdManual = nullptr;
    QPushButton *CmdFF = nullptr;        // hidden until Shift+Esc
    QPushButton *CmdCopyFiles = nullptr; // hidden until Shift+Esc
    QRadioButton *Opt_ErgUp = nullptr;
    QRadioButton *Opt_ErgDn = nullptr;

    // Banner and the calculation's wait label shown in its place.
    QLabel *Image1 = nullptr;
    QLabel *LblWait = nullptr;

    // Form-level values.
    float LengthOnFocus = 0;
    float WidthOnFocus = 0;
    float HeightOnFocus = 0;
    float AmbientBeforeMean = 0;
    int16_t SkipNextAirClick = 0; // the next CboTin click only clears it
    QString ProductKindMarker;    // "PROKLIMA" while a special kind's warning is due
    // The air-temperature record last read or stored for the chamber on the
    // form; an entering air not above 0 counts as not set.
    AirTempsRecord AirTempsRec;
    // The stored chamber on the form has a wall, an insulation or a product
    // that no catalogue entry has: its list chooses none and shows the name
    // greyed, and storing keeps the chamber's own until one is chosen.
    bool UnlistedWall = false;
    // Set while a stored chamber's wall is put on the form: its insulation
    // is the chamber's own, so the panel rule has nothing to tell.
    bool ShowingStoredWall = false;
    bool UnlistedInsulation = false;
    // The cool-down time on the form was typed by the user for this chamber
    // (a chamber put on the form clears it): choosing a product keeps it.
    bool CoolingTimeTyped = false;
    bool UnlistedProduct = false;
    // What the user has been told of such entries (study, chamber, entry).
    QSet<QString> UnlistedTold;
    // The catalogue files ("WALLS.CMB", ...) that the last filling of the
    // lists could not read (told then): their lists are empty, and a default
    // they cannot hold is no line gone from them.
    QStringList UnreadCatalogues;

    // Handlers of the list rules (raised by user choices and by code alike).
    void CboTin_Click();
    void Cmb21_LostFocus();
    void Cmb41_Click();
    void Cmb43_Click();
    void Cmb61_Click();
    void Cmb61S_Click();
    void Cmb61_Change();
    void Cmb61S_Change();
    void Cmb61_LostFocus();
    void Cmb61S_LostFocus();
    void Form_Activate();

    // The visible product list (Cmb61 or Cmb61S); nullptr when neither is.
    QComboBox *visibleProductList() const;

    // Hidden state as the original tests it: a control counts as visible when
    // the form would show it (the form itself may be hidden).
    static bool IsShown(const QWidget *w);

    // The objects that watch the form's controls and the application's
    // events (entry boxes, menus and keys) are deleted before the controls,
    // so none of them sees a form half destroyed.
    void AdoptHelper(QObject *helper);

    // Three columns of frames when `width` takes them, else two (a small
    // screen). The form follows the width of the area that shows it.
    void ArrangeFor(int width);
    bool IsNarrow() const { return m_narrow; }

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void wireHandlers();
    void placeFrames(bool narrow);

    QGridLayout *m_frames = nullptr;
    QVBoxLayout *m_columns[3] = {}; // the frames read column by column
    bool m_narrow = false;
    int m_wideWidth = 0;

    QList<QPointer<QObject>> m_helpers;
};

// The controls Tab takes, in the order it takes them: the frames as the
// screen reads them (column by column, top to bottom), the controls of each
// frame top to bottom and left to right. The boxes to fill are in the
// order Enter takes them (the table of EntryBoxRules) among the buttons.
QList<QWidget *> DataFormTabOrder(const FrmData &form);

// Frames a caption label, or takes the frame away, without moving it or its
// neighbours: the frame takes the place of the label's margin.
void FrameCaption(QLabel *label, bool framed);
bool IsCaptionFramed(const QLabel *label);

// The one data form of the program (nullptr while none exists).
FrmData *DataForm();

} // namespace kv
