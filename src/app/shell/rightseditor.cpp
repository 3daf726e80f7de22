#include "app/shell/rightseditor.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/sql/sqlstatement.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/datafunctions.h"
#include "framework/system/rights.h"
#include "framework/text/textfunctions.h"

#include <QSqlQuery>

namespace {

const QString yes = QStringLiteral("是");

// The column of SYS_PROGRAM_TABLE that says whether a box applies to a function.
const char *const programColumns[] = {"ADD_RIGHT", "BROWSE_RIGHT", "PRINT_RIGHT", "VERIFY_RIGHT"};

} // namespace

RightsEditor::RightsEditor(Database &db, MessageSink &messages)
    : m_db(db)
    , m_messages(messages)
{}

QString RightsEditor::caption(Box box)
{
    static const QString captions[] = {QStringLiteral(" 编辑"), QStringLiteral(" 浏览"), QStringLiteral(" 打印"),
                                       QStringLiteral(" 审核")};
    return captions[box];
}

int RightsEditor::rightIndex(Box box)
{
    static const int indexes[] = {0, 3, 4, 5};
    return indexes[box];
}

QString RightsEditor::goneUserMessage()
{
    return QStringLiteral("该用户已被删除，不能设置其权限");
}

QList<RightsEditor::Item> RightsEditor::groups() const
{
    QList<Item> out;
    QSqlQuery q = OpenSql(m_db, SqlStatement("SELECT  *  FROM  SYS_COMPOSE_TABLE "));
    while (q.next())
        out.append({q.value(QStringLiteral("COMPOSE_ID")).toInt(), q.value(QStringLiteral("COMPOSE_NAME")).toString()});
    return out;
}

void RightsEditor::chooseGroup(std::optional<int> groupId)
{
    m_group = groupId;
    m_functions.clear();
    m_currentFunction.reset();
    if (groupId) {
        SqlStatement s("SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = ");
        s.integer(*groupId);
        QSqlQuery q = OpenSql(m_db, s);
        while (q.next())
            m_functions.append(
                {q.value(QStringLiteral("PROGRAM_ID")).toInt(), q.value(QStringLiteral("PROGRAM_NAME")).toString()});
    }
    // No function of the new group is shown yet: the boxes of the old one would be taken for
    // the rights of a function the list does not show.
    clear();
}

void RightsEditor::showUser(const QString &userId)
{
    m_currentUser = userId;
    m_userChosen = true;
    select();
}

void RightsEditor::showFunction(std::optional<int> functionId)
{
    m_currentFunction = functionId;
    m_functionChosen = true;
    select();
}

void RightsEditor::select()
{
    if (!m_userChosen || !m_functionChosen)
        return;
    if (m_currentUser.isEmpty() || !m_currentFunction || !m_group) {
        clear();
        return;
    }
    if (m_loaded && m_user == m_currentUser && m_function == m_currentFunction)
        return;
    m_user = m_currentUser;
    m_function = m_currentFunction;
    load();
}

void RightsEditor::clear()
{
    m_panelEnabled = false;
    m_loaded = false;
    m_user.clear();
    m_function.reset();
    for (BoxState &b : m_boxes)
        b = BoxState{};
}

void RightsEditor::load()
{
    m_loaded = false;
    m_panelEnabled = true;
    SqlStatement s(
        "SELECT ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ");
    s.integer(*m_group).append(" AND PROGRAM_ID = ").integer(*m_function);
    QSqlQuery q = OpenSql(m_db, s);
    const bool found = q.next();
    for (int box = 0; box < BoxCount; ++box)
        m_boxes[box] = {found && TrimBlanks(q.value(box).toString()) == yes, false};
    if (TrimBlanks(m_user).isEmpty()) {
        m_messages.warning(QStringLiteral("用户编号为空"));
        return;
    }
    Rights rights(m_db);
    for (int box = 0; box < BoxCount; ++box) {
        if (m_boxes[box].enabled)
            m_boxes[box].checked =
                rights.ReadRight(m_user, *m_group, *m_function, rightIndex(static_cast<Box>(box))) == yes;
    }
    m_loaded = true;
}

void RightsEditor::write(Box box, bool granted)
{
    Rights(m_db).WriteRight(m_user, *m_group, *m_function, rightIndex(box), granted ? yes : QStringLiteral("否"));
}

bool RightsEditor::userExists()
{
    return m_db.exec(QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID = ?"), {m_user}).next();
}

void RightsEditor::click(Box box, bool checked)
{
    if (!m_loaded || !m_boxes[box].enabled)
        return;
    std::array<BoxState, BoxCount> shown = m_boxes;
    shown[box].checked = checked;
    QList<Box> written{box};
    if (box != Browse) {
        // A right of a function is of no use without seeing the function.
        if (checked && shown[Browse].enabled) {
            shown[Browse].checked = true;
            written.append(Browse);
        }
    } else if (shown[Edit].checked || shown[Print].checked || shown[Verify].checked) {
        shown[Browse].checked = true;
    }
    // The user's row is read in the transaction that writes: a right written for a user deleted
    // meanwhile would be inherited by the next user given his number.
    TransactionScope transaction(m_db);
    if (!userExists()) {
        transaction.rollback();
        clear();
        m_messages.warning(goneUserMessage());
        return;
    }
    for (Box b : written)
        write(b, shown[b].checked);
    transaction.commit();
    m_boxes = shown;
}

void RightsEditor::selectAll()
{
    for (int box = 0; box < BoxCount; ++box) {
        BoxState &b = m_boxes[box];
        if (b.checked != b.enabled)
            click(static_cast<Box>(box), b.enabled);
    }
}

void RightsEditor::invert()
{
    for (int box = 0; box < BoxCount; ++box) {
        if (m_boxes[box].enabled)
            click(static_cast<Box>(box), !m_boxes[box].checked);
    }
}
