#pragma once
#include <QFile>
#include <QString>
#include <optional>
#include <functional>

// Writing a whole file for a writer that opens the file by its name itself (the workbook library, for
// one): `write` gets a fresh, unique name in the folder of `path` and writes the complete file there.
// Only when it succeeds is that file moved over `path` in one step, so a failure never leaves half a
// file under the chosen name and never touches the file that was there. The new file keeps the
// permissions of the file it replaces (owner read-write, others read for a new one), unless `permissions`
// are given: a file holding secrets then gets exactly those, whatever it replaces.
struct FileReplaceResult
{
    enum class Step { Done, Create, Write, Replace };
    Step step = Step::Done;
    QString detail; // the system's reason for a failed Create or Replace

    explicit operator bool() const { return step == Step::Done; }
};

FileReplaceResult writeFileReplacing(const QString &path, const std::function<bool(const QString &tempName)> &write,
                                     std::optional<QFile::Permissions> permissions = std::nullopt);
