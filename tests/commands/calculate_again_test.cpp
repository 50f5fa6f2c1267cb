// A later Calculate of a session shows the results form kept since the last
// results, which must show what a new form would.
#include "main/calc/results_file.h"
#include "main/results/results_totals.h"
#include "tests/commands/commands_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolTip>

#include <functional>

using namespace kv;
using namespace kv::commandstest;

namespace {

// Each line of what the kept form showed against the new form's.
void ExpectSameLines(const QStringList &kept, const QStringList &fresh)
{
    EXPECT_EQ(kept.size(), fresh.size());
    for (qsizetype i = 0; i < std::min(kept.size(), fresh.size()); ++i)
        EXPECT_EQ(kept[i].toStdString(), fresh[i].toStdString()) << "kept form, line " << i;
}

class CalculateAgain : public MainProgram
{
protected:
    void SetUp() override
    {
        MainProgram::SetUp();
        enterChambers({fruitStore(QStringLiteral("ONE")), freezer(QStringLiteral("TWO")),
                       fruitStore(QStringLiteral("THREE"))});
        script().answerAll(vbNo); // the new chamber 4 is not kept
        FirstChamberData();
        script();
    }

    // What the user meets on the results form and around it, a line each:
    // every box's and caption's text, cursor and selection, every list's
    // entries and choice, every button's and menu entry's state, where the
    // focus is, how the holder is scrolled, the toolbars and the program's
    // unit and chamber.
    QStringList shown() const
    {
        // As the user sees it: once the layouts asked for are done.
        QApplication::processEvents();
        FrmReslt *f = ResultsForm();
        if (!f)
            return {QStringLiteral("(no results form)")};
        QStringList lines;
        const auto add = [&lines](const QObject *o, const QString &what) {
            lines.append(o->objectName() + QStringLiteral(": ") + what);
        };
        for (const QLineEdit *e : f->findChildren<QLineEdit *>())
            add(e, QStringLiteral("\"%1\" cursor %2 selected \"%3\" modified %4 undo %5 %6")
                       .arg(e->text())
                       .arg(e->cursorPosition())
                       .arg(e->selectedText())
                       .arg(e->isModified())
                       .arg(e->isUndoAvailable())
                       .arg(e->isVisibleTo(f)));
        for (const QLabel *l : f->findChildren<QLabel *>())
            add(l, QStringLiteral("\"%1\" wrap %2 %3")
                       .arg(l->text())
                       .arg(l->wordWrap())
                       .arg(l->isVisibleTo(f)));
        for (const QComboBox *c : f->findChildren<QComboBox *>()) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items.append(c->itemText(i));
            add(c, QStringLiteral("[%1] at %2")
                       .arg(items.join(QLatin1Char(',')))
                       .arg(c->currentIndex()));
        }
        for (const QAbstractButton *b : f->findChildren<QAbstractButton *>())
            add(b, QStringLiteral("\"%1\" checked %2 down %3 enabled %4")
                       .arg(b->text())
                       .arg(b->isChecked())
                       .arg(b->isDown())
                       .arg(b->isEnabled()));
        for (const QMenu *m : f->findChildren<QMenu *>())
            for (const QAction *a : m->actions())
                if (!a->isSeparator())
                    add(a, QStringLiteral("\"%1\" enabled %2 checked %3")
                               .arg(a->text())
                               .arg(a->isEnabled())
                               .arg(a->isChecked()));
        lines.append(QStringLiteral("focus: ") + focusedName());
        lines.append(QStringLiteral("shown: %1, in front: %2, size %3 x %4")
                         .arg(f->isVisible())
                         .arg(main->currentChild() == f)
                         .arg(f->width())
                         .arg(f->height()));
        if (QScrollArea *holder = main->holderOf(f))
            lines.append(QStringLiteral("scrolled: %1, %2")
                             .arg(holder->horizontalScrollBar()->value())
                             .arg(holder->verticalScrollBar()->value()));
        for (const char *bar : {"Toolbar1", "Toolbar2"}) {
            const auto *t = main->findChild<QToolBar *>(QLatin1String(bar));
            lines.append(QStringLiteral("%1: shown %2 area %3")
                             .arg(QLatin1String(bar))
                             .arg(t->isVisible())
                             .arg(int(main->toolBarArea(const_cast<QToolBar *>(t)))));
        }
        const ProgramState &s = State();
        lines.append(QStringLiteral("chamber %1 of %2, unit %3")
                         .arg(s.CurrentChamber)
                         .arg(s.ChamberCount)
                         .arg(int(DisplayUnit(CurrentUnitFlags()))));
        return lines;
    }

