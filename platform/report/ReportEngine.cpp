#include "platform/report/ReportEngine.h"
#include "platform/os/Clock.h"
#include "platform/report/ReportLayoutCheck.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportPreparer.h"
#include "platform/report/ReportPreviewWindow.h"
#include "platform/report/ReportTemplate.h"
#include "platform/widgets/MessageService.h"

ReportEngine::ReportEngine(QObject *parent)
    : QObject(parent)
    , m_registry(&ReportDataRegistry::global())
    , m_printer(std::make_unique<QtPrinterBackend>())
{
    m_layout.addPage();
}

ReportEngine::~ReportEngine() = default;

void ReportEngine::setLayout(const ReportLayout &layout)
{
    m_layout = layout;
    m_prepared.clear();
    m_layoutErrors = ReportLayoutCheck::expressionErrors(m_layout);
}

bool ReportEngine::loadFromBytes(const QByteArray &bytes, QString *error)
{
    ReportLayout loaded;
    if (!ReportLayoutIO::load(bytes, &loaded, error))
        return false;
    adoptLoaded(std::move(loaded));
    return true;
}

bool ReportEngine::loadFromFile(const QString &path, QString *error)
{
    ReportLayout loaded;
    if (!ReportLayoutIO::loadFile(path, &loaded, error))
        return false;
    adoptLoaded(std::move(loaded));
    return true;
}

void ReportEngine::adoptLoaded(ReportLayout &&loaded)
{
    m_layout = std::move(loaded);
    m_prepared.clear();
    m_layoutErrors = ReportLayoutCheck::expressionErrors(m_layout);
    if (onLoadReportSetting)
        onLoadReportSetting(*this);
    emit layoutLoaded();
}

QByteArray ReportEngine::saveToBytes() const { return ReportLayoutIO::save(m_layout); }

bool ReportEngine::saveToFile(const QString &path, QString *error) const
{
    return ReportLayoutIO::saveFile(m_layout, path, error);
}

void ReportEngine::clear()
{
    m_layout.clear();
    m_layout.addPage();
    m_prepared.clear();
    m_warnings.clear();
}

template <class F> bool ReportEngine::withObject(const QString &name, F f)
{
    ReportObject *o = m_layout.findObject(name);
    if (!o)
        return false;
    f(*o);
    m_prepared.clear(); // what was prepared no longer matches the layout
    return true;
}

bool ReportEngine::setMemoText(const QString &name, const QString &text)
{
    MemoObject *m = findMemo(name);
    if (!m)
        return false;
    m->setText(text, true);
    m->dataField.clear();
    m_prepared.clear();
    return true;
}

bool ReportEngine::setAlignment(const QString &name, ReportHAlign align)
{
    MemoObject *m = findMemo(name);
    if (!m)
        return false;
    m->hAlign = align;
    m_prepared.clear();
    return true;
}

bool ReportEngine::setGeometry(const QString &name, const QRectF &g)
{
    return withObject(name, [&](ReportObject &o) { o.geometry = g; });
}

bool ReportEngine::setFontSize(const QString &name, double size)
{
    return withObject(name, [&](ReportObject &o) {
        if (auto *m = dynamic_cast<MemoObject *>(&o))
            m->font.pointSize = size;
        else if (auto *b = dynamic_cast<BarcodeObject *>(&o))
            b->font.pointSize = size;
        else if (auto *c = dynamic_cast<MoneyBoxObject *>(&o))
            c->font.pointSize = size;
        else if (auto *c = dynamic_cast<ChartObject *>(&o))
            c->font.pointSize = size;
    });
}

bool ReportEngine::setFontColor(const QString &name, const QColor &color)
{
    return withObject(name, [&](ReportObject &o) {
        if (auto *m = dynamic_cast<MemoObject *>(&o))
            m->font.color = color;
        else if (auto *b = dynamic_cast<BarcodeObject *>(&o))
            b->font.color = color;
        else if (auto *c = dynamic_cast<MoneyBoxObject *>(&o))
            c->font.color = color;
        else if (auto *c = dynamic_cast<ChartObject *>(&o))
            c->font.color = color;
    });
}

bool ReportEngine::setVisible(const QString &name, bool visible)
{
    return withObject(name, [&](ReportObject &o) { o.visible = visible; });
}

namespace {
bool citesField(const ReportExprNode &n)
{
    if (n.kind == ReportExprNode::Kind::Field)
        return true;
    for (const auto &c : n.children)
        if (c && citesField(*c))
            return true;
    return false;
}

// An expression that reads a data set's field binds the object just as a data field does (a bar code is
// as often given [Form.DataSet."Code"] as a binding); unbinding drops it too, literal text stays.
// `bare`: the object reads its expression without brackets (check box, money box); a bar code's text
// outside brackets is literal.
void dropFieldExpression(QString &expression, bool bare)
{
    QString text = expression.trimmed();
    if (text.isEmpty())
        return;
    if (bare && !text.contains(u'['))
        text = u'[' + text + u']';
    const ReportTemplate parsed = ReportTemplate::parse(text);
    for (const auto &s : parsed.segments())
        if (s.expr && citesField(*s.expr)) {
            expression.clear();
            return;
        }
}
} // namespace

