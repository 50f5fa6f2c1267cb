#pragma once

#include <QString>

namespace kv {

// The texts of the products editor's boxes. Lines are ended or separated by
// a carriage return, as the boxes always took them.

inline const QString kAttentionTitle = QStringLiteral("...!! A T T E N T I O N !!...");

// The warning for an empty required box (FieldId 12, 22, 23, 24 or 25).
QString MissingFieldText(int fieldId);
QString SelectCategoryText();
QString NotPrintableText();

// The delete question for product d, and its title.
QString DeleteQuestionText(int d);
QString DeleteQuestionTitle();

// The keyboard help (F1) and the note on quitting without storing.
QString KeyboardHelpText();
QString KeyboardHelpTitle();
QString ImportantNoteText();
QString ImportantNoteTitle();

// The question before a command would drop edits of the shown product that
// are not stored yet.
QString UnsavedEditsText(int product);

// What the editor says when a file cannot be had or written; `why` names the
// file and the cause.
QString CatalogueMissingText();
QString CatalogueUnreadableText(const QString &why);
QString WorkFileFailedText(const QString &why);
QString CommitFailedAtExitText(const QString &why);
QString CommitFailedAtSaveText(const QString &why);
QString CatalogueFullText();

} // namespace kv
