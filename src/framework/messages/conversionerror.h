#pragma once

#include <QString>

#include <stdexcept>

// A text that could not be read as the value a field or format needs. The kind tells the
// application-wide handler which instruction to show; the message is shown for other kinds.
class ConversionError : public std::runtime_error
{
public:
    enum class Kind {
        InvalidDate,    // not a valid date: the user is told the date format
        FormatMismatch, // a format and its arguments do not fit together
        Other,          // any other conversion: the message itself is shown
    };

    ConversionError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_message(message)
    {}

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};
