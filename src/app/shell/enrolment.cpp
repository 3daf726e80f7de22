#include "app/shell/enrolment.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/system/workstationsettings.h"
#include "framework/text/datetext.h"
#include "framework/text/gbtext.h"
#include "framework/text/textfunctions.h"

#include <QDate>

namespace {

using Field = Enrolment::Field;

struct Required
{
    Field field;
    QString EnrolmentEntries::*value;
    const char *message;
};

const Required required[] = {
    {Field::OrgName, &EnrolmentEntries::orgName, "必须输入企业名称"},
    {Field::Phone, &EnrolmentEntries::phone, "必须输入电话"},
    {Field::Address, &EnrolmentEntries::address, "必须输入地址"},
    {Field::UserId, &EnrolmentEntries::userId, "必须输入用户编号"},
    {Field::UserName, &EnrolmentEntries::userName, "必须输入用户姓名"},
    {Field::Password, &EnrolmentEntries::password, "必须输入用户口令"},
    {Field::PasswordAgain, &EnrolmentEntries::passwordAgain, "必须确认用户口令"},
};

struct Limited
{
    Field field;
    QString EnrolmentEntries::*value;
    const char *label;
    int maxBytes;
};

const Limited limited[] = {
    {Field::OrgName, &EnrolmentEntries::orgName, "单位名称", 40},
    {Field::Postcode, &EnrolmentEntries::postcode, "邮编", 6},
    {Field::Fax, &EnrolmentEntries::fax, "传真", 20},
    {Field::Phone, &EnrolmentEntries::phone, "电话", 40},
    {Field::Address, &EnrolmentEntries::address, "单位地址", 40},
    {Field::UserId, &EnrolmentEntries::userId, "用户编号", 6},
    {Field::UserName, &EnrolmentEntries::userName, "用户姓名", 20},
    {Field::Password, &EnrolmentEntries::password, "口令", 10},
    {Field::PasswordAgain, &EnrolmentEntries::passwordAgain, "口令确认", 10},
};

QString trimmed(const EnrolmentEntries &entries, QString EnrolmentEntries::*value)
{
    return TrimBlanks(entries.*value);
}

} // namespace

Enrolment::Enrolment(Database &db, AppState &state, MessageSink &messages)
    : m_db(db)
    , m_state(state)
    , m_messages(messages)
{}

int Enrolment::maxBytes(Field field)
{
    for (const Limited &l : limited) {
        if (l.field == field)
            return l.maxBytes;
    }
    return 0;
}

std::optional<Enrolment::Refusal> Enrolment::check(const EnrolmentEntries &entries)
{
    for (const Required &r : required) {
        if (trimmed(entries, r.value).isEmpty())
            return Refusal{QString::fromUtf8(r.message), r.field};
    }
    if (TrimBlanks(entries.password) != TrimBlanks(entries.passwordAgain))
        return Refusal{QStringLiteral("口令确认错误"), Field::Password};
    // The columns hold no more; a longer value would be stored cut, a password unusable.
    for (const Limited &l : limited) {
        if (GbText::byteLength(trimmed(entries, l.value)) > l.maxBytes)
            return Refusal{QStringLiteral("%1最多只能输入%2个字节(一个汉字占两个字节)")
                               .arg(QString::fromUtf8(l.label))
                               .arg(l.maxBytes),
                           l.field};
    }
    return std::nullopt;
}

bool Enrolment::enrol(const EnrolmentEntries &entries, std::optional<Field> *focus)
{
    if (const std::optional<Refusal> refusal = check(entries)) {
        m_messages.warning(refusal->message);
        if (focus)
            *focus = refusal->focus;
        return false;
    }
    m_state.OrgName = TrimBlanks(entries.orgName);
    if (!writeOrganisation(entries)) {
        m_messages.warning(QStringLiteral("企业名称注册错误"));
        return false;
    }
    if (!writeAdministrator(entries)) {
        m_messages.warning(QStringLiteral("用户注册错误"));
        return false;
    }
    const QString userId = TrimBlanks(entries.userId);
    m_state.IsSystemUser = true;
    m_state.CurrentUserName = TrimBlanks(entries.userName);
    m_state.CurrentUserId = userId;
    m_state.ImeName = entries.imeName;
    m_state.OrgName = entries.orgName;
    m_state.JustEnrolled = true;
    if (!WorkstationSettings::write(QStringLiteral("ZBCashImes"), entries.imeName))
        m_messages.warning(QStringLiteral("注册表打开错误"));
    m_messages.warning(QStringLiteral("您的用户名称是：") + entries.userName + QStringLiteral("\n\r用户编号是：") +
                       entries.userId + QStringLiteral("\n\r您的口令是：") + entries.password +
                       QStringLiteral("       "));
    if (!writeRights(userId))
        m_messages.warning(QStringLiteral("用户权限写入错误,原有的用户权限没有改变,请在用户管理中设置权限"));
    return true;
}

