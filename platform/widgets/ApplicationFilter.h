#pragma once

#include <QCoreApplication>
#include <QPointer>

// An event filter of the whole application, made once however often it is asked for: the keys and lists
// every window shares are decided in one place, not window by window.
template <class Filter> void installApplicationFilter()
{
    static QPointer<Filter> filter;
    if (filter || !qApp)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}
