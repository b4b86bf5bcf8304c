#include "platform/os/VersionMarker.h"

#include <QFile>

namespace {
constexpr char kDelimiter = '\x01';
// A version text is short; a tag followed by a longer run without the closing byte is no marker.
constexpr qsizetype kMaxVersionLength = 64;

// Built at run time so that the search pattern itself never shows up as a marker inside a file.
QByteArray tag()
{
    QByteArray t(1, kDelimiter);
    t.append("LCSaleFileVersion");
    t.append('=');
    return t;
}

} // namespace

namespace VersionMarker {

QString ownVersion() { return QStringLiteral(SALE_FILE_VERSION); }

bool isVersionText(const QByteArray &v)
{
    if (v.isEmpty())
        return false;
    bool digit = false;
    for (char c : v) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.')
            return false;
    }
    return digit;
}

QByteArray markerFor(const QString &version)
{
    QByteArray m = tag();
    m.append(version.toLatin1());
    m.append(kDelimiter);
    return m;
}

QString versionInBytes(const QByteArray &data)
{
    const QByteArray t = tag();
    for (qsizetype at = data.indexOf(t); at >= 0; at = data.indexOf(t, at + 1)) {
        const qsizetype start = at + t.size();
        const qsizetype end = data.indexOf(kDelimiter, start);
        if (end < 0 || end - start > kMaxVersionLength)
            continue;
        const QByteArray v = data.mid(start, end - start);
        return isVersionText(v) ? QString::fromLatin1(v) : QString();
    }
    return QStringLiteral("0.0.0.0");
}

QString getFileVersion(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("0.0.0.0");
    // Program files run to many megabytes: look at them through a mapping where the system allows it.
    if (f.size() > 0) {
        if (uchar *p = f.map(0, f.size())) {
            const QString v = versionInBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(p), f.size()));
            f.unmap(p);
            return v;
        }
    }
    return versionInBytes(f.readAll());
}

} // namespace VersionMarker
