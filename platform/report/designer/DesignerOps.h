#pragma once
#include "platform/report/ReportModel.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// Edits of a layout that the designer offers, as plain functions on the model (each returns whether
// anything changed). Objects are named, bands addressed by page and index.
namespace DesignerOps {

// Where bands of each kind usually stand on a page, top to bottom.
int bandRank(BandType t);
QString bandCaption(BandType t); // "主数据" ...
QString objectCaption(ReportObjectType t);

// Band placement: where a band starts on its page, in layout pixels from the paper's top-left corner.
QPointF bandOrigin(const ReportPage &page, int bandIndex);
int bandIndexOf(const ReportPage &page, const ReportBand *band);
// An object's rectangle measured from the paper's top-left corner (the stored geometry is relative to its
// band, whose left edge is the page margin), and the move that puts its top-left corner at `paperTopLeft`.
QRectF paperRect(const ReportObject *o);
void setPaperPos(ReportObject *o, QPointF paperTopLeft);
// The band whose area holds the page point `y` (the last band when below all; -1 when there is none).
int bandAt(const ReportPage &page, double y);

// Adds a band in its usual place among the page's bands; returns its index.
int addBand(ReportLayout &layout, int pageIndex, BandType type);
bool removeBand(ReportLayout &layout, int pageIndex, int bandIndex);
// A band name not used on any page: "MasterData1"...
QString uniqueBandName(const ReportLayout &layout, BandType type);

// Adds an object of a kind with its usual size at `pos` (band coordinates); returns its name.
QString addObject(ReportLayout &layout, int pageIndex, int bandIndex, ReportObjectType type, QPointF pos,
                  const QString &memoText = QString());
bool removeObjects(ReportLayout &layout, const QStringList &names);
// Puts `object` into `band` at position `index` of its drawing order (clamped).
void insertObjectAt(ReportBand *band, int index, std::unique_ptr<ReportObject> object);

bool moveObjects(ReportLayout &layout, const QStringList &names, double dx, double dy);
bool resizeObjects(ReportLayout &layout, const QStringList &names, double dw, double dh);
bool setGeometry(ReportLayout &layout, const QString &name, const QRectF &geometry);
// Moves an object to another band of its page, keeping its place on the paper.
bool moveToBand(ReportLayout &layout, const QString &name, int bandIndex);

enum class Align { Left, Right, Top, Bottom, HCenter, VCenter };
enum class SameSize { Width, Height, Both };
// The first named object is the reference; positions on the paper count, so objects of other bands align.
bool align(ReportLayout &layout, const QStringList &names, Align how);
bool sameSize(ReportLayout &layout, const QStringList &names, SameSize how);
bool bringToFront(ReportLayout &layout, const QStringList &names);
bool sendToBack(ReportLayout &layout, const QStringList &names);

double snap(double value, double grid);

// Copies of objects for the clipboard, in the stored layout format.
QByteArray copyObjects(const ReportLayout &layout, const QStringList &names);
// Adds the copied objects to a band, shifted by `offset`, under free names; returns the new names.
QStringList pasteObjects(ReportLayout &layout, int pageIndex, int bandIndex, const QByteArray &data, QPointF offset);

// The objects of page `pageIndex` (every page when -1) that reach past the paper's edge as the designer
// draws them: such parts print nowhere. Names in page and drawing order.
QStringList objectsOutsidePaper(const ReportLayout &layout, int pageIndex = -1);
// What the designer tells about them ("提示"), each by what the clerk sees of it; empty when `names` is
// empty.
QString outsidePaperMessage(const ReportLayout &layout, const QStringList &names);
// An object as the clerk sees it on the canvas: its kind, its text (or field, expression, title) and where
// it sits on the paper: 文本“合计：[SUM(...)]”（左 26.0 毫米，上 140.0 毫米）.
QString clerkLabel(const ReportObject &o);

// The page and band of an object (false when there is no such object).
bool locate(const ReportLayout &layout, const QString &name, int *pageIndex, int *bandIndex);
int pageIndexOf(const ReportLayout &layout, const ReportPage *page);

} // namespace DesignerOps
