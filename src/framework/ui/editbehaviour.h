#pragma once

#include "framework/system/inputmethods.h"
#include "framework/text/edittype.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

struct AppState;
class GbLengthValidator;
class QLineEdit;
class QWidget;

// What the system's input controls share, attached to one control: the background that changes
// while it has the focus, the character filter and length rules of its edit type, capitals, the
// length limit in GB2312 bytes, and the input-method bookkeeping (ImeName of the application
// state). The control owns it; it watches the control's focus and the key presses of its edit.
class EditBehaviour : public QObject
{
    Q_OBJECT
public:
    struct Rules
    {
        bool filters = true; // the character filter of the edit type applies
        InputMethodRules::OnEntry inputMethod = InputMethodRules::OnEntry::ByType;
    };

    // control takes the focus and the colours; editor (may be nullptr, or the control itself)
    // receives the typed characters.
    EditBehaviour(QWidget *control, QLineEdit *editor, Rules rules);

    // The behaviour attached to a control, or nullptr.
    static EditBehaviour *of(const QWidget *control);

    // The application state whose input method the control switches to and records (not owned);
    // without one the input method is left alone. The window gives it: attachAppState() hands it
    // to every control of a window (the data source does so for the controls of its window).
    void setAppState(AppState *state) { m_state = state; }
    static void attachAppState(const QWidget *window, AppState *state);

    // Published properties. Colours are 0xBBGGRR values.
    quint32 ColorOnFocus() const { return m_colorOnFocus; }
    void setColorOnFocus(quint32 colour) { m_colorOnFocus = colour; }
    bool FocusColorChange() const { return m_focusColorChange; }
    void setFocusColorChange(bool on) { m_focusColorChange = on; }
    TEditTypes EditType() const { return m_editType; }
    void setEditType(TEditTypes type) { m_editType = type; }
    // The background now (Color) and the one it goes back to when the focus leaves.
    void setColor(quint32 colour);
    quint32 normalColour() const { return m_normal; }
    void setNormalColour(quint32 colour) { m_normal = colour; }
    // The maximum length in GB2312 bytes; 0 means none.
    int MaxLength() const;
    void setMaxLength(int bytes);
    void setUpperCase(bool on);
    // Asked when Enter is pressed in the control; setting the flag keeps the focus where it is.
    std::function<void(bool &handled)> OnSelect;

    // For the data-bound members: asked before a typed character goes in (false refuses it with
    // a beep; the binding puts the record into editing here), and whether the field takes it.
    std::function<bool()> beforeTyping;
    std::function<bool(QChar)> fieldAccepts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enter();
    void leave();
    // True when the key press was dealt with here (refused or replaced).
    bool filterKey(class QKeyEvent *event);
    void paint(quint32 colour);

    // The edit, or nullptr once its QLineEdit part is gone (it is being destroyed: focus leaves a
    // control only then while the control is no longer an edit).
    QLineEdit *editor() const;

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_editor;
    AppState *m_state = nullptr;
    GbLengthValidator *m_validator = nullptr;
    Rules m_rules;
    quint32 m_colorOnFocus = 0xFFFF00; // aqua: red 0, green 255, blue 255
    bool m_focusColorChange = true;
    TEditTypes m_editType = TEditTypes::etString;
    quint32 m_colour = 0xFFFFFF;
    quint32 m_normal = 0xFFFFFF;
    bool m_focused = false;
};