    // What a user does on the results form before going back to the data:
    // another unit, another chamber, a percentage and hours of its own, the
    // toolbar down, text selected, the form scrolled.
    void useTheForm()
    {
        FrmReslt *f = ResultsForm();
        ASSERT_NE(f, nullptr);
        // A window smaller than the results form, so that its holder scrolls
        // (held so: the start fits the window to the screen once more).
        main->setMaximumSize(640, 420);
        QApplication::processEvents(); // the holder's scroll range follows the layout
        f->Command13->click();         // RT
        NextChamberResults();
        NextChamberResults();
        ASSERT_EQ(State().CurrentChamber, 3);
        type(f->Txt101, QStringLiteral("15"));
        f->Cmb102->setFocus();
        f->Cmb102->setCurrentIndex(3);
        emit f->Cmb102->activated(3);
        f->Opt_ErgDn->click();
        f->Txt11->setFocus();
        f->Txt11->setSelection(0, 3);
        QScrollArea *holder = main->holderOf(f);
        ASSERT_NE(holder, nullptr);
        ASSERT_GT(holder->verticalScrollBar()->maximum(), 0)
            << "the window is to scroll: holder " << holder->height() << " form " << f->height();
        holder->verticalScrollBar()->setValue(holder->verticalScrollBar()->maximum());
        holder->horizontalScrollBar()->setValue(holder->horizontalScrollBar()->maximum());
        ASSERT_EQ(focusedName(), QStringLiteral("Txt11"));
    }
};

// Calculate, the form used, back to the data, Calculate again: the form kept
// from the first results is shown again (none is built at the click), and
// shows what a new form shows after the same steps.
TEST_F(CalculateAgain, TheKeptFormShowsWhatANewFormShows)
{
    CalculateAllChambers();
    QPointer<FrmReslt> first = ResultsForm();
    ASSERT_TRUE(first);
    useTheForm();
    BackToData();
    QApplication::processEvents(); // the user's next click comes through the event loop
    ASSERT_TRUE(form->isVisible());
    ASSERT_EQ(State().CurrentChamber, 3);

    CalculateAllChambers();
    ASSERT_TRUE(first) << "the kept form was destroyed";
    EXPECT_EQ(ResultsForm(), first.data()) << "a new form was built at the click";
    const QStringList kept = shown();
    const QByteArray keptChambers = folder.readFile(QStringLiteral("DATARES.TMP"));
    const QByteArray keptResults = folder.readFile(QStringLiteral("RESULTS.@@@"));

    // The same again with a new form: back on chamber 3 with the same
    // steps, the kept form released first.
    useTheForm();
    BackToData();
    QApplication::processEvents();
    State().UnloadingResults = kTrue;
    UnloadResultsForm();
    State().UnloadingResults = kFalse;
    ASSERT_FALSE(first);
    ASSERT_FALSE(ResultsFormPrepared());
    ASSERT_EQ(State().CurrentChamber, 3);
    CalculateAllChambers();
    ASSERT_NE(ResultsForm(), nullptr);
    ExpectSameLines(kept, shown());
    EXPECT_EQ(keptChambers, folder.readFile(QStringLiteral("DATARES.TMP")));
    EXPECT_EQ(keptResults, folder.readFile(QStringLiteral("RESULTS.@@@")));
}

