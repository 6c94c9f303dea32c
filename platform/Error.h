#pragma once
// The one error type of the core library: a message for the user (and, for
// statements, the statement text). Forms let it through to the standard error box.
#include <QString>
#include <stdexcept>

namespace kvt {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kvt
