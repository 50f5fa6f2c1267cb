#pragma once

#include "editors/products/catalogue/product_record.h"

#include <QString>

#include <optional>

class QComboBox;

namespace kv {

class FrmData;

// The first catalogue record whose trimmed name equals the trimmed text.
std::optional<ProductRecord> FindCatalogueProduct(const QString &listText);

// Humidity of a product at chamber temperature t: fresh storage from the
// freezing point up, frozen storage below it; a humidity not given is 90.
float ProductHumidity(const ProductRecord &p, float t);

// A choice in a product list (by the user, or by code while
// SuppressProductClick is false): humidity, the product inputs, the special
// kinds, the other list moved to the same product.
void ProductChosen(FrmData &form, QComboBox &list);
// Typing into a product list marks a stored chamber changed.
void ProductListTextChanged(FrmData &form, QComboBox &list);
// Leaving a product list shows the product's fresh-storage humidity (its
// caption Lbl19 is framed with the entry boxes' captions).
void ProductListLostFocus(FrmData &form, QComboBox &list);

// Position of the first entry whose trimmed text equals the trimmed name;
// 0 when none does.
int ProductListPosition(const QComboBox &list, const QString &name);
// The position of the stored chamber's product in Cmb61S / Cmb61. The stored
// record CurrentChamber is read into ChamberRec first when it exists. -1 for
// a stored chamber whose product no entry has; 0 for a chamber not stored.
int SelectChamberProduct(FrmData &form);
int SelectChamberCategory(FrmData &form);

} // namespace kv
