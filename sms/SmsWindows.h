#pragma once

class TFMain;

// The SMS windows join the main window here: phrase book, bulk SMS, SMS settings and the send log.
namespace Sms {
void registerWindows(TFMain &main);
} // namespace Sms
