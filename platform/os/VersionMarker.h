#pragma once
#include <QString>

// Sale carries its file version as a marker string inside the program file, standing in for the
// Windows version resource. GetFileVersion reads it back from any file.
namespace VersionMarker {
// The version compiled into this build.
QString ownVersion();
// The version marked in `filePath`, or "0.0.0.0" when the file is missing or carries no marker.
QString getFileVersion(const QString &filePath);
} // namespace VersionMarker
