/*
 * Writes a set of malformed layout files into a folder and describes each one with a label, its
 * path and a piece of the refusal text expected for it. The set holds a truncated layout, a sparse
 * file of 200 MB, 100,000 nested elements, and memos or pages of impossible geometry. Any failed
 * write returns an empty list, so no test runs over a partial set. peakMemory lets a test see how
 * much memory an import took.
 */
#include "tests/common/HostileLayoutFiles.h"

#include "platform/report/ReportLayoutIO.h"
#include "tests/common/ListLayoutRows.h"

#include <QDir>
#include <QFile>
#include <sys/resource.h>

namespace HostileLayoutFiles {

namespace {
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the whole of `bytes` was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A layout of ours with one memo whose attributes are `memoAttrs`, on a page with `pageAttrs` (its size).
QByteArray layoutWith(const QByteArray &pageAttrs, const QByteArray &memoAttrs)
{
    // The signature comes first, then the XML. The memo's text refers to a Price field.
    return ReportLayoutIO::signature()
           + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"2\">"
             "<page name=\"Page1\" "
           + pageAttrs
           + ">"
             "<band type=\"MasterData\" name=\"MasterData1\" height=\"24\">"
             "<object type=\"Memo\" name=\"Memo1\" "
           + memoAttrs
           + "><text>[Price]</text></object>"
             "</band></page></report>";
}
} // namespace

QList<File> write(const QString &dirPath)
{
    const QDir dir(dirPath);
    QList<File> out;

    const QByteArray good = ListLayoutRows::layout(QStringLiteral("截断的样式"), QStringLiteral("DM1.Rmd_CpInfo"),
                                                   {QStringLiteral("code"), QStringLiteral("name")});
    out.append(
        {QStringLiteral("truncated"), dir.filePath(QStringLiteral("truncated.rmf")), QStringLiteral("文件不完整")});
    // Two thirds of the good bytes, so the XML stops partway: 900 bytes would keep 600.
    if (!writeFile(out.last().path, good.left(good.size() * 2 / 3)))
        return {};

    // A good beginning, then 200 MB that are never written: the file system keeps it sparse.
    out.append({QStringLiteral("200 MB"), dir.filePath(QStringLiteral("huge.rmf")), QStringLiteral("过大")});
    {
        QFile f(out.last().path);
        // Half of the good layout is written, then resize extends the file to 209,715,200 bytes
        // without writing the rest.
        if (!f.open(QIODevice::WriteOnly) || f.write(good.left(good.size() / 2)) < 0 || !f.resize(200LL * 1024 * 1024))
            return {};
    }

    out.append({QStringLiteral("100,000 nested elements"), dir.filePath(QStringLiteral("nested.rmf")),
                QStringLiteral("嵌套")});
    {
        QByteArray nested = ReportLayoutIO::signature() + "<report version=\"2\"><page name=\"Page1\">";
        // Each level adds 3 bytes for <a> and 4 for </a>, and the 32 spare bytes cover the closing
        // tags.
        nested.reserve(nested.size() + 100000 * 7 + 32);
        for (int i = 0; i < 100000; ++i)
            nested += "<a>";
        for (int i = 0; i < 100000; ++i)
            nested += "</a>";
        nested += "</page></report>";
        if (!writeFile(out.last().path, nested))
            return {};
    }

    // Valid XML whose numbers are absurd. Each entry holds a case name, a file name, page
    // attributes, memo attributes and the expected reason.
    const struct
    {
        const char *name, *file;
        QByteArray page, memo;
        const char *reason;
    } geometry[] = {
        {"huge size", "huge-size.rmf", "width=\"210\" height=\"297\"",
         "x=\"0\" y=\"0\" width=\"1e300\" height=\"1e300\"", "无法打印"},
        {"negative size", "negative-size.rmf", "width=\"210\" height=\"297\"",
         "x=\"0\" y=\"0\" width=\"-500\" height=\"-20\"", "无法打印"},
        {"NaN position", "nan.rmf", "width=\"210\" height=\"297\"", "x=\"NaN\" y=\"0\" width=\"100\" height=\"20\"",
         "无法打印"},
        {"paper of a light year", "paper.rmf", "width=\"9.46e18\" height=\"297\"",
         "x=\"0\" y=\"0\" width=\"100\" height=\"20\"", "纸张尺寸"},
    };
    for (const auto &g : geometry) {
        out.append(
            {QString::fromLatin1(g.name), dir.filePath(QString::fromLatin1(g.file)), QString::fromUtf8(g.reason)});
        if (!writeFile(out.last().path, layoutWith(g.page, g.memo)))
            return {};
    }
    return out;
}

qint64 peakMemory()
{
    // Zeroed first, so a failing call yields 0.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024; // kilobytes on Linux
}

} // namespace HostileLayoutFiles
