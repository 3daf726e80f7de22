#pragma once

#include "framework/messages/messagesink.h"

#include <QList>
#include <QStringList>

#include <functional>

// A MessageSink for tests: records every box shown and answers questions from a script.
// Installs itself for its lifetime and restores the previous sink when destroyed.
class RecordingMessages final : public MessageSink
{
public:
    enum class Kind { Warning, Error, Question, Information };
    struct Shown
    {
        Kind kind;
        QString text;
    };

    RecordingMessages();
    ~RecordingMessages() override;
    RecordingMessages(const RecordingMessages &) = delete;
    RecordingMessages &operator=(const RecordingMessages &) = delete;

    void warning(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    bool inform(const QString &text) override;

    // Answers (Yes/OK) for the next questions and information boxes, in order; a question beyond the script is answered
    // No.
    void answer(std::initializer_list<bool> answers);

    // Runs while each box is shown (where a real box would wait for the user), e.g. to check
    // what the program holds open meanwhile.
    std::function<void()> whileShown;

    QList<Shown> shown;
    QStringList texts() const;          // every text, in the order shown
    QStringList texts(Kind kind) const; // the texts of one kind of box
    void clear() { shown.clear(); }

private:
    void record(Kind kind, const QString &text);

    QList<bool> m_answers;
    MessageSink *m_previous = nullptr;
};