// A hot key works on the kept form from the moment it is shown, as on a new
// one: the form has the keys, not the box the user left.
TEST_F(CalculateAgain, TheKeptFormHasTheKeysAsItIsShown)
{
    CalculateAllChambers();
    useTheForm();
    BackToData();
    CalculateAllChambers();
    ASSERT_EQ(focusedName().toStdString(), "FrmReslt");
    QTest::keyClick(main->focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(State().CurrentChamber, 2);
    EXPECT_EQ(ResultsForm()->Txt11->text().trimmed(), QStringLiteral("TWO"));
}

// Counts the drawings of a form and of each of its controls.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *form) : m_form(form)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QApplication::instance()->removeEventFilter(this); }
    QHash<QString, int> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == m_form || m_form->isAncestorOf(w))
                ++counts[w->objectName().isEmpty()
                             ? QString::fromLatin1(w->metaObject()->className())
                             : w->objectName()];
        }
        return false;
    }

private:
    QWidget *m_form;
};

// The kept form shown again is drawn once, as the first results are: hidden
// and shown by itself it was drawn alone and then once more beneath every
// control on it (the second drawing of every caption and box doubled what
// a later Calculate cost).
TEST_F(CalculateAgain, TheKeptFormIsDrawnOnceAsItIsShownAgain)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    CalculateAllChambers();
    QApplication::processEvents();
    BackToData();
    QApplication::processEvents();
    FrmReslt *kept = ResultsForm();
    ASSERT_NE(kept, nullptr);
    // Nothing the test program's surroundings leave draws beside the
    // Calculate: the pointer off the window, no tooltip, no caret blinking.
    QCursor::setPos(main->geometry().bottomRight() + QPoint(400, 400));
    QToolTip::hideText();
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    PaintCounter painted(kept);
    CalculateAllChambers();
    ASSERT_EQ(ResultsForm(), kept);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(painted.counts.value(QStringLiteral("FrmReslt")), 1);
    for (auto it = painted.counts.cbegin(); it != painted.counts.cend(); ++it)
        EXPECT_LE(it.value(), 1) << it.key().toStdString() << " drawn " << it.value() << " times";
    EXPECT_EQ(painted.counts.value(QStringLiteral("Txt11")), 1);
    QApplication::setCursorFlashTime(flashTime);
}

// Counts the timer events and the drawings the program is sent, but the
// clock's (its second's tick and its label).
class IdleWork : public QObject
{
public:
    IdleWork() { QApplication::instance()->installEventFilter(this); }
    ~IdleWork() override { QApplication::instance()->removeEventFilter(this); }
    int timers = 0;
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && watched->objectName() != QLatin1String("Timer1"))
            ++timers;
        if (event->type() == QEvent::Paint && !watched->objectName().startsWith(u"LblWatch"))
            painted << (watched->objectName().isEmpty()
                            ? QString::fromLatin1(watched->metaObject()->className())
                            : watched->objectName());
        return false;
    }
};

// An untouched program sleeps after its window is resized, maximised and
// restored, whichever form is shown and whichever waits hidden behind it:
// over two hundred passes of its event loop, once what the change asked
// for is done, no timer fires and nothing is drawn (the text cursor does
// not blink here; the clock is left out).
TEST_F(CalculateAgain, AnIdleProgramSleepsAfterAResize)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    PrepareResultsForm();
    const auto settle = [] {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    };
    const auto expectIdle = [&](const char *shown) {
        const std::function<void()> steps[] = {
            [this] { main->resize(main->width() - 150, main->height() - 100); },
            [this] { main->showMaximized(); },
            [this] { main->showNormal(); },
        };
        for (int step = 0; step < 3; ++step) {
            steps[step]();
            settle();
            IdleWork work;
            for (int pass = 0; pass < 200; ++pass)
                QApplication::processEvents();
            EXPECT_LT(work.timers, 20) << shown << ", step " << step;
            EXPECT_TRUE(work.painted.isEmpty())
                << shown << ", step " << step << ": " << work.painted.join(u' ').toStdString();
        }
    };
    settle();
    expectIdle("the data form, the results form made ahead");
    CalculateAllChambers();
    settle();
    ASSERT_NE(ResultsForm(), nullptr);
    expectIdle("the results form");
    BackToData();
    settle();
    ASSERT_TRUE(form->isVisible());
    expectIdle("the data form, the results form kept");
    QApplication::setCursorFlashTime(flashTime);
}

} // namespace