bool ReportEngine::unbindField(const QString &name)
{
    return withObject(name, [&](ReportObject &o) {
        o.dataField.clear();
        if (auto *b = dynamic_cast<BarcodeObject *>(&o))
            dropFieldExpression(b->expression, false);
        else if (auto *c = dynamic_cast<CheckBoxObject *>(&o))
            dropFieldExpression(c->expression, true);
        else if (auto *m = dynamic_cast<MoneyBoxObject *>(&o))
            dropFieldExpression(m->expression, true);
    });
}

bool ReportEngine::prepare(QString *error) { return prepareInto({}, error); }

bool ReportEngine::prepareInto(const std::function<void(PreparedPage &)> &sink, QString *error)
{
    ReportPreparer p(m_layout, *m_registry, ReportVariables::global(), ReportFunctions::global());
    p.setNow(Clock::instance().now());
    p.setName(m_fileName);
    if (sink)
        p.setPageSink(sink);
    PreparedReport out;
    if (!p.prepare(&out, error))
        return false;
    m_prepared = std::move(out);
    m_sentPages = p.sentPages();
    // Faults of the layout first (checked again: a program hook may have changed a text since loading),
    // then what the data brought up; each once.
    m_layoutErrors = ReportLayoutCheck::expressionErrors(m_layout);
    m_warnings = m_layoutErrors;
    for (const QString &w : p.warnings())
        if (!m_warnings.contains(w))
            m_warnings << w;
    return true;
}

QStringList ReportEngine::printerList() const
{
    QStringList list{QStringLiteral("默认打印机"), QStringLiteral("虚拟打印机")};
    return list + m_printer->installedPrinters();
}

QString ReportEngine::selectedPrinterName() const
{
    const QStringList installed = m_printer->installedPrinters();
    const int i = m_printerIndex - 2;
    if (i >= 0 && i < installed.size())
        return installed[i];
    const QString byDefault = m_printer->defaultPrinter();
    // printers installed but none made the default: the first one rather than a job to nowhere
    return byDefault.isEmpty() && !installed.isEmpty() ? installed.first() : byDefault;
}

void ReportEngine::setPrinterBackend(std::unique_ptr<ReportPrinterBackend> backend)
{
    m_printer = backend ? std::move(backend) : std::make_unique<QtPrinterBackend>();
}

bool ReportEngine::print(QWidget *parent, QString *error)
{
    // Every print of every window comes here, so this is the one place that tells about a computer
    // without printers (one text, one caption); the preview and its PDF export stay open to the user.
    if (m_printer->installedPrinters().isEmpty()) {
        MessageService::information(parent, ReportPrinting::kNoPrinterMessage, QStringLiteral("提示"));
        return false;
    }
    // Nothing prepared yet: the pages go to the printer as they are prepared, so a long batch starts
    // printing at once and never holds all its pages. Pages already prepared (the preview's) print as
    // they are.
    const bool streamed = m_prepared.isEmpty();
    ReportPrintOptions options;
    options.printerName = selectedPrinterName();
    options.jobName = m_fileName.isEmpty() ? QStringLiteral("报表") : m_fileName;
    if (m_showPrintDialog && !m_printer->askOptions(parent, options, streamed ? 0 : m_prepared.pageCount()))
        return true; // cancelled: nothing printed, nothing to report
    std::unique_ptr<ReportPrintJob> job = m_printer->open(options, error);
    if (!job)
        return false;
    ReportPrintStream stream(std::move(job), options);
    if (streamed) {
        if (!prepareInto([&stream](PreparedPage &page) { stream.add(page); }, error)) {
            stream.abort();
            return false;
        }
    } else {
        for (const PreparedPage &page : m_prepared.pages)
            stream.add(page);
    }
    // The print hook logs the job as printed: a job the printer refused or broke off must not be logged
    // as a success, so the hook runs once every page has gone to the printer.
    if (!stream.finish(error))
        return false;
    if (onPrintReport)
        onPrintReport(*this);
    emit printStarted();
    return true;
}

bool ReportEngine::showPreview(QWidget *parent, bool modal, QString *error)
{
    if (m_prepared.isEmpty() && !prepare(error))
        return false;
    if (modal) {
        std::unique_ptr<ReportPreviewWindow> w(createPreview(parent));
        MessageService::modal(w.get());
    } else {
        ReportPreviewWindow *w = createPreview(parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    return true;
}

ReportPreviewWindow *ReportEngine::createPreview(QWidget *parent) { return new ReportPreviewWindow(*this, parent); }
