#include "framework/system/inputmethods.h"

#include "framework/system/appstate.h"

namespace {

NoInputMethods g_platform;
InputMethods *g_current = nullptr;

} // namespace

InputMethods &InputMethods::current()
{
    return g_current ? *g_current : g_platform;
}

InputMethods *InputMethods::install(InputMethods *methods)
{
    InputMethods *previous = g_current;
    g_current = methods;
    return previous;
}

namespace InputMethodRules {

bool switchesOnEntry(OnEntry rule)
{
    return rule != OnEntry::Never;
}

QString nameOnEntry(const AppState &state, OnEntry rule, TEditTypes type)
{
    if (rule == OnEntry::ByType && EditType::isNumeric(type))
        return {};
    return rule == OnEntry::Never ? QString() : state.ImeName;
}

void recordOnExit(AppState &state, const InputMethods &methods, TEditTypes type)
{
    if (EditType::isNumeric(type))
        return;
    const QString active = methods.active();
    if (!active.isEmpty() && methods.installed().contains(active))
        state.ImeName = active;
}

} // namespace InputMethodRules
