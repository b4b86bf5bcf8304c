#pragma once
#include <QCheckBox>

// A check box that can be read-only: a click on a read-only box leaves it as it is and reports the
// attempt, so the window can say why the box may not change.
class UserCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    void setReadOnly(bool ro)
    {
        m_readOnly = ro;
        setFocusPolicy(ro ? Qt::NoFocus : Qt::StrongFocus);
    }
    bool isReadOnly() const { return m_readOnly; }

signals:
    void refused();

protected:
    void nextCheckState() override
    {
        if (m_readOnly) {
            emit refused();
            return;
        }
        QCheckBox::nextCheckState();
    }

private:
    bool m_readOnly = false;
};
