/*
 * Builds the texts of the products editor's message boxes, and the titles of some of them. The
 * functions only return strings: they show nothing and keep no state, and the caller chooses the
 * box and its buttons. Parts that vary, such as a product number or the cause of a failure, come
 * in as arguments. Several texts promise what became of the files, so they must change together
 * with the code that writes those files.
 */
#include "editors/products/vintora_messages.h"

#include "common/number_text.h"
#include "editors/products/product_work_files.h"

#include <QStringList>

#include <cstdlib>

namespace kv {

namespace {

const QChar kCr = QLatin1Char('\r');

// Every line followed by a carriage return.
QString Lines(const QStringList &lines)
{
    // The last line gets its return too, and an empty string in the list becomes a blank line.
    QString out;
    for (const QString &l : lines)
        out += l + kCr;
    return out;
}

} // namespace

QString MissingFieldText(int fieldId)
{
    switch (fieldId) {
    case 12:
        return QStringLiteral("!! Enter the Name of Product !!");
    case 22:
        return QStringLiteral("!! Enter the 'Specific Heat of Respiration' for the Product !!");
    case 23:
        return QStringLiteral(
            "!! Enter the 'Specific Heat Above Freezing Point' for the Product !!");
    case 24:
        return QStringLiteral(
            "!! Enter the 'Specific Heat Below Freezing Point' for the Product !!");
    case 25:
        return QStringLiteral("!! Enter the 'Latent Heat of Freezing' for the Product !!");
    // Any other id gives an empty text, so a newly required box needs a case here as well as its
    // FieldId.
    default:
        return QString();
    }
}

QString SelectCategoryText()
{
    return QStringLiteral("... Select Product's Category !...");
}

QString NotPrintableText()
{
    return QStringLiteral("... Proucts' Library, is not currently Printable ...");
}

QString DeleteQuestionText(int d)
{
    const QString first = QStringLiteral("!! Η Καταχώρηση Νο : < ") + TrimStr(d) +
                          QStringLiteral(" >, ΘΑ ΔΙΑΓΡΑΦΕΙ !!");
    const QString question = QStringLiteral("Είστε σίγουρος ??");
    // Centres the question under the first line by half the difference in length. A first line of
    // 43 characters over the 17 of the question gives (43 - 17) / 2 = 13 blanks; 44 also gives 13,
    // as the division drops the half. abs keeps the count from going negative should the question
    // ever be the longer line.
    const int blanks = static_cast<int>(std::abs(first.size() - question.size()) / 2);
    return first + kCr + QString(blanks, QLatin1Char(' ')) + question;
}

QString DeleteQuestionTitle()
{
    return QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! ");
}

QString KeyboardHelpText()
{
    const QString rule = QStringLiteral("=================================================");
    // The keys are plain text here, tied to no key handling: a changed key has to be changed in
    // this list too.
    return Lines({rule, QStringLiteral("  ... < Ctrl+Home > ---> Πρώτη Καταχώρηση ..."),
                  QStringLiteral("  ... < PgUp > ----------> Προηγούμενη Καταχώρηση ..."),
                  QStringLiteral("  ... < PgDn > ----------> Επόμενη Καταχώρηση ..."),
                  QStringLiteral("  ... < Ctrl+End > ------> Τελευταία Καταχώρηση ..."),
                  QStringLiteral("  ... < F12 > -------------> Λίστα Προϊόντων, με τη σειρά ..."),
                  rule});
}

QString KeyboardHelpTitle()
{
    return QStringLiteral(" ... ΒΟΗΘΕΙΑ ΠΛΗΚΤΡΟΛΟΓΗΣΕΩΝ ...");
}

QString ImportantNoteText()
{
    return Lines({
        QStringLiteral("... If you have done any Changes in the Characteristics of a Product ..."),
        QStringLiteral(
            "... Or if you have Insert a New Product, pressing Button < Insert Record > ..."),
        QStringLiteral(
            "... or you have JUST DELETE a Product, pressing Button < Delete Record > ..."),
        QString(),
        QStringLiteral(
            "... BUT YOU 'VE CHANGED YOUR MIND AND YOU DO NOT WANT TO STORE THESE CHANGES ..."),
        QString(),
        QStringLiteral(
            "... DO NOT (REPEAT : DO NOT) GOTO NEXT, PREVIOUS, FIRST or LAST RECORD ..."),
        QStringLiteral("... AND DO NOT PRESS ANY BUTTON !!! ..."),
        QString(),
        QStringLiteral(
            "... JUST QUIT PROGRAM, by SIMPLY PRESSING the small <x>, Up & Right of Form ..."),
    });
}

QString ImportantNoteTitle()
{
    return QStringLiteral("  ! !   IMPORTANT NOTE   ! ! ");
}

QString UnsavedEditsText(int product)
{
    // The doubled return leaves a blank line before the answers. They are named in the text, so
    // the box has to offer Yes, No and Cancel with these meanings.
    return QStringLiteral("... The Changes of Product No < %1 > are NOT Stored ...").arg(product) +
           kCr + QStringLiteral("... Store them now ? ...") + kCr + kCr +
           QStringLiteral("< Yes > Store,  < No > Drop them,  < Cancel > Stay");
}

QString CatalogueMissingText()
{
    return QStringLiteral("... \"PRODUCTS.PRD\" IS MISSING ...") + kCr +
           QStringLiteral("... The Products' Library starts EMPTY ...") + kCr +
           QStringLiteral("... the first New Product creates it ...");
}

QString CatalogueUnreadableText(const QString &why)
{
    // The cause is joined on, not put in through arg(), so a percent sign in a file path comes out
    // unchanged.
    return QStringLiteral("... \"PRODUCTS.PRD\" CANNOT be Read ...") + kCr + why + kCr +
           QStringLiteral("... The Program ends, nothing is changed ...");
}

QString WorkFileFailedText(const QString &why)
{
    return QStringLiteral("... The Working File CANNOT be Written ...") + kCr + why + kCr +
           QStringLiteral("... Nothing is changed ...");
}

QString CommitFailedAtExitText(const QString &why)
{
    // Pressing Exit again works because the working copy stays on disk after a failed commit, and
    // CommitWorkingCopy compares and writes it afresh.
    return QStringLiteral("... \"PRODUCTS.PRD\" could NOT be Stored ...") + kCr + why + kCr +
           QStringLiteral("... The Products' Library is as it was ...") + kCr +
           QStringLiteral("... and your Changes are kept ...") + kCr +
           QStringLiteral("... Press < Exit > again to Store them ...");
}

QString CommitFailedAtSaveText(const QString &why)
{
    // Differs from the exit text because the new product is already in the working copy at this
    // point: the user need not enter it again, and the commit at exit takes it along.
    return QStringLiteral("... \"PRODUCTS.PRD\" could NOT be Stored ...") + kCr + why + kCr +
           QStringLiteral("... The Products' Library is as it was ...") + kCr +
           QStringLiteral("... the New Product is kept ...") + kCr +
           QStringLiteral("... and goes into the Library with < Exit > ...");
}

QString CatalogueFullText()
{
    // Uses the limit that SaveNewProductFiles checks, so the text and the refusal cannot drift
    // apart.
    return QStringLiteral("... The Products' Library holds %1 Products, the most it can ...")
        .arg(kMaxProducts);
}

} // namespace kv
