/*
 * Reads and writes a window's remembered size, maximised flag and zoom in Config.ini, and computes
 * the size a preview window should open at when nothing is remembered. Zooms pass through zoomText
 * and zoomFromText, so the file holds "PageWidth", "WholePage" or a whole percentage. Writers
 * first collect key–value pairs and write them in one call, only when there is something to write.
 */
#include "platform/report/PreviewPlacement.h"

#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"

#include <QList>
#include <QPair>
#include <cmath>

namespace PreviewPlacement {

namespace {
// A fresh IniFile is made for each read or write; nothing is cached between calls.
IniFile config() { return IniFile(AppPaths::programFile(QStringLiteral("Config.ini"))); }

constexpr int kMaxSide = 20000; // a damaged file never asks for more than a screen can hold
} // namespace

QString zoomText(const Zoom &zoom)
{
    switch (zoom.mode) {
    case Zoom::Mode::PageWidth:
        return QStringLiteral("PageWidth");
    case Zoom::Mode::WholePage:
        return QStringLiteral("WholePage");
    case Zoom::Mode::Factor:
        break;
    }
    // The factor is stored as a rounded percentage: 1.25 gives "125" and 0.333 gives "33".
    return QString::number(qRound(zoom.factor * 100));
}

std::optional<Zoom> zoomFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("PageWidth"), Qt::CaseInsensitive) == 0)
        return Zoom{Zoom::Mode::PageWidth, 1.0};
    if (t.compare(QLatin1String("WholePage"), Qt::CaseInsensitive) == 0)
        return Zoom{Zoom::Mode::WholePage, 1.0};
    bool ok = false;
    // Only whole numbers from 10 to 800 are accepted: "125" gives factor 1.25, while "5" or "abc"
    // give nullopt.
    const int percent = t.toInt(&ok);
    if (!ok || percent < 10 || percent > 800)
        return std::nullopt;
    return Zoom{Zoom::Mode::Factor, percent / 100.0};
}

WindowPlace readWindow(const QString &section)
{
    const IniFile ini = config();
    WindowPlace place;
    const int w = ini.readInteger(section, QStringLiteral("Width"));
    const int h = ini.readInteger(section, QStringLiteral("Height"));
    // A width or height that is missing, zero or above kMaxSide leaves the size unset; the
    // maximised flag is read regardless.
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide)
        place.size = QSize(w, h);
    place.maximized = ini.readBool(section, QStringLiteral("Maximized"));
    return place;
}

namespace {
void addWindowValues(const WindowPlace &place, QList<QPair<QString, QString>> &values)
{
    // Without a size, Maximized is not written either, so the file's old flag stays.
    if (!place.size)
        return;
    values.append({QStringLiteral("Width"), QString::number(place.size->width())});
    values.append({QStringLiteral("Height"), QString::number(place.size->height())});
    values.append({QStringLiteral("Maximized"), place.maximized ? QStringLiteral("1") : QStringLiteral("0")});
}
} // namespace

void writeWindow(const QString &section, const WindowPlace &place)
{
    QList<QPair<QString, QString>> values;
    addWindowValues(place, values);
    if (!values.isEmpty())
        config().writeValues(section, values); // a folder that cannot be written only loses the choice
}

Remembered read()
{
    const WindowPlace place = readWindow(kSection);
    Remembered r;
    r.size = place.size;
    r.maximized = place.maximized;
    r.zoom = zoomFromText(config().readString(kSection, QStringLiteral("Zoom")));
    return r;
}

void write(const Remembered &chosen)
{
    QList<QPair<QString, QString>> values;
    addWindowValues({chosen.size, chosen.maximized}, values);
    // The zoom is written even when no size was chosen.
    if (chosen.zoom)
        values.append({QStringLiteral("Zoom"), zoomText(*chosen.zoom)});
    if (!values.isEmpty())
        config().writeValues(kSection, values); // a folder that cannot be written only loses the choice
}

QSize fittingSize(const QSizeF &pageMm, double pxPerMm, const QSize &chrome, const QSize &minimum,
                  const QSize &available)
{
    // For example, a 210 mm page at 3.78 px/mm is 793.8 px, rounded up to 794. With 40 px of
    // chrome the width becomes 834, then it is raised to the minimum if smaller and cut to the
    // available width if larger.
    const QSize page(int(std::ceil(pageMm.width() * pxPerMm)), int(std::ceil(pageMm.height() * pxPerMm)));
    QSize want = (page + chrome).expandedTo(minimum);
    // An invalid or empty available size sets no upper bound.
    if (available.isValid() && !available.isEmpty())
        want = want.boundedTo(available);
    return want;
}

} // namespace PreviewPlacement
