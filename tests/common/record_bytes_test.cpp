#include "common/code_page.h"
#include "common/record_bytes.h"
#include "common/record_file.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

namespace kv {
namespace {

TEST(RecordBytes, FieldsLandAtTheirOffsetsLittleEndian)
{
    RecordWriter w(20);
    w.putI16(0, 0x0102);
    w.putI32(2, -2);
    w.putF32(6, 1.0f);
    w.putText(10, 6, QStringLiteral("AB"));
    const QByteArray b = w.bytes();
    ASSERT_EQ(b.size(), 20);
    EXPECT_EQ(b.mid(0, 2), QByteArray("\x02\x01", 2));
    EXPECT_EQ(b.mid(2, 4), QByteArray("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(b.mid(6, 4), QByteArray("\x00\x00\x80\x3f", 4));
    EXPECT_EQ(b.mid(10, 6), QByteArray("AB    "));

    RecordReader r(b, 20);
    EXPECT_EQ(r.i16(0), 0x0102);
    EXPECT_EQ(r.i32(2), -2);
    EXPECT_EQ(r.f32(6), 1.0f);
    EXPECT_EQ(r.text(10, 6), QStringLiteral("AB"));
}

TEST(RecordBytes, TextIsCutByBytesAndGreekUsesTheCodePage)
{
    EXPECT_EQ(FixedText(QStringLiteral("ABCDEFG"), 4), QByteArray("ABCD"));
    const QByteArray greek = FixedText(QStringLiteral("ΦΡΟΥΤΑ"), 8);
    EXPECT_EQ(greek.size(), 8);
    EXPECT_EQ(static_cast<unsigned char>(greek[0]), 0xD6); // Φ in windows-1253
    EXPECT_EQ(TrimFixedText(greek), QStringLiteral("ΦΡΟΥΤΑ"));
    // A character the code page lacks becomes "?".
    EXPECT_EQ(FixedText(QStringLiteral("a€b✓"), 4), QByteArray("a\x80"
                                                               "b?"));
}

// A named code page in place of the setting, for files that keep their own.
TEST(RecordBytes, TextInANamedCodePageIgnoresTheSetting)
{
    const QString old = CodePageName();
    SetCodePageName("WINDOWS-1252");
    const QString greekPage = QStringLiteral("WINDOWS-1253");
    const QByteArray stored("\xcc\xc7\xcb\xc1  ", 6); // ΜΗΛΑ in windows-1253
    EXPECT_EQ(FixedText(QStringLiteral("ΜΗΛΑ"), 6, greekPage), stored);
    EXPECT_EQ(FixedText(QStringLiteral("ΜΗΛΑ ΚΟΚΚΙΝΑ"), 4, greekPage), stored.left(4));

    RecordWriter w(10);
    w.putText(2, 6, QStringLiteral("ΜΗΛΑ"), greekPage);
    EXPECT_EQ(w.bytes().mid(2, 6), stored);
    EXPECT_EQ(w.bytes().left(2), QByteArray(2, '\0'));
    EXPECT_EQ(w.bytes().mid(8), QByteArray(2, '\0'));

    // Read back trimmed, a NUL ending the text, as the setting's text() does.
    QByteArray b = w.bytes();
    b[1] = ' ';
    const RecordReader r(b, 10);
    EXPECT_EQ(r.text(2, 6, greekPage), QStringLiteral("ΜΗΛΑ"));
    EXPECT_EQ(r.text(1, 7, greekPage), QStringLiteral("ΜΗΛΑ"));
    EXPECT_NE(r.text(2, 6), QStringLiteral("ΜΗΛΑ")); // the setting's letters
    b[4] = '\0';
    EXPECT_EQ(RecordReader(b, 10).text(2, 6, greekPage), QStringLiteral("ΜΗ"));
    SetCodePageName(old);
}

// A field copied from one record into another holds what reading it and
// writing it again would, whether the copy converts or not: plain and Greek
// text, a blank at an end only the decoded text shows (the no-break space of
// windows-1253), a byte the code page leaves undefined, a NUL before the
// padding, a field all padding, printable ASCII with a blank or a control
// byte at the start, inside or at the end, or none, or a byte above ASCII
// that decodes to nothing (in windows-1253 and as UTF-8); cut, as wide and wider;
// in a single-byte code page and in UTF-8.
TEST(RecordBytes, CopiedFieldIsTheFieldReadAndWrittenAgain)
{
    const QString old = CodePageName();
    using namespace std::string_view_literals;
    // Each padded with blanks to the field's 12 bytes.
    const std::string_view fields[] = {"APPLES"sv,
                                       "\xcc\xc7\xcb\xc1 \xd6\xd1\xcf\xd5"sv,
                                       "\xcc\xc7\xcb\xc1\xa0"sv,
                                       "\xa0\xcc\xc7\xcb\xc1"sv,
                                       "\xcc\xaa\xcb\xc1"sv,
                                       "AB\0\xcc\xc7"sv,
                                       ""sv,
                                       "\xce\x9c\xce\x97\xce\x9b"sv,
                                       " LEADING"sv,
                                       "\tTAB FIRST"sv,
                                       "TAB\tINSIDE"sv,
                                       "TAB LAST\t"sv,
                                       "FULL WIDTH 1"sv,
                                       "FULL WIDTH \x7f"sv,
                                       "ONE\x1f"sv,
                                       "CTRL \x01 MID"sv,
                                       "HIGH AT 11 \xcc"sv,
                                       "UNDEF \x81 END"sv,
                                       "A"sv};
    for (const char *page : {"WINDOWS-1253", "UTF-8"}) {
        SetCodePageName(QLatin1String(page));
        for (const std::string_view field : fields) {
            const QByteArray from =
                QByteArray(field.data(), qsizetype(field.size())).leftJustified(12, ' ');
            SCOPED_TRACE(std::string(page) + " " + from.toHex().toStdString());
            for (const int width : {12, 5, 16}) {
                QByteArray copied(width, 'x');
                CopyFixedText(from.constData(), 12, copied.data(), width);
                RecordWriter written(width);
                written.putText(0, width, RecordReader(from, 12).text(0, 12));
                EXPECT_EQ(copied.toHex(), written.bytes().toHex()) << "width " << width;
            }
        }
    }
    SetCodePageName(old);
}

TEST(RecordBytes, CharactersTheCodePageCannotHoldAreNamedOnce)
{
    const QString old = CodePageName();
    const struct
    {
        const char *page;
        const char *text;
        const char *lacking;
    } cases[] = {
        {"WINDOWS-1253", "COLD ROOM 1", ""},
        {"WINDOWS-1253", "ΨΥΧΡΟΘΑΛΑΜΟΣ € 1", ""},
        {"WINDOWS-1253", "山田 太郎 Müller", "山田太郎ü"},
        {"WINDOWS-1253", "ü, ü and 😀", "ü😀"},
        {"WINDOWS-1252", "Müller", ""},
        {"WINDOWS-1252", "ΜΗΛΑ", "ΜΗΛΑ"},
    };
    for (const auto &c : cases) {
        SetCodePageName(QLatin1String(c.page));
        EXPECT_EQ(CharactersOutsideCodePage(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.lacking))
            << c.page << ": " << c.text;
    }
    SetCodePageName(old);
}

TEST(RecordBytes, ShortRecordReadsAsZeros)
{
    RecordReader r(QByteArray(), 8);
    EXPECT_EQ(r.i32(4), 0);
    EXPECT_EQ(r.text(0, 8), QString());
}

TEST(RecordBytes, ConversionToIntegerRoundsHalfToEvenAndClamps)
{
    struct Case
    {
        double in;
        int16_t out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.49, 1}, {40000, 32767}, {-40000, -32768}};
    for (const Case &c : cases)
        EXPECT_EQ(ToInteger(c.in), c.out) << c.in;
    EXPECT_EQ(ToLong(1e12), 2147483647);
}

TEST(RecordFile, CountsWholeRecordsAndReadsPastTheEndAsEmpty)
{
    test::TestProgramFolder folder;
    folder.writeFile(QStringLiteral("R.TMP"), QByteArray(10, 'x'));
    RecordFile f(folder.file(QStringLiteral("R.TMP")), 4);
    EXPECT_EQ(f.count(), 2);
    EXPECT_EQ(f.read(2), QByteArray(4, 'x'));
    EXPECT_TRUE(f.read(3).isEmpty());
    ASSERT_TRUE(f.write(5, QByteArray("abcd")));
    EXPECT_EQ(f.count(), 5);
    EXPECT_EQ(f.read(4), QByteArray(4, '\0'));
    EXPECT_EQ(f.read(5), QByteArray("abcd"));
}

// A record is written in place only into a plain file of that name: a link
// there (to a file elsewhere, or to none) is never written through, and
// the refusal names the file and says that it is a link.
TEST(RecordFile, AWriteNeverFollowsALink)
{
    test::TestProgramFolder folder;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("OUTSIDE.DAT"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(8, 'o')), 8);
    }
    struct Case
    {
        const char *what;
        QString target;
    };
    const Case cases[] = {
        {"a link to a file elsewhere", outside},
        {"a link to no file", elsewhere.filePath(QStringLiteral("NONE.DAT"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.file(QStringLiteral("AIRTEMPS.TMP"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.target, path));
        const RecordFile f(path, 4);
        for (const int n : {1, 3}) {
            const IoStatus s = f.writeRecord(n, QByteArray("abcd"));
            EXPECT_EQ(s.error, IoError::WriteFailed);
            EXPECT_EQ(s.message,
                      path + QStringLiteral(" cannot be written: it is a link to another "
                                            "file, which this program does not write "
                                            "through"));
        }
        EXPECT_FALSE(f.append(QByteArray("abcd")));
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link stays a link";
    }
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(8, 'o')) << "the file elsewhere is unchanged";
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("NONE.DAT"))))
        << "nothing made where the link pointed";

    // A folder of that name is no file to write into either.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("SAMES.TMP")));
    const IoStatus folderWrite =
        RecordFile(folder.file(QStringLiteral("SAMES.TMP")), 4).writeRecord(1, "abcd");
    EXPECT_EQ(folderWrite.error, IoError::WriteFailed);
    EXPECT_TRUE(folderWrite.message.startsWith(folder.file(QStringLiteral("SAMES.TMP"))))
        << folderWrite.message.toStdString();
}

} // namespace
} // namespace kv
