#pragma once

#include <QDialog>

// The about window "关于": a picture band with the system's title raised, a credit line and the
// version, and the supplier's contact lines beneath. Fixed size, centred, shown modally.
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
};
