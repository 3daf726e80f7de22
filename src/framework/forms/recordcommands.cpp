#include "framework/forms/recordcommands.h"

#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"

namespace {

const QString noRecords = QStringLiteral("没有数据记录");
const QString atLast = QStringLiteral("已到最后一个纪录");
const QString atFirst = QStringLiteral("已到第一个纪录");

} // namespace

RecordCommands::RecordCommands(const FormContext &context, Shape shape)
    : m_context(context)
    , m_shape(shape)
{}

RecordCommands::~RecordCommands()
{
    QObject::disconnect(m_stateWatch);
}

void RecordCommands::setQuery(TZBQuery *query)
{
    QObject::disconnect(m_stateWatch);
    m_query = query;
    m_userPending = false;
    if (!query)
        return;
    // A pending change ends however it ends (saved, cancelled, deleted, the set closed).
    m_stateWatch = QObject::connect(query, &DataSet::stateChanged, query, [this] {
        if (m_query && !m_query->isEditing())
            m_userPending = false;
    });
}

bool RecordCommands::isOpen() const
{
    return m_query && m_query->isActive();
}

bool RecordCommands::isEmpty() const
{
    return !m_query || m_query->isEmpty();
}

void RecordCommands::leaveConfirm()
{
    if (m_mode == Mode::Confirming)
        m_mode = Mode::Browsing;
}

void RecordCommands::startedByUser(Mode mode)
{
    m_mode = mode;
    m_userPending = m_query->isEditing();
}

void RecordCommands::add()
{
    if (!isOpen())
        return;
    if (m_shape != Shape::List)
        m_context.refreshToday();
    m_query->AddRecord();
    startedByUser(Mode::Adding);
}

void RecordCommands::edit()
{
    if (!isOpen() || isEmpty())
        return;
    if (m_shape != Shape::List)
        m_context.refreshToday();
    m_query->EditRecord();
    startedByUser(Mode::Editing);
}

void RecordCommands::remove()
{
    if (isOpen() && !isEmpty())
        m_query->DeleteRecord();
}

void RecordCommands::save()
{
    leaveConfirm();
    if (!isOpen() || !m_query->isEditing())
        return;
    m_query->SaveRecord();
    m_mode = Mode::Browsing;
}

void RecordCommands::cancel()
{
    if (!isOpen())
        return;
    m_query->CancelRecord();
    m_mode = Mode::Browsing;
}

void RecordCommands::jump(bool (TZBQuery::*move)())
{
    if (!isOpen() || m_query->isEditing())
        return;
    if (isEmpty()) {
        if (m_shape == Shape::Function)
            m_context.messages.warning(noRecords);
        return;
    }
    (m_query->*move)();
}

void RecordCommands::step(bool (TZBQuery::*move)(), const QString &atEnd)
{
    // A record being added or edited keeps the cursor where it is; the buttons are off then.
    if (!isOpen() || m_query->isEditing())
        return;
    if (isEmpty()) {
        if (m_shape == Shape::Function)
            m_context.messages.warning(noRecords);
        return;
    }
    // Only a move that cannot go on warns; arriving at the first or last record does not.
    if (!(m_query->*move)())
        m_context.messages.warning(atEnd);
}

void RecordCommands::first()
{
    jump(&TZBQuery::first);
}

void RecordCommands::last()
{
    jump(&TZBQuery::last);
}

void RecordCommands::prior()
{
    step(&TZBQuery::prior, atFirst);
}

void RecordCommands::next()
{
    step(&TZBQuery::next, atLast);
}

void RecordCommands::confirm()
{
    if (!isEmpty())
        m_mode = Mode::Confirming;
}

bool RecordCommands::ok()
{
    if (isEmpty()) {
        m_context.messages.warning(QStringLiteral("必须选择一个记录"));
        return false;
    }
    return true;
}

QString RecordCommands::editorCloseWarning()
{
    return QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口");
}

QString RecordCommands::listCloseWarning()
{
    return QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
}

bool RecordCommands::closeQuery()
{
    if (m_shape == Shape::Function || !m_query || !m_query->isEditing())
        return true;
    m_context.messages.warning(m_shape == Shape::Editor ? editorCloseWarning() : listCloseWarning());
    return false;
}

void RecordCommands::activated(bool saveEnabled)
{
    if (!m_query || !m_query->isEditing() || saveEnabled)
        return;
    if (!m_userPending || m_query->InternalChange)
        return;
    m_query->CancelRecord();
    m_mode = Mode::Browsing;
}

void PrepareQuery(TZBQuery &query, const FormContext &context, bool listWindow)
{
    const AppState &state = context.state;
    query.setDatabase(&context.db);
    query.setMessageSink(&context.messages);
    query.Context.MonthValue = state.TodayText.left(4) + state.TodayText.mid(5, 2);
    if (!listWindow) {
        const QDate today = context.today ? context.today() : QDate::currentDate();
        query.Context.DayValue = today.toString(QStringLiteral("yyyyMMdd"));
        query.setDatabaseName(QStringLiteral("ZBCashDataBase"));
    }
    query.Context.UserName = state.CurrentUserName;
    query.Context.StampDate = state.TodayText;
    query.ColorOnFocus = state.FocusColor;
    query.SqlType = state.SqlType;
}