bool Enrolment::writeOrganisation(const EnrolmentEntries &entries)
{
    const QString n = TrimBlanks(entries.orgName);
    const QString p = TrimBlanks(entries.postcode);
    const QString f = TrimBlanks(entries.fax);
    const QString t = TrimBlanks(entries.phone);
    const QString a = TrimBlanks(entries.address);
    const QString u = TrimBlanks(entries.userName);
    const QDate d = QDate::currentDate();
    try {
        SqlStatement s;
        if (ScalarNumber(
                m_db, SqlStatement("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")) > 0) {
            s.append("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'G002',ORDER_ID = 1,COMPANY_NAME = ").text(n);
            s.append(",COMPANY_POSTCODE = ").text(p).append(",COMPANY_FAX = ").text(f);
            s.append(",COMPANY_PHONE = ").text(t).append(",COMPANY_ADDRESS = ").text(a);
            s.append(",CREATE_NAME = ").text(u).append(",CREATE_DATE = ").date(d);
            s.append("  WHERE COMPANY_ID = ").text(QStringLiteral("G001"));
        } else {
            s.append("INSERT INTO SYS_COMPANY_TABLE(ORDER_ID,PRIOR_ID,COMPANY_ID,COMPANY_NAME,COMPANY_POSTCODE,"
                     "COMPANY_FAX,COMPANY_PHONE,COMPANY_ADDRESS,CREATE_NAME,CREATE_DATE) VALUES(1,'G002','G001',");
            s.text(n).append(",").text(p).append(",").text(f).append(",").text(t).append(",").text(a);
            s.append(",").text(u).append(",").date(d).append(")");
        }
        m_db.exec(s);
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

bool Enrolment::writeAdministrator(const EnrolmentEntries &entries)
{
    const QString i = TrimBlanks(entries.userId);
    const QString w = TrimBlanks(entries.password);
    const QString u = TrimBlanks(entries.userName);
    QDate today = DateText::parse(m_state.TodayText);
    if (!today.isValid())
        today = QDate::currentDate();
    try {
        // The earlier user with this number goes only when the new one is written.
        TransactionScope scope(m_db);
        m_db.exec(SqlStatement("DELETE  FROM SYS_USER_TABLE WHERE USE_ID = ").text(i));
        SqlStatement insert("INSERT INTO SYS_USER_TABLE(USE_PASSWORD,USE_ID,USE_NAME,SYS_USER,STOP_RIGHT,CREATE_NAME,"
                            "CREATE_DATE) VALUES(");
        insert.text(w).append(",").text(i).append(",").text(u).append(",").text(QStringLiteral("是"));
        insert.append(",").text(QStringLiteral("有效")).append(",").text(u).append(",").date(today).append(")");
        m_db.exec(insert);
        scope.commit();
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

bool Enrolment::writeRights(const QString &userId)
{
    try {
        TransactionScope scope(m_db);
        m_db.exec(SqlStatement("DELETE FROM SYS_RIGHT_TABLE"));
        for (int group = 1; group <= 3; ++group) {
            for (int function = 1; function <= 3; ++function) {
                SqlStatement s(
                    "INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID,ADD_RIGHT,EDIT_RIGHT,DElETE_RIGHT,"
                    "BROWSE_RIGHT,PRINT_RIGHT,VERIFY_RIGHT,CURRENCY_RIGHT)VALUES(");
                s.text(userId).append(",").integer(group).append(",").integer(function);
                s.append(",'是','是','是','是','是','是','是')");
                m_db.exec(s);
            }
        }
        scope.commit();
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}
