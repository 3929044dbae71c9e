// The handlers of the memory and options dialogs.
#include "CVMain.h"

// ---- Memory and options: their dialogs come later ----

void TfCVMain::StoreMemory() {}
void TfCVMain::RecallMemory() {}
void TfCVMain::OptionsClick(TObject *) {}
