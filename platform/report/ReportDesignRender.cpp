#include "platform/report/ReportDesignRender.h"
#include "platform/report/ReportLayoutCheck.h"
#include "platform/report/ReportObjectRenderer.h"
#include "platform/report/ReportPainter.h"

#include <QPainter>
#include <optional>

using namespace ReportUnits;

namespace {

// The designer's stand-in for a printing run: it knows no data, no variables and no page numbers, so
// an expression shows what it can work out by itself (a constant) and nothing else.
class DesignContext : public ReportRenderContext
{
public:
    explicit DesignContext(const ReportObject &object) : m_object(object) {}

    QVariant field(const QString &, const QString &, bool *ok) override
    {
        *ok = false;
        return {};
    }
    QVariant variable(const QString &, bool *found) override
    {
        *found = false;
        return {};
    }
    QVariant special(const QString &, bool *found) override
    {
        *found = false;
        return {};
    }
    QVariant aggregate(const ReportExprNode *) override { return {}; }
    QVariant callFunction(const QString &, const QVariantList &, bool *found) override
    {
        *found = false;
        return {};
    }

    // A few values under the chart's own field names, so its kind, colours and labels can be judged.
    std::shared_ptr<ReportRowSource> dataSource(const QString &) override
    {
        const auto *chart = dynamic_cast<const ChartObject *>(&m_object);
        if (!chart)
            return nullptr;
        auto rows = std::make_shared<ReportMemoryRows>(QStringList{chart->categoryField, chart->valueField});
        const double sample[] = {50, 80, 35, 65};
        for (int i = 0; i < 4; ++i)
            rows->addRow({QString(QChar(u'A' + i)), sample[i]});
        return rows;
    }

    const ReportTemplate &objectTemplate(const ReportObject &object) override
    {
        if (!m_template) {
            ReportTemplate t = ReportTemplate::parse(ReportLayoutCheck::objectExpressionText(object));
            // bars drawn from a field are only known when printing: sample bars show size and place
            if (object.type() == ReportObjectType::Barcode && (!t.isConstant() || !object.dataField.isEmpty()))
                t = ReportTemplate::literal(QStringLiteral("1234567890"));
            m_template = std::move(t);
        }
        return *m_template;
    }

private:
    const ReportObject &m_object;
    std::optional<ReportTemplate> m_template;
};

QString writtenText(const MemoObject &memo)
{
    const QString text = memo.text();
    if (text.isEmpty() && !memo.dataField.isEmpty())
        return QLatin1Char('[') + memo.dataField + QLatin1Char(']');
    return text;
}

} // namespace

namespace ReportDesignRender {

std::vector<ReportPrimitive> primitives(const ReportObject &object, QPointF bandOriginMm)
{
    std::unique_ptr<ReportObject> shown;
    const ReportObject *o = &object;
    if (!object.visible) { // printed by nobody, but still laid out in the designer
        shown = object.clone();
        shown->visible = true;
        o = shown.get();
    }
    DesignContext ctx(*o);
    std::vector<ReportPrimitive> out;
    QString text;
    if (o->type() == ReportObjectType::Memo)
        text = writtenText(static_cast<const MemoObject &>(*o));
    ReportObjectRenderer::render(*o, bandOriginMm, o->geometry.height(), ctx, out,
                                 o->type() == ReportObjectType::Memo ? &text : nullptr);
    return out;
}

void paint(QPainter &painter, const ReportObject &object)
{
    const QRectF g = object.geometry.normalized();
    PreparedPage page;
    page.widthMm = pxToMm(qMax(1.0, g.width()));
    page.heightMm = pxToMm(qMax(1.0, g.height()));
    page.items = primitives(object, QPointF(-pxToMm(object.geometry.x()), -pxToMm(object.geometry.y())));
    ReportPainter::paintPage(painter, page, kPxPerMm);
}

} // namespace ReportDesignRender
