#pragma once

// What the parts of FrmVNTR share: the flag values of the editor's state and
// the value boxes with the fields they hold.

#include "common/entry_limits.h"
#include "editors/products/catalogue/product_record.h"
#include "editors/products/frm_vntr.h"

#include <QComboBox>
#include <QString>

#include <cmath>
#include <cstdint>

namespace kv::vntr_form {

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// A value box, the field it holds and the values no product can have
// outside its limits (common/entry_limits.h).
struct ValueField
{
    QLineEdit *FrmVNTR::*box;
    float ProductRecord::*field;
    bool optional; // may be not given: -10000, shown as an empty box
    ValueLimits limits;
};

namespace l = limits;
inline constexpr ValueField kValueFields[] = {
    {&FrmVNTR::Txt21, &ProductRecord::FreezingPoint, true, l::ProductTemp},
    {&FrmVNTR::Txt22, &ProductRecord::SHrespiration, false, l::RespirationHeat},
    {&FrmVNTR::Txt23, &ProductRecord::SHaboveFP, false, l::ProductSpecificHeat},
    {&FrmVNTR::Txt24, &ProductRecord::SHbelowFP, false, l::ProductSpecificHeat},
    {&FrmVNTR::Txt25, &ProductRecord::LatentHeat, false, l::ProductLatentHeat},
    {&FrmVNTR::Txt31, &ProductRecord::FREStorageTemp, true, l::ProductTemp},
    {&FrmVNTR::Txt32, &ProductRecord::FREStorageRH, true, l::RelativeHumidity},
    {&FrmVNTR::Txt33, &ProductRecord::FREStorageLife, true, l::StorageLife},
    {&FrmVNTR::Txt41, &ProductRecord::FROStorageTemp, true, l::ProductTemp},
    {&FrmVNTR::Txt42, &ProductRecord::FROStorageRH, true, l::RelativeHumidity},
    {&FrmVNTR::Txt43, &ProductRecord::FROStorageLife, true, l::StorageLife},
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
