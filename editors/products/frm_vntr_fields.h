#pragma once

// What the parts of FrmVNTR share: the flag values of the editor's state and
// the value boxes with the fields they hold.

#include "editors/products/catalogue/product_record.h"
#include "editors/products/frm_vntr.h"

#include <QComboBox>
#include <QString>

#include <cmath>
#include <cstdint>

namespace kv::vntr_form {

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// A value box and the field it holds.
struct ValueField
{
    QLineEdit *FrmVNTR::*box;
    float ProductRecord::*field;
    bool optional; // may be not given: -10000, shown as an empty box
};

inline constexpr ValueField kValueFields[] = {
    {&FrmVNTR::Txt21, &ProductRecord::FreezingPoint, true},
    {&FrmVNTR::Txt22, &ProductRecord::SHrespiration, false},
    {&FrmVNTR::Txt23, &ProductRecord::SHaboveFP, false},
    {&FrmVNTR::Txt24, &ProductRecord::SHbelowFP, false},
    {&FrmVNTR::Txt25, &ProductRecord::LatentHeat, false},
    {&FrmVNTR::Txt31, &ProductRecord::FREStorageTemp, true},
    {&FrmVNTR::Txt32, &ProductRecord::FREStorageRH, true},
    {&FrmVNTR::Txt33, &ProductRecord::FREStorageLife, true},
    {&FrmVNTR::Txt41, &ProductRecord::FROStorageTemp, true},
    {&FrmVNTR::Txt42, &ProductRecord::FROStorageRH, true},
    {&FrmVNTR::Txt43, &ProductRecord::FROStorageLife, true},
};

// A typed value as a Single; what does not fit one is not a value.
inline float ToSingle(double v)
{
    const auto f = static_cast<float>(v);
    return std::isfinite(f) ? f : 0.0f;
}

// The first item of the list with exactly this text; -1 when none.
inline int FindText(const QComboBox *c, const QString &text)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i) == text)
            return i;
    return -1;
}

} // namespace kv::vntr_form
