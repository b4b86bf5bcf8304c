#pragma once
#include "platform/report/ReportModel.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// The properties the property panel edits, as one table: what each is called, which editor it takes,
// which objects have it and how it is read and written. Values are plain variants: texts, numbers, bools,
// colours, choice indexes and (pictures) encoded bytes.
enum class PropertyEditor {
    Text,
    MultiLine,
    Int,
    Double,
    Bool,
    Choice,
    Color,
    FontFamily,
    Format,
    DataSet,
    Field,
    Picture
};

struct ObjectProperty
{
    QString key;
    QString label;
    PropertyEditor editor;
    QStringList choices; // Choice: the texts shown, the value is the index
    std::function<bool(const ReportObject &)> applies;
    std::function<QVariant(const ReportObject &)> get;
    // Returns false when the value is refused (a taken name) or changes nothing.
    std::function<bool(ReportLayout &, ReportObject &, const QVariant &)> set;
};

struct BandProperty
{
    QString key;
    QString label;
    PropertyEditor editor;
    std::function<QVariant(const ReportBand &)> get;
    std::function<bool(ReportLayout &, ReportBand &, const QVariant &)> set;
    std::function<bool(const ReportBand &)> applies = [](const ReportBand &) { return true; };
};

namespace DesignerProperties {
const std::vector<ObjectProperty> &objectProperties();
const std::vector<BandProperty> &bandProperties();
const ObjectProperty *objectProperty(const QString &key);
const BandProperty *bandProperty(const QString &key);
// The font an object prints its text with (nullptr for objects without text).
ReportFont *fontOf(ReportObject &o);
const ReportFont *fontOf(const ReportObject &o);
// Display formats offered in the format box.
QStringList commonFormats();
} // namespace DesignerProperties
