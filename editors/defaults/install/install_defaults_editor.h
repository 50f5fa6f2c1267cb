#pragma once

class QWidget;

namespace kv {

// FrmDef as the main program shows it: English texts, modal over the main
// window; its load raises LoadsCalculated while it fills the form.
void ShowDefaultsEditor(QWidget *parent);

// Binds the data form's Defaults button (AppHooks().ShowDefaultsEditor).
void InstallDefaultsEditor();

} // namespace kv
