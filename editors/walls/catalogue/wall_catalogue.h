#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// One line of "WALLS.CMB": name, thickness (cm) and λ (kcal/h·m·°C), each
// kept as the text the file holds.
struct WallEntry
{
    QString Name;
    QString Thickness;
    QString Lambda;

    bool operator==(const WallEntry &) const = default;
};

// One line of "INSUL.CMB": name and λ as text.
struct InsulationEntry
{
    QString Name;
    QString Lambda;

    bool operator==(const InsulationEntry &) const = default;
};

// File names in the program folder.
QString WallsFilePath();      // "WALLS.CMB"
QString InsulationFilePath(); // "INSUL.CMB"

// Read every entry in file order; a missing or empty file gives none. Missing
// trailing fields read as empty texts.
QList<WallEntry> ReadWallCatalogue(const QString &path);
QList<InsulationEntry> ReadInsulationCatalogue(const QString &path);
QList<WallEntry> ReadWallCatalogue();
QList<InsulationEntry> ReadInsulationCatalogue();
// The same from the bytes of a file.
QList<WallEntry> DecodeWallCatalogue(const QByteArray &bytes);
QList<InsulationEntry> DecodeInsulationCatalogue(const QByteArray &bytes);

// Write every entry, each field quoted, CR LF after every line; an empty list
// gives a file of length 0. A double quote inside a field is doubled, so it
// reads back as one field. False on an I/O failure.
IoStatus WriteWallCatalogue(const QString &path, const QList<WallEntry> &entries);
IoStatus WriteInsulationCatalogue(const QString &path, const QList<InsulationEntry> &entries);
// The bytes those writers put in the file.
QByteArray EncodeWallCatalogue(const QList<WallEntry> &entries);
QByteArray EncodeInsulationCatalogue(const QList<InsulationEntry> &entries);

// A λ text as the main program's lookups read it: first with "." as the
// decimal point (up to the first character that cannot continue the number),
// then with "," as the decimal point, then with the locale's signs.
double LambdaValue(const QString &lambdaText);
// The insulation lookup tries a plain locale conversion as a last step.
double InsulationLambdaValue(const QString &lambdaText);

// First entry whose trimmed name equals the trimmed `name`.
std::optional<WallEntry> FindWall(const QList<WallEntry> &entries, const QString &name);
std::optional<InsulationEntry> FindInsulation(const QList<InsulationEntry> &entries,
                                              const QString &name);

// The line of `to` that is line `line` of `from` (lines counted from 0): a
// wall line is known by its name, and where several lines share the name (the
// panels) by its name and thickness; an insulation line by its name. Of
// equal lines the one in the same place among them is taken. -1 when `to`
// has no such line or `line` is none of `from`.
int WallLineIn(const QList<WallEntry> &to, const QList<WallEntry> &from, int line);
int InsulationLineIn(const QList<InsulationEntry> &to, const QList<InsulationEntry> &from,
                     int line);

// Turns every "." into "," when the local decimal sign is ",", every "," into
// "." when it is "."; any other sign leaves the text unchanged.
QString ChangeDecimalSign(const QString &text, QChar localDecimalSign);

// Index (0-based) of the first entry whose name contains "POLYURETHANE PANEL";
// -1 when none.
int FirstPanelIndex(const QList<WallEntry> &entries);

// The insulation of the polyurethane panels, the entry the shipped
// "INSUL.CMB" has first: "POLYURETHANE".
QString PanelInsulationName();
// Index (0-based) of the first of `names` that is PanelInsulationName()
// (trimmed); -1 when none.
int PanelInsulationIndex(const QStringList &names);
// What a program says when a panel wall is chosen and the insulation
// catalogue lacks the panels' insulation: it is left to the user.
QString PanelInsulationMissingText();

} // namespace kv
