#pragma once
#include "platform/widgets/GridSearch.h"

#include <QGroupBox>

class QRadioButton;

// The "匹配方式" choice of the find and filter dialogs: any part (the default), from the start, whole.
class TextMatchBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TextMatchBox(QWidget *parent = nullptr);

    TextMatch match() const;
    void setMatch(TextMatch match);

private:
    QRadioButton *m_anyPart;
    QRadioButton *m_fromStart;
    QRadioButton *m_whole;
};
