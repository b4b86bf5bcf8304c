#pragma once
#include "benchmarks/LargeSalesDb.h"

#include <QString>
#include <QTemporaryDir>

class ScriptedMessageService;

// The program as the benchmarks of its own windows and queries see it: the shared large database open as the
// main connection, a scratch program and system folder, a fixed clock, scripted messages and the
// administrator logged in. Needs a QApplication. Prints why and leaves ok() false when it cannot start.
class LargeProgram
{
public:
    // Shared: the cached file itself, for benchmarks that only read. ScratchCopy: a copy in the scratch
    // folder, for benchmarks that write, so the cached file stays as generated.
    enum class Data { Shared, ScratchCopy };
    explicit LargeProgram(Data data = Data::Shared, int notes = LargeSalesDb::kNotes);
    bool ok() const { return m_ok; }
    // The large database file the program works on.
    const QString &file() const { return m_file; }
    ScriptedMessageService &messages() const { return *m_messages; }

private:
    QTemporaryDir m_folder;
    QString m_file;
    ScriptedMessageService *m_messages = nullptr;
    bool m_ok = false;
};
