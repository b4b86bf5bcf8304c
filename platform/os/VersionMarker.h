#pragma once
#include <QByteArray>
#include <QString>

// Sale carries its file version as a marker string inside the program file, standing in for the
// Windows version resource. GetFileVersion reads it back from any file.
namespace VersionMarker {
// The version compiled into this build.
QString ownVersion();

// The version marked in `filePath`:
// - "0.0.0.0" when the file is missing, unreadable or carries no marker;
// - the empty text when it carries a marker whose version cannot be read (a marker without digits, or with
//   anything but digits and dots), just as a version resource without the expected value gave nothing.
QString getFileVersion(const QString &filePath);

// The same rule applied to bytes already in memory.
QString versionInBytes(const QByteArray &data);

// A version text as markers and programs give it: digits and dots, with at least one digit.
bool isVersionText(const QByteArray &text);

// The bytes of a marker for `version`, for tools and tests that need to mark a file.
QByteArray markerFor(const QString &version);
} // namespace VersionMarker
