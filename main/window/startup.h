#pragma once

#include "common/file_io.h"
#include "main/state/program_end.h"

#include <QString>
#include <QStringList>

namespace kv {

class MDIForm1;

// The message shown before the old-study question when the working set found
// lacks `missing` (MissingWorkSetMembers).
QString OldStudyNotCompleteText(const QStringList &missing);
// The box in place of the old-study question when the journal of an open or
// a calculation cut short stays (`journals`, their paths): the working files
// may be two studies' in part, and are not offered; the study is opened again.
QString OldStudyWaitsText(const QStringList &journals);
// The box of a start whose new study cannot begin because the chamber file
// of the old one stays (`why`, from its removal: a journal that waits names
// it, or its folder is held by another program): the program ends.
QString NewStudyCannotBeginText(const QString &why);
// The box before the old study is offered when files of it cannot be read
// (UnreadableWorkFiles): what each is, and that they stay.
QString OldStudyUnreadableText(const QStringList &why);
// The working files of the program folder that are links to other files.
QStringList LinkedWorkFiles();
// The message of an old study that is not taken up because its chamber file
// is a link (among the working files `linked`): a new study starts, and the
// links go.
QString OldStudyLinkedText(const QStringList &linked);
// The plain files among the working files of the study (its similarity,
// packaging and air temperatures) beside a chamber file that is a link: they
// hold what the user typed, and go only by the user's answer.
QStringList PlainStudyFilesBesideLinks(const QStringList &linked);
// The question of an old study not taken up because its chamber file is a
// link (among `linked`), with its files `plain` that are no links: Yes
// deletes them with the links and a new study starts; No ends the program
// with every file as it is.
QString OldStudyLinkedQuestionText(const QStringList &linked, const QStringList &plain);
// The message of an old study whose working files `linked` (the chamber file
// not among them) were links, removed before it is offered.
// The question of a start whose chamber file is there but cannot be read
// (`why`, naming it): Yes deletes the working files for a new study, No
// ends the program.
QString OldStudyCannotBeReadQuestionText(const QString &why);
QString OldStudyLinksRemovedText(const QStringList &linked);
// The message of a second running copy of this user; `folder` is the program
// folder where the first one runs, "" when not known.
QString SecondInstanceText(const QString &folder = QString());
// True when a screen of w x h device pixels is below 800 x 600.
bool ScreenTooSmall(int width, int height);

// How long the splash stays (1.5 s; tests shorten it).
void SetSplashSeconds(double seconds);

// The folder the program starts in: the command-line folder when it names an
// existing folder, else the program folder; always ending in "/".
QString StartupFolder(const QString &commandLineFolder);
// "~veltra.fst" in the start-up folder: read when it holds a value, else
// written with the start-up folder's "KVFiles/"; one larger than any setting
// of ours is damaged, and kept as it is. Why it could not be written.
IoStatus PrepareStudiesFolderSetting(const QString &startupFolder);

// The start-up of the main program after the single-instance test: the main
// window with the data form waiting for input (shown), or nullptr when the
// program ends (see ProgramExitCode). The caller owns the window.
MDIForm1 *StartKelvara(const QString &commandLineFolder);

} // namespace kv
