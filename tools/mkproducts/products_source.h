#pragma once

#include "editors/products/catalogue/product_record.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv {

// One product line of the readable source: the record with its English
// category and name, and the Greek name and older category of the Greek
// catalogue.
struct SourceProduct
{
    ProductRecord record;
    QString greekName;
};

// Parses the source (UTF-8, "#" lines and blank lines skipped). On a bad
// line returns false with `error` naming the line.
bool ParseProductsSource(const QByteArray &utf8, QList<SourceProduct> &products, QString &error);

// The older Greek category of an English one; the English text when none.
QString GreekCategory(const QString &english);

} // namespace kv
