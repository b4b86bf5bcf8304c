#pragma once

class TFMain;

// The delivery-note windows join the main window here.
namespace Delivery {
void registerWindows(TFMain &main);
} // namespace Delivery
