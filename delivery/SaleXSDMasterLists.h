#pragma once
#include "delivery/SaleXSDDropLists.h"
#include "platform/widgets/LookupBox.h"
#include "shell/NotePickTarget.h"

#include <QHash>
#include <QObject>
#include <optional>
#include <vector>

class RowStore;
class QWidget;

// The customers and products the note window offers: read once when the window opens and held in
// compact row stores (Qry_Dropclient, Qry_DropProduct); the multi-column drop-downs read the rows they
// show from there. The header's customer boxes, the line grid's product cells and
// the quick-search boxes all show these; a save changes only the records of the customer and products it wrote.
class SaleXSDMasterLists : public QObject
{
    Q_OBJECT
public:
    // `owner`: the window errors are reported over.
    explicit SaleXSDMasterLists(QWidget *owner);

    // Reads both tables and builds the drop-down records (an error is reported; the lists stay empty).
    void open();
    void close();

    // The customer drop-downs by header field ("clientcode", "clientname") and the product drop-downs by
    // line column ("itemcode", "itemname", "spec"), in their order.
    QStringList customerFields() const;
    QStringList productFields() const;
    LookupList customerLookup(const QString &field) const;
    LookupList productLookup(const QString &field) const;

    // Every customer / product held (the quick-search boxes list a field of them all).
    const RowStore *customers() const { return m_clients; }
    const RowStore *products() const { return m_products; }

    // The first customer whose code (or name) is `value`, exact and case-sensitive.
    std::optional<NotePickTarget::Customer> customer(bool byName, const QString &value) const;
    // The first product whose code / name / spec is `value` (exact, case-sensitive), active or not.
    std::optional<NotePickTarget::Product> product(const QString &column, const QString &value) const;

    // A change of one record of a customer drop-down, for the box that shows it.
    struct RecordChange
    {
        DropListRows::Change change;
        QStringList texts; // the record's texts after a replace or insert
    };
    struct Saved
    {
        QList<int> clientRows, productRows;                  // rows changed or added
        QHash<QString, QList<RecordChange>> customerChanges; // by header field
    };
    // After a save: the customer and the products the note names are read again, with what was added to
    // Client and ItemCode since they were read. The product cells follow at once (their records are
    // shared); the customer boxes take `customerChanges` so that they keep the text they show.
    Saved takeSaved(const QString &clientCode, const QStringList &productCodes);

private:
    void build();

    QWidget *m_owner;
    RowStore *m_clients = nullptr;
    RowStore *m_products = nullptr;
    // In the shapes' order; the records read through them, so they stay where they are.
    std::vector<DropListRows> m_customerDrops;
    std::vector<DropListRows> m_productDrops;
    QList<LookupRows *> m_customerRecords;
    QList<LookupRows *> m_productRecords;
};
