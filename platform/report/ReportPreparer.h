#pragma once
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

// Layout + data -> pages of primitives.
//
// Each layout page starts on a new output page. On every output page: the page header at the top (after
// the report title on the first page), the page footer at the bottom; data bands flow in between and break
// to a new page when the next band does not fit above the page footer (and the column footer while data
// runs). The column header repeats above the data on every page, the column footer closes the data on every
// page. A master data band prints once per row of its data set (once when it has none); group headers
// before it and group footers after it break on their condition; detail bands after it print their rows
// for each master row. The report summary follows the data.
//
// Batches (many notes or statements in one run) use the group header's options: a header that resets page
// numbers starts each group on a new page numbered 1 with the group's own page count; one that resets line
// numbers restarts LINE#; one that repeats prints again below the page header of each further page of its
// group. A footer (or the summary) printed at the bottom sits right above the page footer, and a data band
// that fills empty rows draws frame-only rows down to the footers. A page footer reads the rows last printed
// on its page. A stretching memo longer than the room left continues at the top of the next pages.
class ReportPreparer
{
public:
    ReportPreparer(const ReportLayout &layout, const ReportDataRegistry &data, const ReportVariables &variables,
                   const ReportFunctions &functions);

    void setNow(const QDateTime &now) { m_now = now; }
    void setName(const QString &name) { m_name = name; }
    // Pages go to `sink` as soon as they are complete (their group's page count known), in order, instead
    // of into the prepared report: a batch prints while it prepares and never holds all its pages.
    void setPageSink(std::function<void(PreparedPage &)> sink) { m_sink = std::move(sink); }
    // False with `error` set when nothing could be prepared (no pages in the layout).
    bool prepare(PreparedReport *out, QString *error = nullptr);
    // The pages the last prepare() gave to the sink.
    int sentPages() const { return m_sentPages; }
    // Names that did not resolve, expressions that did not parse (each once).
    const QStringList &warnings() const { return m_warnings; }

private:
    const ReportLayout &m_layout;
    const ReportDataRegistry &m_data;
    const ReportVariables &m_vars;
    const ReportFunctions &m_fns;
    QDateTime m_now;
    QString m_name;
    QStringList m_warnings;
    std::function<void(PreparedPage &)> m_sink;
    int m_sentPages = 0;
};
