#pragma once

// Services of the shell that the platform's report engine and Excel export reach through their hooks:
// the amount in Chinese words for layouts, and the log entry of a successful export. Installed once
// when the main window is created.
namespace ReportServices {
// The layout function that writes an amount in Chinese upper-case words.
inline constexpr const char *kMoneyWordsFunction = "大写金额";
void install();
} // namespace ReportServices
