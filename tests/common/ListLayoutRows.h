#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class PlatformFixture;
class RecordingPrinterBackend;
class ReportEngine;

// Small list layouts for tests of the windows that print on tReportInfo rows.
namespace ListLayoutRows {
// A layout with a title memo "<title> [制单人]" and one detail band over `dataSetKey` printing `fields`
// (each memo named after its field). An empty key gives a title-only layout.
QByteArray layout(const QString &title, const QString &dataSetKey = QString(), const QStringList &fields = {});
// Replaces every row of tReportInfo by one row with this code; returns its A_ID (0 on failure).
qint64 install(const PlatformFixture &fx, const QString &code, const QString &name, const QByteArray &report);
// Removes every row of tReportInfo.
bool clear(const PlatformFixture &fx);
// Sends the engine's print jobs to a recording double (owned by the engine).
RecordingPrinterBackend *recordPrints(ReportEngine &engine);
} // namespace ListLayoutRows
