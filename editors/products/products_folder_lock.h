#pragma once

#include <QString>

#include <memory>

namespace kv {

class SingleInstance;

// One products editor per program folder, whoever runs it: two would share
// the working copy "TEMPOR.PRD", and one's Exit would commit the other's
// unfinished edit. The hold (ProductsEditorLockName() in the program folder)
// lasts as long as the object returned; nullptr after telling the user why
// the editor cannot start. A hold left by an editor that was killed is taken
// over.
std::unique_ptr<SingleInstance> TakeProductsFolder();

// The refusal while another products editor holds `folder` (`holder` "" when
// not known).
QString ProductsFolderInUseText(const QString &folder, const QString &holder);

} // namespace kv
