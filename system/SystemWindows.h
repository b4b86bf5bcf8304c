#pragma once

class TFMain;

// The windows of system management and the desk tools join the main window here: the operation-log
// viewer, backup, restore and initialisation, the desk calendar and the two look-ups.
namespace System {
void registerWindows(TFMain &main);
} // namespace System
