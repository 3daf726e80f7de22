#pragma once

#include <QWidget>

class QSvgRenderer;

// A picture drawn from an SVG file (usually a Qt resource), scaled to the widget and keeping its
// proportions.
class SvgPicture : public QWidget
{
    Q_OBJECT
public:
    explicit SvgPicture(const QString &file, QWidget *parent = nullptr);

    bool isValid() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer *m_renderer;
};
