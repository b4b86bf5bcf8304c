/*
 * Implements the scope guards. FieldHandlerGuard detaches the named field handlers, and optionally
 * the before-post handler, on construction and attaches them again on destruction.
 * ScrollHandlerGuard does the same for the after-scroll handler and may run it once when the scope
 * ends.
 */
#include "platform/db/DataSetGuards.h"

FieldHandlerGuard::FieldHandlerGuard(DataSet &ds, const QStringList &fields, BeforePost beforePost)
    : m_ds(ds)
    , m_fields(fields)
    , m_beforePost(beforePost == DetachBeforePost)
{
    for (const QString &f : m_fields)
        m_ds.detachFieldHandler(f);
    if (m_beforePost)
        m_ds.detachBeforePost();
}

FieldHandlerGuard::~FieldHandlerGuard()
{
    for (const QString &f : m_fields)
        m_ds.attachFieldHandler(f);
    if (m_beforePost)
        m_ds.attachBeforePost();
}

ScrollHandlerGuard::ScrollHandlerGuard(DataSet &ds, Exit exit)
    : m_ds(ds)
    , m_exit(exit)
    , m_exceptions(std::uncaught_exceptions())
{
    m_ds.detachAfterScroll();
}

ScrollHandlerGuard::~ScrollHandlerGuard() noexcept(false)
{
    m_ds.attachAfterScroll();
    // Never run the handler while unwinding: a second exception would end the program.
    if (m_exit == RunOnExit && std::uncaught_exceptions() == m_exceptions && m_ds.isAfterScrollAttached()
        && m_ds.isActive())
        m_ds.runAfterScroll();
}
