#pragma once

#include <QString>

#include <optional>

class Database;
class MessageSink;

// The password change of TPasswordChangeForm without its window: the entries are checked in
// order (the old password before the new ones), and the logged-on user's password is replaced
// when exactly one row changes. Entries are taken without blanks around them, as the logon takes
// them; a password beyond the column's 10 GB2312 bytes is refused, never cut. Every value is
// bound. Each refusal is a warning in the message sink given.
class PasswordChange
{
public:
    enum class Field { OldPassword, NewPassword, NewPasswordAgain };
    struct Outcome
    {
        bool changed = false;
        std::optional<Field> focus; // the entry to put the focus in after a refusal
    };

    PasswordChange(Database &db, MessageSink &messages);

    static constexpr int maxBytes = 10;
    static QString emptyOldPasswordMessage();

    // One press of "确定[F3]" by the user userId.
    Outcome change(const QString &userId, const QString &oldPassword, const QString &newPassword,
                   const QString &newPasswordAgain);

private:
    Outcome refuse(const QString &message, Field focus);
    bool oldPasswordMatches(const QString &userId, const QString &oldPassword);
    bool store(const QString &userId, const QString &oldPassword, const QString &newPassword);

    Database &m_db;
    MessageSink &m_messages;
};
