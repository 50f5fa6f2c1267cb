/*
 * Checks by value the plain functions behind the defaults editor, without opening a form: which
 * keys a box takes, how numbers change between file and box, the list of thicknesses, the texts of
 * the two builds and the bytes written to disk. The decimal sign is passed in as an argument, so
 * comma and point are both covered whatever the machine's locale. For the thickness list,
 * InsertThickness() also returns where each old entry went, and RemapPosition() uses that to keep
 * a stored position on the same thickness. The tests share no state and can run in any order.
 */
#include "editors/defaults/editor/defaults_editor_rules.h"
#include "editors/defaults/files/defaults_files.h"

#include "common/common_state.h"

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup, so it must stand in QString's own global
// namespace and not in kv. Failures then show readable text.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kv {
namespace {

TEST(DefaultsKeyRules, CharactersByRule)
{
    const struct
    {
        KeyRule rule;
        QString accepted;
        QString refused;
    } cases[] = {
        // ":" and ";" follow "9" in the code table but read as no digit.
        {KeyRule::Digits, "0123456789\r\b", ":;.,-a \"+"},
        {KeyRule::DigitsDecimal, "0123456789\r\b,", ":;.-a\""},
        {KeyRule::DigitsDecimalMinus, "0123456789\r\b,-", ":;.a\""},
        {KeyRule::AnyButQuote, "aZ 09:;.,-/\u039b\b", "\""},
        {KeyRule::Nothing, "", "09a\b\r\","},
    };
    // Each character is tried alone, with a comma as the decimal sign. Enter and Backspace count
    // as characters too: the digit rules must let them through, while Nothing refuses even those.
    for (const auto &c : cases) {
        for (QChar ch : c.accepted)
            EXPECT_TRUE(KeyPasses(c.rule, ch, u',')) << int(c.rule) << " " << int(ch.unicode());
        for (QChar ch : c.refused)
            EXPECT_FALSE(KeyPasses(c.rule, ch, u',')) << int(c.rule) << " " << int(ch.unicode());
    }
    // The sign passed in decides: with a point, the comma is refused.
    EXPECT_TRUE(KeyPasses(KeyRule::DigitsDecimal, u'.', u'.'));
    EXPECT_FALSE(KeyPasses(KeyRule::DigitsDecimal, u',', u'.'));
}

TEST(DefaultsNumbers, FilesCarryAPointBoxesTheLocaleSign)
{
    EXPECT_EQ(FileNumberText("12,5", u','), "12.5");
    EXPECT_EQ(FileNumberText("-3,5", u','), "-3.5");
    EXPECT_EQ(FileNumberText("12.5", u'.'), "12.5");
    EXPECT_EQ(BoxNumberText("12.5", u','), "12,5");
    EXPECT_EQ(BoxNumberText("12,5", u'.'), "12.5"); // a file of a comma machine
    EXPECT_EQ(BoxNumberText("24", u','), "24");
    // Only the first point of a wall λ turns into the sign.
    EXPECT_EQ(ShownWallLambda("0.6191", u','), "0,6191");
    // Unlike BoxNumberText(), this does not turn a comma into a point.
    EXPECT_EQ(ShownWallLambda("0,6191", u'.'), "0,6191");
    EXPECT_EQ(ShownWallLambda("1", u','), "1");
}

TEST(DefaultsThicknesses, PanelTableGivesTenMmACm)
{
    for (int cm : {20, 18, 15, 12, 10, 9, 8, 7, 6, 5, 4})
        EXPECT_EQ(PanelInsulationMm(cm), cm * 10.0) << cm;
    // Thicknesses missing from the table give no value at all; 11 or 6.5 is neither rounded nor
    // worked out from its neighbours.
    for (double cm : {0.0, 2.0, 3.0, 11.0, 25.0, 6.5, -6.0})
        EXPECT_FALSE(PanelInsulationMm(cm)) << cm;

    const QStringList list = {"0", "10", "20", "55", "60"};
    // The result is a position, not a thickness: 60 is found at index 4. A missing 50 gives -1 and
    // not the nearest entry.
    EXPECT_EQ(EntryWithValue(list, 60, u'.'), 4);
    EXPECT_EQ(EntryWithValue(list, 0, u'.'), 0);
    EXPECT_EQ(EntryWithValue(list, 50, u'.'), -1);
    EXPECT_EQ(EntryWithValue({"", "0"}, 0, u'.'), 1) << "an empty entry is no 0";
}

TEST(DefaultsThicknesses, SIsortIsNumericAndStable)
{
    QStringList v = {"100", "20", "5", "20.0", "0", "7"};
    SIsort(v, u'.');
    // "20" and "20.0" are equal as numbers and keep the order they came in.
    EXPECT_EQ(v, QStringList({"0", "5", "7", "20", "20.0", "100"}));
    // Lists old positions in sorted order: 10 was at 1, 20 at 2 and 30 at 0. The movedTo list of
    // InsertThickness() runs the other way, from old position to new.
    EXPECT_EQ(SortedOrder({"30", "10", "20"}, u'.'), QList<int>({1, 2, 0}));
    QStringList comma = {"12,5", "12", "3"};
    SIsort(comma, u',');
    EXPECT_EQ(comma, QStringList({"3", "12", "12,5"}));
}

TEST(DefaultsThicknesses, InsertedThicknessAndMovedPositions)
{
    // The blanks around the typed value are dropped, and the list grows from 21 entries to 22.
    const ThicknessInsert r = InsertThickness(DefaultInsMMList(), " 55 ", u'.');
    ASSERT_EQ(r.entries.size(), 22);
    EXPECT_EQ(r.entries.at(5), "50");
    EXPECT_EQ(r.entries.at(6), "55");
    EXPECT_EQ(r.entries.at(7), "60");
    EXPECT_EQ(r.newPosition, 6);
    ASSERT_EQ(r.movedTo.size(), 21);
    EXPECT_EQ(RemapPosition(5, r.movedTo), 5);
    EXPECT_EQ(RemapPosition(6, r.movedTo), 7) << "60 mm stays 60 mm";
    EXPECT_EQ(RemapPosition(20, r.movedTo), 21);
    // Positions that name no entry, -1 or one past the end, come back unchanged.
    EXPECT_EQ(RemapPosition(-1, r.movedTo), -1);
    EXPECT_EQ(RemapPosition(40, r.movedTo), 40);

    // Smaller than every entry; an unsorted list comes out sorted, every
    // entry once.
    const ThicknessInsert first = InsertThickness({"30", "10", "20"}, "5", u'.');
    EXPECT_EQ(first.entries, QStringList({"5", "10", "20", "30"}));
    EXPECT_EQ(first.newPosition, 0);
    // By old position: 30 went from 0 to 3, 10 stayed at 1 and 20 stayed at 2.
    EXPECT_EQ(first.movedTo, QList<int>({3, 1, 2}));
    // Written with a point.
    EXPECT_EQ(InsertThickness({"2,5", "10"}, "5", u',').entries, QStringList({"2.5", "5", "10"}));
}

TEST(DefaultsThicknesses, SelectionAfterRemove)
{
    // The second argument is the count before the removal: after removing the last of 21 entries,
    // index 19 is the highest left.
    EXPECT_EQ(PositionAfterRemove(3, 21), 3);
    EXPECT_EQ(PositionAfterRemove(20, 21), 19) << "the new last entry";
    EXPECT_EQ(PositionAfterRemove(0, 1), -1) << "nothing left";
    EXPECT_EQ(PositionAfterRemove(0, 2), 0);
}

// Texts are compared in full, spelling and spaces included, so a change of wording has to be made
// here as well.
TEST(DefaultsTexts, BuildsDifferWhereTheFormSaysSo)
{
    EXPECT_EQ(QuitCaption(DefaultsBuild::MainProgram), "Close Form");
    EXPECT_EQ(QuitCaption(DefaultsBuild::Standalone), "Έξοδος");
    EXPECT_EQ(UpdateCaption(DefaultsBuild::Standalone), "Ενημέρωση Αρχείων");
    EXPECT_EQ(UpdatedFlashText(DefaultsBuild::MainProgram),
              "!! DEFAULT VALUS FILES HAVE BEEN UPDATED !!");
    EXPECT_EQ(UpdatedFlashText(DefaultsBuild::Standalone),
              "!! ΕΝΗΜΕΡΩΘΗΚΑΝ ΤΑ ΑΡΧΕΙΑ ΤΩΝ ΤΙΜΩΝ !!");
    EXPECT_EQ(Label16Text(DefaultsBuild::Standalone),
              "Επιθυμητός Χρόνος Ψύξης Προθαλάμου, [Ώρες] : ");
    EXPECT_EQ(PanelMarker(DefaultsBuild::MainProgram), "POLYURETHANE PANEL");
    EXPECT_EQ(PanelMarker(DefaultsBuild::Standalone), "ΠΑΝΕΛ ΠΟΛΥΟΥΡΕΘΑΝΗΣ");
    EXPECT_EQ(WrongEntryText(kMsgPreChamberCooling),
              "...  Pre-Chamer's Cooling Down Time CANNOT be ZERO ...");
}

TEST(DefaultsFileBytes, TwentyQuotedLinesAndTheUnit)
{
    QStringList items;
    for (int i = 1; i <= 20; ++i)
        items.append(QString::number(i));
    QByteArray expected;
    for (int i = 1; i <= 20; ++i)
        expected += '"' + QByteArray::number(i) + "\"\r\n";
    EXPECT_EQ(DefaultsBytes(items), expected);
    // The defaults file has a fixed 20 lines, so an item keeps its line even when others are
    // missing. The short list below has just one line per entry.
    EXPECT_EQ(DefaultsBytes({"1"}).count("\r\n"), 20) << "missing items written empty";
    EXPECT_EQ(UnitWordBytes(" Kw "), QByteArray("\"Kw\"\r\n"));
    EXPECT_EQ(ShortListBytes({"0", "55"}), QByteArray("\"0\"\r\n\"55\"\r\n"));
}

} // namespace
} // namespace kv
