#include "platform/widgets/WidthLimit.h"

#include "platform/db/SqlConventions.h"

#include <QLineEdit>
#include <QValidator>

namespace {
// Runs after the line edit has applied its maximum length: drops what that cut left of a character.
class WholeCharacters : public QValidator
{
public:
    WholeCharacters(int width, QObject *parent) : QValidator(parent), m_width(width) {}

    State validate(QString &input, int &pos) const override
    {
        const QString fitted = Sql::truncateToWidth(input, m_width);
        if (fitted != input) {
            input = fitted;
            pos = qMin(pos, int(input.size()));
        }
        return Acceptable;
    }

private:
    int m_width;
};
} // namespace

void limitTextWidth(QLineEdit *edit, int width)
{
    if (!edit || width <= 0)
        return;
    edit->setMaxLength(width);
    edit->setValidator(new WholeCharacters(width, edit));
}
