#pragma once

#include "main/dialogs/dialog_support.h"
#include "main/records/companion_records.h"

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// Temperatures around a chamber: walls 1 to 4, roof, floor (°C).
using SurroundingTemps = std::array<int, 6>;
inline constexpr int kGroundTemp = 8; // a floor on the ground

// The mean of the surrounding temperatures weighted by the surfaces of a
// chamber W wide, D deep and H high (walls 1 and 3 H x W, walls 2 and 4
// D x H, roof and floor D x W), rounded to 0.1 °C. Without the floor it is
// the mean of the five other surfaces.
float WeightedMeanTemp(float w, float d, float h, const SurroundingTemps &t, bool withFloor = true);

// The record whose surroundings CurrentChamber starts from: its own when
// they are set, else that of the last chamber whose surroundings are set;
// nullopt when no chamber has any (the ambient is taken then). A record of
// an earlier release whose surfaces cannot give its mean (SurfacesGiveTheMean)
// comes with that mean, to the whole degree, on all six.
std::optional<AirTempsRecord> StartSurroundingsRecord();

// The surroundings stored for CurrentChamber (the last chamber's when it has
// none yet; a floor on the ground as 8 °C), else the ambient temperature on
// every surface.
SurroundingTemps StoredSurroundings(const QString &ambientText);

// The mean the data form shows once its dimensions change (the form's
// SetMeanTemp): the stored surroundings with the new areas, written with
// TrimStr. Every floor counts, a 0 °C floor as 0 °C.
QString MeanTempText(const QString &widthText, const QString &depthText, const QString &heightText,
                     const QString &ambientText);

// What the dialog reads from the data form.
struct MeanTempInputs
{
    QString ambient;     // Txt21
    QString width;       // Txt31
    QString depth;       // Txt32
    QString height;      // Txt33
    QString enteringAir; // CboTin, for a chamber without a record yet
};

// Enters the six surrounding temperatures of the current chamber and stores
// them with their mean in its "AIRTEMPS.TMP" record.
class FrmMeanT : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmMeanT(const MeanTempInputs &in, QWidget *parent = nullptr);

    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text6 = nullptr;
    QCheckBox *ChkD = nullptr;
    QLineEdit *TxtMean = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCANCEL = nullptr;

    void Text_Change();
    void ChkD_Click();
    void Text6_LostFocus();
    void CmdOK_Click();

    // The mean as text, for the data form's TxtMean once OK stored it.
    QString meanText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *box(int i) const;
    MeanTempInputs m_in;
    SurroundingTemps m_t{};
    float m_w = 0, m_d = 0, m_h = 0;
};

} // namespace kv
