#pragma once

#include <QLineEdit>

class EditBehaviour;

// The system's masked edit (an input mask, setInputMask()): focus colour and input method
// (switched to ImeName on every entry, recorded on exit); no character filter.
class TZBMEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TZBMEdit(QWidget *parent = nullptr);

    EditBehaviour &behaviour() const { return *m_behaviour; }

private:
    EditBehaviour *m_behaviour;
};
