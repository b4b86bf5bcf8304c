#pragma once
#include <QObject>

#include <functional>

class QLineEdit;

// A box that takes codes typed or read by a bar-code scanner, which types the code and presses Enter.
// Enter hands the box's text to the taker. A code taken empties the box for the next one. A code refused
// (the taker has said why) stays in the box, selected and with the focus, so that the next scan replaces
// it whole instead of being appended to it and refused in turn. An empty box hands over nothing.
class ScanBox : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Taken,   // the box is emptied
        Refused, // the code stays, selected, with the focus
        Ignored, // the box is left as it is (nothing to take)
    };
    using Taker = std::function<Outcome(const QString &code)>;

    // Watches Enter in `box`; lives as long as the box.
    ScanBox(QLineEdit *box, Taker take);

    // Hands the box's text over as Enter does; false when the code was refused.
    bool submit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_box;
    Taker m_take;
};
