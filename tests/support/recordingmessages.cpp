#include "support/recordingmessages.h"

RecordingMessages::RecordingMessages()
{
    m_previous = MessageSink::install(this);
}

RecordingMessages::~RecordingMessages()
{
    MessageSink::install(m_previous);
}

void RecordingMessages::record(Kind kind, const QString &text)
{
    shown.append({kind, text});
    if (whileShown)
        whileShown();
}

void RecordingMessages::warning(const QString &text)
{
    record(Kind::Warning, text);
}

void RecordingMessages::error(const QString &text)
{
    record(Kind::Error, text);
}

bool RecordingMessages::confirm(const QString &text)
{
    record(Kind::Question, text);
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

bool RecordingMessages::inform(const QString &text)
{
    record(Kind::Information, text);
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

void RecordingMessages::answer(std::initializer_list<bool> answers)
{
    for (bool a : answers)
        m_answers.append(a);
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out.append(s.text);
    return out;
}

QStringList RecordingMessages::texts(Kind kind) const
{
    QStringList out;
    for (const Shown &s : shown)
        if (s.kind == kind)
            out.append(s.text);
    return out;
}
