#pragma once

#include "platform/workbook/workbook.h"

#include <QLocale>
#include <QString>

#include <memory>

namespace kv::xl {

// The signs a number is shown with.
struct NumberSigns
{
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
};

// The locale's decimal and group signs; a group sign that is not a
// single-byte character (a narrow no-break space) is taken as a blank.
NumberSigns SignsFromLocale(const QLocale &locale = QLocale());

// A number as a cell with the format code `format` shows it ("" or
// "General", "0.00", "#,##0.0", "0%", "0.00E+00", "0.0 \"°C\"", sections
// for positive;negative;zero;text, colours such as [Red]). Date and time
// codes are not handled: such a number is shown in the general form.
// `colour` receives the colour of the section used, when it names one.
QString FormatNumber(double value, const QString &format, const NumberSigns &signs,
                     Colour *colour = nullptr);

// The text a cell shows for its value: numbers through FormatNumber, texts
// through the text section of the format (when it has one).
QString FormatValue(const CellValue &value, const QString &format, const NumberSigns &signs,
                    Colour *colour = nullptr);

// A format code read once, for the many values of one style: `number` and
// `text` give what FormatNumber and FormatValue give with the code.
class NumberFormat
{
public:
    explicit NumberFormat(const QString &format);
    QString number(double value, const NumberSigns &signs, Colour *colour = nullptr) const;
    QString text(const CellValue &value, const NumberSigns &signs, Colour *colour = nullptr) const;

private:
    struct Parsed;
    std::shared_ptr<const Parsed> m_parsed;
};

// The format code of a built-in format number of the file format ("" for
// General and for numbers it does not know).
QString BuiltInNumberFormat(int id);

} // namespace kv::xl
