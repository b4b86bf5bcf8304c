#pragma once

class TFMain;

// The master-data windows join the main window here.
namespace MasterData {
void registerWindows(TFMain &main);
} // namespace MasterData
