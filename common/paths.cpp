/*
 * Looks up files, splits path texts and reads the setting of the studies folder, with "/" as
 * separator throughout. The lookups try the exact name first and then pass the entries of its
 * folder through MatchesPattern, so a wildcard or another case of the extension also counts as
 * found. ReadFilesFolder takes its text from a QuotedTextReader and gives the folder a closing
 * "/", ready for a file name to follow.
 */
#include "common/paths.h"

#include "common/program_folder.h"
#include "common/quoted_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace kv {

QString SlashPath(const QString &path)
{
    if (path.endsWith(u'/'))
        return path;
    return path + u'/';
}

namespace {

// exists() follows links, so a link whose target is gone counts as no file.
bool IsVisibleFile(const QFileInfo &fi)
{
    return fi.exists() && fi.isFile() && !fi.fileName().startsWith(u'.') && !fi.isHidden();
}

// A name pattern with * and ?; the extension (after the last ".") matches
// without regard to case, the rest exactly.
bool MatchesPattern(const QString &pattern, const QString &name)
{
    // The extension keeps its point: "plan.old.dat" gives "plan.old" and ".dat", and a name
    // without a point gives an empty extension.
    auto split = [](const QString &s, QString &base, QString &ext) {
        const qsizetype dot = s.lastIndexOf(u'.');
        if (dot < 0) {
            base = s;
            ext.clear();
        } else {
            base = s.left(dot);
            ext = s.mid(dot);
        }
    };
    auto match = [](const QString &p, const QString &s, bool caseless) {
        auto options = QRegularExpression::UnanchoredWildcardConversion;
        QRegularExpression re(QRegularExpression::anchoredPattern(
            QRegularExpression::wildcardToRegularExpression(p, options)));
        if (caseless)
            re.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        return re.match(s).hasMatch();
    };
    // "*" alone (or a pattern ending in "*") covers any extension.
    if (match(pattern, name, false))
        return true;
    // "*.dat" against "Plan.DAT" fails as a whole, then passes in parts: "*" with "Plan" exactly,
    // ".dat" with ".DAT" without case. "plan.dat" against "Plan.DAT" still fails on its base.
    QString pb, pe, nb, ne;
    split(pattern, pb, pe);
    split(name, nb, ne);
    if (pe.isEmpty() || ne.isEmpty())
        return false;
    return match(pb, nb, false) && match(pe, ne, true);
}

} // namespace

bool FileExists(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return false;
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    const bool wildcard = name.contains(u'*') || name.contains(u'?');
    if (!wildcard) {
        if (IsVisibleFile(fi))
            return true;
    }
    // A pattern, or a name whose extension differs in case only.
    const QDir dir = fi.dir();
    if (!dir.exists())
        return false;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries)
        if (IsVisibleFile(e) && MatchesPattern(name, e.fileName()))
            return true;
    return false;
}

void EXIST(const QString &path, int16_t &found)
{
    found = FileExists(path) ? -1 : 0;
}

void FileExistsLen(const QString &path, int16_t &exists, int32_t &length)
{
    exists = 0;
    length = 0;
    if (!FileExists(path))
        return;
    QFileInfo fi(path);
    // FileExists tells that there is a match but not which one, so the folder is searched again;
    // the first entry that matches gives the length.
    if (!IsVisibleFile(fi)) {
        // Found through a pattern or another case of the extension.
        const QDir dir = fi.dir();
        const QString name = fi.fileName();
        const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
        bool hit = false;
        for (const QFileInfo &e : entries)
            if (IsVisibleFile(e) && MatchesPattern(name, e.fileName())) {
                fi = e;
                hit = true;
                break;
            }
        // The file can vanish between the two searches; both results then stay 0.
        if (!hit)
            return;
    }
    const qint64 size = fi.size();
    if (size < 0)
        return;
    exists = -1;
    // A file of 3 GB reports 2147483647, as a plain cast could turn its length negative.
    length = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}

void Delay(float seconds)
{
    QElapsedTimer clock;
    clock.start();
    // Rounded to whole milliseconds: 0.25 gives 250. A negative time counts as 0.
    const qint64 wanted =
        seconds > 0 ? static_cast<qint64>(static_cast<double>(seconds) * 1000.0 + 0.5) : 0;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 elapsed = clock.elapsed();
        if (elapsed >= wanted)
            return;
        const qint64 left = wanted - elapsed;
        // Short sleeps of at most 5 ms keep the event loop served without using the processor
        // fully.
        QThread::msleep(static_cast<unsigned long>(left < 5 ? left : 5));
    }
}

void OnlyTheFileName(QString &studyPath, QString &bareStudyName)
{
    if (studyPath.isEmpty() || !studyPath.contains(u'/'))
        return;
    QString s = studyPath;
    // The path must end in a point and three characters: the chop counts characters and looks for
    // no point. "/st/Beam.dat" becomes "/st/Beam", then "Beam".
    s.chop(4);
    const QString bare = s.mid(s.lastIndexOf(u'/') + 1);
    studyPath = bare;
    bareStudyName = bare;
}

QString StudiesSettingPath()
{
    return SlashPath(ProgramFolder()) + QStringLiteral("~veltra.fst");
}

Result<QString> ReadFilesFolder()
{
    QuotedTextReader r;
    if (IoStatus s = r.load(StudiesSettingPath(), TextBytes::Utf8, ReadKind::FolderSetting); !s)
        return Result<QString>::Fail(s);
    const QString folder = r.atEnd() ? QString() : r.readText().trimmed();
    // An empty value names no folder; "/" would send the studies to the root.
    if (folder.isEmpty())
        return Result<QString>::Of(QString());
    return Result<QString>::Of(SlashPath(folder));
}

QString GetFilesFolder()
{
    // The reason of a failure is dropped here; a caller that has to tell a missing setting from an
    // unreadable one needs ReadFilesFolder.
    const Result<QString> folder = ReadFilesFolder();
    return folder ? *folder : QString();
}

void S_FileData(const QString &path, QString &drive, QString &folder, QString &file)
{
    // The outputs are cleared before path is read, so path must not be one of them.
    drive.clear();
    folder.clear();
    file.clear();
    QString rest;
    // The 1-based position serves as length and as start: "/a/b.txt" gives 3, so the folder is
    // "/a/" and the file "b.txt". Without a "/" the whole text becomes the file.
    const int p = S_RInstr_Left(path, QStringLiteral("/"));
    if (p > 0) {
        file = path.mid(p);
        rest = path.left(p);
    } else {
        rest = path;
    }
    // No drive letters here: the drive stays empty.
    if (file.isEmpty() && !rest.endsWith(u'/'))
        file = rest;
    else
        folder = rest;
}

int S_RInstr_Left(const QString &text, const QString &sought)
{
    if (sought.isEmpty())
        return static_cast<int>(text.size());
    if (sought.size() != 1)
        return 0;
    // lastIndexOf gives -1 for no match, which the added 1 turns into 0.
    return static_cast<int>(text.lastIndexOf(sought[0]) + 1);
}

int TailLength(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        return 0;
    const qsizetype at = text.lastIndexOf(separator);
    if (at < 0)
        return 0;
    // "Beam.old.dat" with "." has its last point at index 8 of 12 characters, which gives 4.
    return static_cast<int>(text.size() - at);
}

} // namespace kv
