#pragma once

#include "main/dialogs/dialog_support.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// k of a wall and insulation as the wall calculation computes it, from the
// catalogues in the program folder; thicknesses from the texts of the data
// form's lists (cm, mm). nullopt when a layer that counts has a λ of 0 or a
// name the catalogue lacks.
std::optional<double> WallKappa(const QString &wallName, const QString &wallCmText,
                                const QString &insulationName, const QString &insulationMmText);
// k as "0.00########" writes it: two to ten decimals, the decimal sign.
QString FormatKappa(double k);

// What the dialog reads from the data form.
struct ForcedKappaInputs
{
    QString wall;         // Cmb41
    QString insulation;   // Cmb42
    QString wallCm;       // Cmb43
    QString insulationMm; // Cmb44
    QString enteringAir;  // CboTin, for a chamber without a record yet
};

// Shows the computed k of the current chamber and lets the user force
// another (ForcedKappa of its "AIRTEMPS.TMP" record; 0 = computed).
class FrmForced_k : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmForced_k(const ForcedKappaInputs &in, QWidget *parent = nullptr);

    QLabel *LblSpaceNo = nullptr;
    QLineEdit *TxtSpaceName = nullptr;
    QLineEdit *TxtNormal = nullptr;
    QLineEdit *TxtNow = nullptr;
    QLineEdit *TxtNew = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCANCEL = nullptr;

    void CmdOK_Click();
    // 1: asks whether k goes back to the computed value ("YES"/"NO" in
    // DialogAnswer).
    static void Messages_K(int number);

    // The caption of the data form's forced-k button after OK.
    const QString &caption() const { return m_caption; }

private:
    ForcedKappaInputs m_in;
    QString m_caption;
};

} // namespace kv
