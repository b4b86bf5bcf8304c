#pragma once
#include <QString>
#include <QTemporaryDir>

// The program as the benchmarks of its own windows and queries see it: the shared large database open as the
// main connection, a scratch program and system folder, a fixed clock, scripted messages and the
// administrator logged in. Needs a QApplication. Prints why and leaves ok() false when it cannot start.
class LargeProgram
{
public:
    LargeProgram();
    bool ok() const { return m_ok; }
    // The large database file.
    const QString &file() const { return m_file; }

private:
    QTemporaryDir m_folder;
    QString m_file;
    bool m_ok = false;
};
