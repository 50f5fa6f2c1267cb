#include "main/dataform/keep_typed.h"

#include "main/dataform/frm_data.h"
#include "main/dataform/new_chamber.h"
#include "main/dataform/show_chamber.h"
#include "main/state/program_state.h"

#include "common/number_text.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

namespace {

// The places of NewChamberTexts: the boxes, then the lists, the product,
// the humidity and the kinds of use.
constexpr int kBoxCount = 16;
constexpr int kFluct = 16, kWall = 17, kInsulation = 18, kWallCm = 19, kInsulMm = 20;
constexpr int kProduct = 21, kHumidity = 22, kFirstUse = 23;

QList<QLineEdit *> BoxesOf(FrmData &f)
{
    return {f.Txt11, f.Txt21, f.Txt22, f.Txt31, f.Txt32, f.Txt33, f.Txt51, f.Txt52,
            f.Txt53, f.Txt54, f.Txt55, f.Txt56, f.Txt61, f.Txt62, f.Txt71, f.Txt81};
}

struct BoxLook
{
    QString text;
    bool enabled = true;
    QColor background;
};

// The chamber on the form as the user left it.
struct TypedChamber
{
    QStringList start; // the chamber as it started
    QStringList now;   // and as it is
    QList<BoxLook> boxes;
    QString wallCm, insulMm;
    QString humidity;
    int air = -1;
    QString mean, ambient, forcedK;
    bool coolingTimeTyped = false;

    bool touched(int i) const
    {
        // Without a start to compare with, everything shown is the user's.
        return start.size() != now.size() || now.at(i) != start.at(i);
    }
};

TypedChamber NoteTyped(FrmData &f)
{
    TypedChamber t;
    t.start = State().NewChamberStart;
    t.now = NewChamberTexts(f);
    for (QLineEdit *b : BoxesOf(f))
        t.boxes.append({b->text(), b->isEnabled(), BoxBackground(b)});
    t.wallCm = f.Cmb43->currentText();
    t.insulMm = f.Cmb44->currentText();
    t.humidity = f.LblRH->text();
    t.air = f.CboTin->currentIndex();
    t.mean = f.TxtMean->text();
    t.ambient = f.Txt21->text();
    t.forcedK = f.CmdForced_k->text();
    t.coolingTimeTyped = f.CoolingTimeTyped;
    return t;
}

int EntryOf(const QComboBox *c, const QString &trimmed)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).trimmed() == trimmed)
            return i;
    return -1;
}

// A list whose entry is gone from its catalogue chooses none: it shows the
// name greyed and says in its tooltip why, until an entry is chosen.
void MarkGone(QComboBox *c, const QString &name, const QString &why)
{
    c->setCurrentIndex(-1);
    if (c->lineEdit()) {
        c->setEditText(QString());
        c->lineEdit()->setPlaceholderText(name);
    } else {
        c->setPlaceholderText(name);
    }
    const QString tip = c->toolTip();
    c->setToolTip(why);
    auto *once = new QObject(c);
    QObject::connect(c, &QComboBox::currentIndexChanged, once, [c, tip, once](int i) {
        if (i < 0)
            return;
        c->setToolTip(tip);
        once->deleteLater();
    });
}

QString GoneLine(const QString &what, const QString &name, const QString &file)
{
    return QStringLiteral("... the ") + what + QStringLiteral(" < ") + name +
           QStringLiteral(" > is NO LONGER in ") + file + QStringLiteral(" ...");
}

void RestoreBoxes(FrmData &f, const TypedChamber &t, bool looks)
{
    const QList<QLineEdit *> boxes = BoxesOf(f);
    for (int i = 0; i < kBoxCount; ++i) {
        if (!t.touched(i) && !(looks && (i == 12 || i == 13 || i == 15)))
            continue;
        QLineEdit *b = boxes.at(i);
        const BoxLook &was = t.boxes.at(i);
        if (t.touched(i) && b->text() != was.text)
            b->setText(was.text);
        if (looks) {
            // The product boxes as the chosen product left them.
            b->setEnabled(was.enabled);
            SetBoxBackground(b, was.background);
        }
    }
}

} // namespace

