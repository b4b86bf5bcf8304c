#pragma once
#include "shell/LayoutStore.h"

#include <QList>

class QComboBox;

// The layout drop-down of the batch print windows: the class's layouts (only the default one when the
// settings ask for a single layout), the memo as each item's hint, the default layout chosen (else the
// first). Returns the layouts in the box's order; `error` says why the store could not be read.
namespace LayoutBox {
QList<StoredLayout> fill(QComboBox *box, const LayoutStore &store, const QString &className, bool onlyDefault,
                         QString *error = nullptr);
}
