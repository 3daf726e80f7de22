#pragma once

#include <QString>

#include <utility>

class MessageSink;

// What became of an operation that a rule may refuse: done, or refused with the message a user
// must see and the box that shows it. Logic returns it and shows nothing; the command boundary
// shows it (ShowOutcome, RequireDone), so that logic is testable without a sink and reusable
// where a refusal means something else.
class [[nodiscard]] Outcome
{
public:
    enum class Box { None, Warning, Error };

    static Outcome done() { return {}; }
    static Outcome warning(QString message) { return Outcome(Box::Warning, std::move(message)); }
    static Outcome error(QString message) { return Outcome(Box::Error, std::move(message)); }

    bool isDone() const { return m_box == Box::None; }
    explicit operator bool() const { return isDone(); }
    Box box() const { return m_box; }
    const QString &message() const { return m_message; }

private:
    Outcome() = default;
    Outcome(Box box, QString message)
        : m_box(box)
        , m_message(std::move(message))
    {}

    Box m_box = Box::None;
    QString m_message;
};

// A value, or the refusal that stands in its place.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {}
    Result(Outcome refusal)
        : m_outcome(std::move(refusal))
    {}

    explicit operator bool() const { return m_outcome.isDone(); }
    const T &value() const { return m_value; }
    const Outcome &outcome() const { return m_outcome; }

private:
    T m_value{};
    Outcome m_outcome = Outcome::done();
};

// Shows a refusal in its box (nothing when done); true when the outcome was done.
bool ShowOutcome(MessageSink &sink, const Outcome &outcome);
// Shows a refusal and ends the command with SilentAbort; nothing when done.
void RequireDone(MessageSink &sink, const Outcome &outcome);
