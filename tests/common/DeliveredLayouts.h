#pragma once
#include <QString>
#include <QStringList>

class ReportEngine;
class TestFixture;

// The delivered note and statement layouts of Report.db, prepared as the program prints them.
namespace DeliveredLayouts {
// `engine` loaded with the delivered layout `name` of `className` and prepared over `notes` (note layouts)
// or over every line of the database (statements). `firstNoteRows` receives the first note's line count.
bool prepare(TestFixture &fx, ReportEngine &engine, const QString &className, const QString &name,
             const QStringList &notes, QString *error, int *firstNoteRows = nullptr);
} // namespace DeliveredLayouts
