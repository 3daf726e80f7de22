#pragma once

#include <QPixmap>
#include <QWidget>

// The main window's client panel: its colour, with the background picture stretched over it
// when one is loaded.
class ClientPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ClientPanel(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    bool hasPicture() const { return !m_picture.isNull(); }
    // Loads the picture; false (and no picture) when the file cannot be read.
    bool loadPicture(const QString &file);
    void clearPicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    QPixmap m_picture;
};
