#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The component that prepares a window's edit controls for the input methods. Its one operation
// runs over the window's grids and the input controls (data-bound or not, lookup boxes
// included); controls with tag 100 are left alone. Text fields keep the input method the
// operator uses; number and date fields ask the desktop's input-method framework for digits,
// grids for nothing in particular. From then on the controls switch the input method themselves
// each time they receive the focus (EditBehaviour, through InputMethods). Owned by its window.
class TZBSetForm : public QObject
{
    Q_OBJECT
public:
    explicit TZBSetForm(QWidget *window);

    // Published.
    int ScreenWidth = 0;
    QString DataBaseName;
    quint32 EditColor = 0xFFFFFF;
    quint32 ColorOnFocus = 0xFFFF00;

    void prepare();

private:
    QPointer<QWidget> m_window;
};
