/*
 * Fills two hooks in AppHooks() through which the statistics and group sums forms are opened; each
 * call builds a new form, which is gone when ShowModal returns.
 */
#include "main/stats/forms/install_stats.h"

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
}

} // namespace kv
