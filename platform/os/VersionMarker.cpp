#include "platform/os/VersionMarker.h"

#include <QByteArray>
#include <QFile>

// The marker: a fixed tag, the version, then a NUL. Only Sale links this symbol in (see CMakeLists.txt).
extern "C" __attribute__((used)) const char sale_file_version_marker[] =
    "\x01" "LCSaleFileVersion=" SALE_FILE_VERSION "\x01";

namespace VersionMarker {

QString ownVersion() { return QStringLiteral(SALE_FILE_VERSION); }

QString getFileVersion(const QString &filePath)
{
    // Built at run time so that the search pattern itself never looks like a marker inside a file.
    QByteArray tag("\x01" "LCSaleFileVersion");
    tag.append('=');

    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("0.0.0.0");
    const QByteArray data = f.readAll();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = data.indexOf(tag, from);
        if (at < 0)
            break;
        const qsizetype start = at + tag.size();
        const qsizetype end = data.indexOf('\x01', start);
        if (end > start && end - start <= 32) {
            const QByteArray v = data.mid(start, end - start);
            bool ok = !v.isEmpty();
            for (char c : v)
                ok = ok && ((c >= '0' && c <= '9') || c == '.');
            if (ok)
                return QString::fromLatin1(v);
        }
        from = at + 1;
    }
    return QStringLiteral("0.0.0.0");
}

} // namespace VersionMarker
