#pragma once

#include "framework/text/edittype.h"

#include <QString>
#include <QStringList>

struct AppState;

// The input methods of the computer, as the edit controls see them: which are installed, which
// one the keyboard uses now, and switching to one by name. The desktop decides what it offers;
// on Linux the input-method framework switches by itself and offers no such interface, so the
// platform's implementation lists none and switches nothing. The bookkeeping of ImeName (below)
// runs all the same.
class InputMethods
{
public:
    virtual ~InputMethods() = default;

    // The names of the installed input methods, in the desktop's order.
    virtual QStringList installed() const = 0;
    // The name of the input method the keyboard uses now; empty when none.
    virtual QString active() const = 0;
    // Switches the keyboard to the named input method; an empty name switches none on.
    virtual void activate(const QString &name) = 0;

    // The platform's input methods, until another is installed (tests).
    static InputMethods &current();
    // Installs methods (not owned; nullptr restores the platform's) and returns the previous one.
    static InputMethods *install(InputMethods *methods);
};

// The platform's input methods on Linux: none installed, none active, nothing switched.
class NoInputMethods final : public InputMethods
{
public:
    QStringList installed() const override { return {}; }
    QString active() const override { return {}; }
    void activate(const QString &) override {}
};

// How an edit control carries the operator's input method from one text field to the next.
namespace InputMethodRules {

// When a control switches an input method on entering it.
enum class OnEntry {
    ByType, // text fields switch to ImeName, number and date fields to none
    Always, // ImeName whatever the type
    Never   // nothing is switched on entry
};

// Whether a control with that rule switches an input method on entry at all, and to which one
// (empty: none is switched on).
bool switchesOnEntry(OnEntry rule);
QString nameOnEntry(const AppState &state, OnEntry rule, TEditTypes type);
// On leaving a control that is not a number or date field: the input method now active becomes
// ImeName when it is one of the installed ones.
void recordOnExit(AppState &state, const InputMethods &methods, TEditTypes type);

} // namespace InputMethodRules
