#pragma once

#include <QString>

#include <optional>

class Database;
class MessageSink;
struct AppState;

// What the operator typed into the enrolment dialog, untrimmed.
struct EnrolmentEntries
{
    QString orgName;
    QString postcode;
    QString fax;
    QString phone;
    QString address;
    QString imeName;
    QString userId;
    QString userName;
    QString password;
    QString passwordAgain;
};

// The enrolment of TEnrolForm without its window: the checks of the typed values, the
// organisation as the root row "G001" of SYS_COMPANY_TABLE, the first administrator with full
// rights on every function, and the application state of the enrolled user. The settings dialog
// and the template seeding follow it in the dialog. Every typed value goes into the statements
// as a quoted value.
class Enrolment
{
public:
    enum class Field { OrgName, Postcode, Fax, Phone, Address, UserId, UserName, Password, PasswordAgain };
    struct Refusal
    {
        QString message;
        Field focus;
    };

    Enrolment(Database &db, AppState &state, MessageSink &messages);

    // The first value refused, in the dialog's order: an empty required field, the password not
    // confirmed, or a value beyond its field's length in GB2312 bytes.
    static std::optional<Refusal> check(const EnrolmentEntries &entries);
    // The longest value each field takes, in GB2312 bytes.
    static int maxBytes(Field field);

    // Checks and writes everything up to the rights. False when it stopped: its warning was
    // shown, and focus names the field to put the focus in when one is to blame. The
    // organisation row stays written when the administrator cannot be; the administrator is
    // replaced whole or not at all; the rights are replaced whole or, with a warning, not at all.
    bool enrol(const EnrolmentEntries &entries, std::optional<Field> *focus = nullptr);

private:
    bool writeOrganisation(const EnrolmentEntries &entries);
    bool writeAdministrator(const EnrolmentEntries &entries);
    bool writeRights(const QString &userId);

    Database &m_db;
    AppState &m_state;
    MessageSink &m_messages;
};
