/*
 * Serializes a prepared report to a byte array and back, and to and from files. save writes the
 * report name, then each page's size in mm and its primitives into a stream. Each primitive goes
 * out as its object name, its variant index and that alternative's fields. The stream is
 * compressed and placed after the signature line and a 32-bit format version. load checks the
 * signature and version, uncompresses, and reads the same fields in the same order, letting the
 * version decide which text fields exist. saveFile and loadFile wrap these two with QSaveFile and
 * QFile.
 */
#include "platform/report/PreparedReport.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {
// load matches these bytes with startsWith, and their length fixes where the version field begins.
const char kSignature[] = "SALE-REPORT-PREPARED\n";
// 2: texts carry their turn. Files of version 1 still open (their texts are all upright).
// 3: wrapped texts carry their lines. Files of earlier versions still open (their texts break on the device).
constexpr qint32 kVersion = 3;

// The field order here and in operator>> must stay identical; text and barcode primitives both
// carry a font.
QDataStream &operator<<(QDataStream &s, const ReportFont &f)
{
    return s << f.family << f.pointSize << f.bold << f.italic << f.underline << f.strikeOut << f.color;
}
QDataStream &operator>>(QDataStream &s, ReportFont &f)
{
    return s >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline >> f.strikeOut >> f.color;
}

void write(QDataStream &s, const ReportPrimitive &p)
{
    // The variant index is the kind tag that read() switches on. It follows the order of
    // alternatives in ReportPrimitive::data, so reordering them changes what saved files decode
    // to.
    s << p.objectName << qint32(p.data.index());
    std::visit(
        [&](const auto &d) {
            using T = std::decay_t<decltype(d)>;
            // Each branch's field order must match the same case in read(). rotation and lines
            // come last so that version 1 and 2 files are a prefix of this layout.
            if constexpr (std::is_same_v<T, PrimText>)
                s << d.rect << d.text << d.font << qint32(d.hAlign) << qint32(d.vAlign) << d.wordWrap << d.rotation
                  << d.lines;
            else if constexpr (std::is_same_v<T, PrimLine>)
                s << d.from << d.to << d.width << d.color << qint32(d.style);
            else if constexpr (std::is_same_v<T, PrimRect>)
                s << d.rect << d.fill << qint32(d.sides) << d.width << d.color << qint32(d.style);
            else if constexpr (std::is_same_v<T, PrimImage>)
                s << d.rect << d.image << d.keepAspect;
            else if constexpr (std::is_same_v<T, PrimBarcode>)
                s << d.rect << qint32(d.symbology) << d.data << d.showText << d.font;
            else if constexpr (std::is_same_v<T, PrimPolygon>)
                s << d.points << d.fill << d.color << d.width;
        },
        p.data);
}

// Reads one primitive written by write(). Fields added in later versions are read only when
// `version` has them, so older files keep the defaults (rotation 0, no lines). Returns false for
// an unknown kind or when the stream has failed.
bool read(QDataStream &s, ReportPrimitive &p, qint32 version)
{
    qint32 kind = -1, a = 0, b = 0;
    s >> p.objectName >> kind;
    switch (kind) {
    case 0: {
        PrimText d;
        s >> d.rect >> d.text >> d.font >> a >> b >> d.wordWrap;
        if (version >= 2)
            s >> d.rotation;
        if (version >= 3)
            s >> d.lines;
        // Out-of-range alignments and pen styles from a damaged file are clamped rather than cast
        // as they stand; a stored hAlign of 7 becomes 3.
        d.hAlign = ReportHAlign(qBound(0, a, 3));
        d.vAlign = ReportVAlign(qBound(0, b, 2));
        p.data = d;
        break;
    }
    case 1: {
        PrimLine d;
        s >> d.from >> d.to >> d.width >> d.color >> a;
        d.style = Qt::PenStyle(qBound(0, a, 5));
        p.data = d;
        break;
    }
    case 2: {
        PrimRect d;
        s >> d.rect >> d.fill >> a >> d.width >> d.color >> b;
        d.sides = a;
        d.style = Qt::PenStyle(qBound(0, b, 5));
        p.data = d;
        break;
    }
    case 3: {
        PrimImage d;
        s >> d.rect >> d.image >> d.keepAspect;
        p.data = d;
        break;
    }
    case 4: {
        PrimBarcode d;
        s >> d.rect >> a >> d.data >> d.showText >> d.font;
        // Only a stored 1 reads as Code39; any other value gives Code128.
        d.symbology = a == 1 ? BarcodeType::Code39 : BarcodeType::Code128;
        p.data = d;
        break;
    }
    case 5: {
        PrimPolygon d;
        s >> d.points >> d.fill >> d.color >> d.width;
        p.data = d;
        break;
    }
    default:
        return false;
    }
    return s.status() == QDataStream::Ok;
}
} // namespace

