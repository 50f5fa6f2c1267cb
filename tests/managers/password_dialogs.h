#pragma once

// Answers the list password dialogs a test expects, in order.

#include "main/managers/forms/frm_cl_pass.h"
#include "platform/modal.h"
#include "tests/managers/manager_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kv::mgrtest {

struct PassStep
{
    PassStep(QString f, QString s = {}, bool ok = true)
        : first(std::move(f)), second(std::move(s)), pressOk(ok)
    {
    }
    QString first;  // typed into TxtPass
    QString second; // typed into TxtPassOK in the new-password mode
    bool pressOk;   // else the window is closed
};

class ScriptedPasswords
{
public:
    explicit ScriptedPasswords(std::vector<PassStep> steps) : m_steps(std::move(steps))
    {
        SetModalHandler([this](QDialog &d) { answer(d); });
    }
    ~ScriptedPasswords() { SetModalHandler({}); }

    // The modes the dialogs were shown in (true: new password).
    const std::vector<bool> &modes() const { return m_modes; }
    void verifyDone() const { EXPECT_EQ(m_next, m_steps.size()) << "password dialogs not shown"; }

private:
    void answer(QDialog &d)
    {
        auto *p = qobject_cast<FrmCLPass *>(&d);
        ASSERT_NE(p, nullptr) << "a dialog other than FrmCLPass: " << d.objectName().toStdString();
        m_modes.push_back(p->newPasswordMode());
        ASSERT_LT(m_next, m_steps.size()) << "password dialog not expected";
        const PassStep s = m_steps[m_next++];
        type(p->TxtPass, s.first);
        if (p->newPasswordMode())
            type(p->TxtPassOK, s.second);
        if (s.pressOk)
            QTest::mouseClick(p->CmdOK, Qt::LeftButton);
        else
            p->close();
    }

    // QTest's key clicks take ASCII only; other letters are typed as text.
    static void type(QLineEdit *box, const QString &text)
    {
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(box, text);
        else
            TypeText(box, text);
    }

    std::vector<PassStep> m_steps;
    size_t m_next = 0;
    std::vector<bool> m_modes;
};

} // namespace kv::mgrtest
