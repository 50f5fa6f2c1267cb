#pragma once

// A program folder and a shown FrmDef for the form's tests: two brick walls,
// panels of 10 and 6 cm with a plaster wall between them, a 4 cm panel at the
// end; three insulations; the default thickness list 0 to 200 mm.

#include "editors/defaults/editor/frm_def.h"
#include "editors/defaults/editor/lock_image.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "tests/support/test_folder.h"

#include "common/common_state.h"
#include "platform/msgbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

static inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kv::deftest {

enum FixtureWall : int {
    kBrick20 = 0, // 20 cm, no panel
    kBrick12 = 1, // 12 cm, no panel
    kPanel10 = 2, // 10 cm panel
    kPlaster = 3, // 2 cm, between the panels
    kPanel6 = 4,  // 6 cm panel
    kPanel4 = 5,  // 4 cm panel
};

inline QList<WallEntry> FixtureWalls(const QString &marker = QStringLiteral("POLYURETHANE PANEL"))
{
    return {{QStringLiteral("COMMON BRICK"), QStringLiteral("20"), QStringLiteral("0.6191")},
            {QStringLiteral("FACE BRICK"), QStringLiteral("12"), QStringLiteral("1.1177")},
            {marker + QStringLiteral(" 10 cm"), QStringLiteral("10"), QStringLiteral("0.0189")},
            {QStringLiteral("CEMENT PLASTER"), QStringLiteral("2"), QStringLiteral("0.6191")},
            {marker + QStringLiteral(" 6 cm"), QStringLiteral("6"), QStringLiteral("0.0189")},
            {QStringLiteral("THIN ") + marker, QStringLiteral("4"), QStringLiteral("0.0189")}};
}

inline QList<InsulationEntry> FixtureInsulation()
{
    return {{QStringLiteral("POLYURETHANE"), QStringLiteral("0.0215")},
            {QStringLiteral("EXTRUDED POLYSTYRENE (XPS)"), QStringLiteral("0.0249")},
            {QStringLiteral("CORK"), QStringLiteral("0.037")}};
}

// Item n at index n - 1: no wall or insulation chosen, 50 mm, 18 h.
inline QStringList FixtureDefaults()
{
    return {"35", "50", "2",  "2",  "500", "0",  "4", "4",  "0", "-1",
            "-1", "-1", "-1", "-1", "5",   "24", "0", "10", "6", "12"};
}

class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCommon();
        FrmDef::SetFlashSeconds(0);
        writeFixture();
    }
    void TearDown() override
    {
        form.reset();
        FrmDef::SetFlashSeconds(0.5f);
        ResetCommon();
    }

    void writeFixture(const QStringList &defaults = FixtureDefaults())
    {
        EXPECT_TRUE(WriteWallCatalogue(folder.file("WALLS.CMB"), FixtureWalls()));
        EXPECT_TRUE(WriteInsulationCatalogue(folder.file("INSUL.CMB"), FixtureInsulation()));
        EXPECT_TRUE(WriteShortList(folder.file("FLUCT.CMB"), DefaultFluctList()));
        EXPECT_TRUE(WriteShortList(folder.file("INSMM.CMB"), DefaultInsMMList()));
        EXPECT_TRUE(WriteShortList(folder.file("COMPH.CMB"), DefaultCompHList()));
        EXPECT_TRUE(WriteDefaults(folder.file("DEFAULT_NIMBO.DEF"), defaults));
        EXPECT_TRUE(WriteUnitWord(folder.file("EXTRAS.DEF"), QStringLiteral("Kcal/h")));
    }

    FrmDef &open(DefaultsBuild build = DefaultsBuild::MainProgram)
    {
        // One editor at a time holds the folder: the old form goes first.
        form.reset();
        form = std::make_unique<FrmDef>(build);
        EXPECT_TRUE(form->loaded());
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        settle();
    }
    // Types into a box or list as the user does, from an empty text.
    static void type(QWidget *w, const QString &keys)
    {
        focus(w);
        if (auto *c = qobject_cast<QComboBox *>(w))
            c->lineEdit()->clear();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        QTest::keyClicks(w, keys);
        settle();
    }
    // A pick from the dropped list.
    static void pick(QComboBox *list, int position)
    {
        list->showPopup();
        settle();
        QAbstractItemView *v = list->view();
        v->setCurrentIndex(v->model()->index(position, 0));
        QTest::keyClick(v, Qt::Key_Return);
        settle();
    }
    static void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        settle();
    }

    // The positions of the six catalogue lists, as they would be stored.
    std::vector<int> walls() const
    {
        return {FrmDef::ChosenPosition(form->Cmb31), FrmDef::ChosenPosition(form->Cmb32),
                FrmDef::ChosenPosition(form->Cmb33), FrmDef::ChosenPosition(form->Cmb41),
                FrmDef::ChosenPosition(form->Cmb42)};
    }

    // Every file of the folder, to tell what a command changed.
    std::map<QString, QByteArray> files() const
    {
        std::map<QString, QByteArray> all;
        for (const char *name : {"WALLS.CMB", "INSUL.CMB", "FLUCT.CMB", "INSMM.CMB", "COMPH.CMB",
                                 "DEFAULT_NIMBO.DEF", "EXTRAS.DEF"})
            all[QLatin1String(name)] = folder.readFile(QLatin1String(name));
        return all;
    }
    QStringList storedDefaults() const
    {
        return ReadDefaults(folder.file("DEFAULT_NIMBO.DEF")).value_or(QStringList());
    }

    test::TestProgramFolder folder;
    std::unique_ptr<FrmDef> form;
};

} // namespace kv::deftest
