#pragma once

#include <QComboBox>

class EditBehaviour;

// The system's combo box, editable: focus colour, the character filter of its edit type, length in
// GB2312 bytes, input method switched on entry and recorded on exit (behaviour()).
class TZBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TZBComboBox(QWidget *parent = nullptr);

    EditBehaviour &behaviour() const { return *m_behaviour; }

private:
    EditBehaviour *m_behaviour;
};
