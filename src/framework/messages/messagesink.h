#pragma once

#include <QString>

class QObject;

// Where the system's message boxes go. Production shows Qt message boxes (caption "提示信息" for
// warnings and questions, "错误信息" for errors, always on top); tests install a fake that records
// every text and answers questions from a script. No other code shows a message box directly.
class MessageSink
{
public:
    virtual ~MessageSink() = default;

    // A warning box with the caption "提示信息" and one OK button.
    virtual void warning(const QString &text) = 0;
    // An error box with the caption "错误信息" and one OK button.
    virtual void error(const QString &text) = 0;
    // A question box with the caption "提示信息" showing text followed by " ?"; true only for Yes.
    virtual bool confirm(const QString &text) = 0;
    // The same boxes over an explicit owner window (a QWidget; nullptr: the usual owner). Sinks
    // that have no windows treat them like warning() and error().
    virtual void warningFor(QObject *owner, const QString &text);
    virtual void errorFor(QObject *owner, const QString &text);
    // An information box with the caption "提示信息" and the buttons OK and Cancel; true only for
    // OK. A sink without a box of its own asks through confirm(), so that the question is still put.
    virtual bool inform(const QString &text) { return confirm(text); }

    // The sink in force. Until one is installed, a sink that discards warnings and errors and
    // answers every question with No (so nothing destructive is confirmed by accident).
    static MessageSink &current();
    // Installs sink (not owned; nullptr restores the default) and returns the previous one.
    static MessageSink *install(MessageSink *sink);

    // Installs a sink for its own lifetime and puts the previous one back when it goes.
    // Declared right after the sink, it uninstalls the sink before the sink is destroyed, so
    // that no box shown later reaches a destroyed sink.
    class Scope
    {
    public:
        explicit Scope(MessageSink &sink)
            : m_previous(install(&sink))
        {}
        ~Scope() { install(m_previous); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        MessageSink *m_previous;
    };
};
