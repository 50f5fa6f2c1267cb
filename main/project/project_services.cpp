#include "main/project/project_services.h"

// Stand-ins until the stored-study services land.
namespace kv {
void KillWorkFiles() {}
void AskSaveData() {}
void AskSaveBeforeOpen() {}
void SaveProjectAs() {}
void OpenProjectFiles() {}
void AskProjectFileName() {}
void ShowRecentFiles() {}
} // namespace kv
