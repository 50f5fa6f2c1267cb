#include "main/stats/forms/install_stats.h"

#include "main/managers/forms/frm_client.h"
#include "main/managers/forms/manager_guard.h"
#include "main/state/hooks.h"
#include "main/stats/forms/frm_kelvara_stats.h"
#include "main/stats/forms/frm_sum.h"
#include "platform/modal.h"

#include <QApplication>

namespace kv {

void InstallStatsForms()
{
    Hooks &h = AppHooks();
    h.ShowStatistics = [] {
        FrmKelvaraStats form(QApplication::activeWindow());
        ShowModal(form);
    };
    h.ShowGroupSums = [] {
        FrmSum form(QApplication::activeWindow());
        ShowModal(form);
    };
    // The group sums guard the list themselves before they open it.
    ManagerListHooks &m = ManagerHooks();
    m.PassListGuard = [](QWidget *owner) { return PassListPassword(owner); };
    m.ShowManagerList = [](QWidget *owner) {
        FrmCLient list(owner);
        if (list.hasList())
            ShowModal(list);
    };
}

} // namespace kv
