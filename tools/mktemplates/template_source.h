#pragma once

#include "platform/workbook/workbook.h"

#include <QString>

#include <optional>

namespace kv::templates {

// A report template described in a text file, one statement a line ("#"
// starts a comment):
//
//   style NAME [from=PARENT] font="Arial" size=10 bold italic underline
//         colour=#RRGGBB fill=#RRGGBB border=thin border-top=medium
//         border-colour=#RRGGBB align=left|center|right|center-across|justify
//         valign=top|center|bottom wrap indent=N format="#,##0.00" unlocked
//   sheet NAME [active] [copy=OTHER]     (the lines below belong to it)
//   default-row POINTS      default-column CHARS
//   columns A=40 B:C=14     rows 1=15.75 12:40=12.75
//   page portrait|landscape paper=A4 margins=L,R,T,B (inches) header-margin=0.3
//        footer-margin=0.3 fit=W,H scale=N center=h|v|both area=A1:C52
//        repeat=5:6 header="..." footer="..." gridlines
//   merge A3:C3 ...         break ROW ...        protect
//   B16 STYLE [VALUE]       a cell: its style ("-" keeps the one it has) and
//   B16:B19 STYLE           a text in double quotes or a number; a range
//                           takes a style alone
//
// A description is read within the bound of its kind
// (ReadKind::TemplateDescription).

// Protected sheets get the password given to Parse.
struct Parsed
{
    std::optional<xl::Workbook> workbook;
    QString error; // "line N: why"
};
Parsed ParseTemplate(const QString &text, const QString &password);

} // namespace kv::templates