QStringList PreparedPage::texts() const
{
    QStringList out;
    for (const auto &i : items)
        if (const PrimText *t = i.text())
            out << t->text;
    return out;
}

// Returns the first primitive with that object name that is a text; a non-text primitive with the
// same name is passed over.
const PrimText *PreparedPage::findText(const QString &objectName) const
{
    for (const auto &i : items)
        if (i.objectName == objectName)
            if (const PrimText *t = i.text())
                return t;
    return nullptr;
}

// Only the name, page sizes and items are written. Each page's print offset and background are
// left out, so after load they are default-constructed.
QByteArray PreparedReport::save() const
{
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << name << quint32(pages.size());
        for (const auto &p : pages) {
            s << p.widthMm << p.heightMm << quint32(p.items.size());
            for (const auto &i : p.items)
                write(s, i);
        }
    }
    // The header stays uncompressed so that load can check the signature and version before
    // uncompressing anything.
    QByteArray out(kSignature);
    QDataStream head(&out, QIODevice::Append);
    head.setVersion(QDataStream::Qt_6_0);
    // kVersion is a qint32, so it takes the four bytes that load reads with mid(sig.size(), 4).
    head << kVersion;
    out += qCompress(body);
    return out;
}

// `out` is assigned only on success; on any failure it keeps what it held and pages read so far
// are dropped. `error` may be null.
bool PreparedReport::load(const QByteArray &bytes, PreparedReport *out, QString *error)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    const QByteArray sig(kSignature);
    if (!bytes.startsWith(sig)) {
        err = QStringLiteral("不是本系统保存的报表文件，无法打开。");
        return false;
    }
    QDataStream head(bytes.mid(sig.size(), 4));
    head.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    head >> version;
    if (version < 1 || version > kVersion) {
        err = QStringLiteral("报表文件的版本不受支持，无法打开。");
        return false;
    }
    // qUncompress gives an empty array when the data cannot be uncompressed, which the isEmpty
    // check below treats as damage.
    const QByteArray body = qUncompress(bytes.mid(sig.size() + 4));
    PreparedReport r;
    QDataStream s(body);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 pageCount = 0;
    s >> r.name >> pageCount;
    // The count limits stop a damaged count from driving a very long loop; a page count of
    // 2,000,000 is rejected at once.
    bool ok = !body.isEmpty() && s.status() == QDataStream::Ok && pageCount < 1000000;
    for (quint32 i = 0; ok && i < pageCount; ++i) {
        PreparedPage p;
        quint32 n = 0;
        s >> p.widthMm >> p.heightMm >> n;
        ok = s.status() == QDataStream::Ok && n < 10000000;
        for (quint32 k = 0; ok && k < n; ++k) {
            ReportPrimitive prim;
            ok = read(s, prim, version);
            if (ok)
                p.items.push_back(std::move(prim));
        }
        if (ok)
            r.pages.push_back(std::move(p));
    }
    if (!ok) {
        err = QStringLiteral("报表文件已损坏，无法打开。");
        return false;
    }
    *out = std::move(r);
    return true;
}

bool PreparedReport::saveFile(const QString &path, QString *error) const
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(save()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法保存文件“%1”：%2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool PreparedReport::loadFile(const QString &path, PreparedReport *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件“%1”：%2").arg(path, f.errorString());
        return false;
    }
    return load(f.readAll(), out, error);
}
