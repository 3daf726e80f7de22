#pragma once

#include <QLineEdit>

class EditBehaviour;

// The system's single-line edit: focus colour, the character filter of its edit type, length in
// GB2312 bytes, input method switched on entry and recorded on exit (behaviour()).
class TZBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TZBEdit(QWidget *parent = nullptr);

    EditBehaviour &behaviour() const { return *m_behaviour; }

private:
    EditBehaviour *m_behaviour;
};
