#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace kv::test {

// What killed programs leave behind, planted for a test of a start: in the
// program folder the staging files of killed replaces (the recent-files
// list, the defaults editor's focus marker, the results form's results, a
// short name of ours) and a set of each journal the program folder keeps,
// killed once committed (over files the test has, or has not, in the
// program folder, which it leaves as they were), and the working copies of killed editors; in the
// studies folder a save killed once committed
// and one killed before, and a stray staging file; in the reports folder a
// killed workbook save and a short name of ours; in the temporary folder
// (made TMPDIR while this lives) the scratch folders of killed report saves.
// Beside them what must stay: files not ours, a staging file a running
// program is writing and a scratch folder in use in another pid namespace.
// Whether every program's start knows the journal `journalPath` (of the
// program folder): one found there cut short, as a power cut leaves a set
// that had not begun, is removed by the start's sweep. None may be there.
bool SweptByEveryStart(const QString &journalPath);

class Leftovers
{
public:
    // `home` is the program folder; the studies folder is "KVFiles" in it
    // unless `studies` names another, the reports folder `reportsName` in
    // the studies folder.
    explicit Leftovers(const QString &home, const QString &studies = {},
                       const QString &reportsName = QStringLiteral("ASCII"));
    ~Leftovers();
    Leftovers(const Leftovers &) = delete;
    Leftovers &operator=(const Leftovers &) = delete;

    QString studiesFolder() const { return m_studies; }
    QString reportsFolder() const { return m_reports; }

    // Fails the test for each leftover that is still there, each set that was
    // not finished or undone, and each file that had to stay and is gone.
    void expectSwept() const;

private:
    QString m_home;
    QString m_studies;
    QString m_reports;
    QTemporaryDir m_temp;
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
    std::vector<int> m_held;
};

} // namespace kv::test
