#pragma once
#include <QString>
#include <stdexcept>

// Errors of the data layer: a failed statement, a conflicting write, a call in the wrong state. The
// message is ready to be shown to the user.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
