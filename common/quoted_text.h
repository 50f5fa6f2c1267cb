#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

// Text files in the quoted comma-separated convention: texts in double
// quotes, numbers bare, values of a record separated by ",", one record a
// line ending in CR LF; single-byte text in the code page setting. A double
// quote inside a text is written twice and read back as one.

// How the texts of a file are stored. The files that hold paths are written
// in UTF-8, so that a folder of any name survives; they are read as UTF-8
// when the whole file is valid UTF-8, else as the code page text the older
// program wrote. Pure ASCII reads the same either way.
enum class TextBytes { CodePage, Utf8 };

class QuotedTextWriter
{
public:
    explicit QuotedTextWriter(TextBytes encoding = TextBytes::CodePage) : m_encoding(encoding) {}
    QuotedTextWriter &text(const QString &value); // "value"
    QuotedTextWriter &number(double value);       // general form, "." point
    QuotedTextWriter &single(float value);        // the same, 7 digits
    QuotedTextWriter &integer(long long value);
    QuotedTextWriter &boolean(bool value); // #TRUE# / #FALSE#
    void endRecord();                      // CR LF

    const QByteArray &bytes() const { return m_bytes; }
    // Writes the whole file (companion file, then rename): ReplaceFile's
    // outcome.
    IoStatus save(const QString &path) const;
    // The same for a file the programs keep (a setting, a list), by the code
    // that keeps it (see ReplaceKeptFile).
    IoStatus saveKept(const QString &path) const;
    // The file's old contents followed by these, replaced whole (created when
    // missing); a file that cannot be read stays as it is (the read's error).
    IoStatus append(const QString &path) const;

private:
    void separate();
    TextBytes m_encoding;
    QByteArray m_bytes;
    bool m_inRecord = false;
};

// Reads the values back one by one; line ends separate values as commas do.
class QuotedTextReader
{
public:
    QuotedTextReader() = default;
    explicit QuotedTextReader(const QByteArray &bytes) : m_bytes(bytes) {}
    // Reads the whole file, a file of the kind `kind`; on failure (missing,
    // a folder, unreadable, larger than the bound of its kind) the reader is
    // at its end and the status tells why.
    IoStatus load(const QString &path, TextBytes encoding = TextBytes::CodePage,
                  ReadKind kind = ReadKind::QuotedText);
    bool open(const QString &path, TextBytes encoding = TextBytes::CodePage)
    {
        return load(path, encoding).ok();
    }

    // True when no value is left (only blanks and line ends remain).
    bool atEnd() const;
    // The next value as text (quotes removed, bare values trimmed). Past the
    // end: "" and ok() becomes false.
    QString readText();
    // The next value as a number ("." point; a text that is no number is 0).
    double readNumber();
    long long readInteger();
    bool readBoolean();
    // The rest of the current line, as it stands; moves to the next line.
    QString readLine();
    // All values of the next line.
    QStringList readRecord();

    bool ok() const { return m_ok; }
    // True once a value read so far is not as any writer of ours leaves it:
    // a quoted text that does not close on its own line, anything but
    // blanks between its closing quote and the next comma or line end, or a
    // control character (other than a tab) in a value. The
    // values read from there on are not the file's: a reader that takes the
    // file tells it as damaged.
    bool damaged() const { return m_damaged; }

private:
    bool nextValue(QByteArray &raw, bool &quoted);
    QString decoded(const QByteArray &raw) const;
    QByteArray m_bytes;
    bool m_utf8 = false; // the file's texts are UTF-8
    int m_pos = 0;
    bool m_ok = true;
    bool m_damaged = false;
    bool m_lineStart = true; // the last delimiter was a line end
};

// What a reader tells of `path` when its values are damaged (see
// QuotedTextReader::damaged): Damaged, naming the file.
IoStatus QuotedTextDamaged(const QString &path);

// Convenience: the first value of a file, "" when the file is missing or
// holds none.
QString ReadFirstQuotedValue(const QString &path, TextBytes encoding = TextBytes::CodePage);

} // namespace kv
