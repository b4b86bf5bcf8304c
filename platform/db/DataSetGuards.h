#pragma once
#include "platform/db/DataSet.h"

#include <QStringList>
#include <exception>

// Detaches the change handlers of the named fields (and, optionally, the before-post handler) for the
// lifetime of the guard. They are attached again when the guard goes out of scope, also when an exception
// leaves the block. Guards nest: a handler runs again only when every guard that detached it is gone.
//
//   {
//       FieldHandlerGuard g(lines, {"itemcode", "itemname", "spec", "price", "zk", "cbj"},
//                           FieldHandlerGuard::DetachBeforePost);
//       lines.append(); ... lines.post();
//   } // handlers back
class FieldHandlerGuard
{
public:
    enum BeforePost { KeepBeforePost, DetachBeforePost };
    FieldHandlerGuard(DataSet &ds, const QStringList &fields, BeforePost beforePost = KeepBeforePost);
    ~FieldHandlerGuard();
    FieldHandlerGuard(const FieldHandlerGuard &) = delete;
    FieldHandlerGuard &operator=(const FieldHandlerGuard &) = delete;

private:
    DataSet &m_ds;
    QStringList m_fields;
    bool m_beforePost;
};

// Suspends the after-scroll handler while a list is reopened or walked. On leaving the block the handler
// is attached again and - with RunOnExit, when the block ended normally - run once for the row that is
// current then. When an exception leaves the block the handler is only attached again.
class ScrollHandlerGuard
{
public:
    enum Exit { RunOnExit, AttachOnly };
    explicit ScrollHandlerGuard(DataSet &ds, Exit exit = RunOnExit);
    ~ScrollHandlerGuard() noexcept(false);
    ScrollHandlerGuard(const ScrollHandlerGuard &) = delete;
    ScrollHandlerGuard &operator=(const ScrollHandlerGuard &) = delete;

private:
    DataSet &m_ds;
    Exit m_exit;
    int m_exceptions;
};

// Freezes the grids and editors of a data set (no repaint per row) while program code walks or fills it;
// they are refreshed once at the end.
class ControlsFreezer
{
public:
    explicit ControlsFreezer(DataSet &ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlsFreezer() { m_ds.enableControls(); }
    ControlsFreezer(const ControlsFreezer &) = delete;
    ControlsFreezer &operator=(const ControlsFreezer &) = delete;

private:
    DataSet &m_ds;
};