void ReloadKeepingTyped(FrmData &f, const std::function<void()> &reload)
{
    const TypedChamber t = NoteTyped(f);
    reload();

    ProgramState &s = State();
    s.EventLock = kTrue;
    QStringList gone;
    const auto chooseAgain = [&](QComboBox *c, int place, const QString &what,
                                 const QString &file) {
        if (!t.touched(place) || !c->isEnabled())
            return;
        const QString name = t.now.at(place);
        if (name.isEmpty()) {
            c->setCurrentIndex(-1);
            return;
        }
        if (const int i = EntryOf(c, name); i >= 0) {
            c->setCurrentIndex(i);
            return;
        }
        const QString line = GoneLine(what, name, file);
        MarkGone(c, name, line);
        gone.append(line);
    };

    RestoreBoxes(f, t, false);
    chooseAgain(f.Cmb21, kFluct, QStringLiteral("Daily Fluctuation"), QStringLiteral("FLUCT.CMB"));
    // The wall's own rule runs as for the user's choice; what it tells was
    // told when the wall was chosen.
    f.ShowingStoredWall = true;
    chooseAgain(f.Cmb41, kWall, QStringLiteral("Wall"), QStringLiteral("WALLS.CMB"));
    f.ShowingStoredWall = false;
    chooseAgain(f.Cmb42, kInsulation, QStringLiteral("Insulation"), QStringLiteral("INSUL.CMB"));
    // The thicknesses may be typed: the text shown stays.
    if (t.touched(kWallCm) && f.Cmb43->currentText() != t.wallCm)
        f.Cmb43->setEditText(t.wallCm);
    if (t.touched(kInsulMm) && f.Cmb44->currentText() != t.insulMm) {
        if (const int i = EntryOf(f.Cmb44, t.insulMm.trimmed()); i >= 0)
            f.Cmb44->setCurrentIndex(i);
        else
            f.Cmb44->setEditText(t.insulMm);
    }

    if (t.touched(kProduct)) {
        // The product goes back as it was chosen: its boxes, their looks and
        // the humidity are the user's as they stand, without a second warning.
        const QString name = t.now.at(kProduct);
        const int i = EntryOf(f.Cmb61, name);
        s.SuppressProductClick = kTrue;
        if (i >= 0) {
            f.Cmb61->setCurrentIndex(i);
            f.Cmb61S->setCurrentIndex(EntryOf(f.Cmb61S, name));
        } else if (!name.isEmpty()) {
            const QString line =
                GoneLine(QStringLiteral("Product"), name, QStringLiteral("PRODUCTS.PRD"));
            MarkGone(f.Cmb61, name, line);
            MarkGone(f.Cmb61S, name, line);
            gone.append(line);
        }
        s.SuppressProductClick = kFalse;
        RestoreBoxes(f, t, true);
        if (t.touched(kHumidity))
            f.LblRH->setText(t.humidity);
    }
    RestoreBoxes(f, t, false);

    QRadioButton *const uses[] = {f.Opt91, f.Opt92, f.Opt93};
    if (t.touched(kFirstUse) || t.touched(kFirstUse + 1) || t.touched(kFirstUse + 2))
        for (int k = 0; k < 3; ++k)
            if (t.now.at(kFirstUse + k) == QLatin1String("1"))
                uses[k]->setChecked(true);

    // The entering air and the surroundings were the user's too.
    if (t.air >= 0 && f.CboTin->currentIndex() != t.air) {
        f.SkipNextAirClick = kTrue;
        f.CboTin->setCurrentIndex(t.air);
    }
    f.TxtMean->setText(t.mean == t.ambient ? f.Txt21->text() : t.mean);
    f.CmdForced_k->setText(t.forcedK);
    f.CoolingTimeTyped = t.coolingTimeTyped;
    s.EventLock = kFalse;

    if (!gone.isEmpty()) {
        const QString cr(QLatin1Char('\r'));
        MsgBox(QStringLiteral("!! Data of Chamber No < ") + TrimStr(s.CurrentChamber) +
                   QStringLiteral(" > are NO LONGER in the Lists !!") + cr + gone.join(cr) + cr +
                   QStringLiteral("... Everything else typed stays: Select from the Lists "
                                  "marked ..."),
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    }
}

} // namespace kv
