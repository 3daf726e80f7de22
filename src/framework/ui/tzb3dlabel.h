#pragma once

#include <QColor>
#include <QLabel>

// A label drawn in relief: its caption is drawn first in a light or dark colour at small
// offsets, then in the font colour at its normal place. A disabled label draws the caption only,
// in the grey of disabled text; a label that is not transparent fills its area with its colour
// first.
class TZB3DLabel : public QLabel
{
    Q_OBJECT
public:
    enum class TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

    explicit TZB3DLabel(const QString &caption = {}, QWidget *parent = nullptr);

    QColor LightColor() const { return m_light; }
    void setLightColor(const QColor &colour);
    QColor DarkColor() const { return m_dark; }
    void setDarkColor(const QColor &colour);
    TDrawType DrawType() const { return m_drawType; }
    void setDrawType(TDrawType type);
    int ShadowIndent() const { return m_shadowIndent; }
    void setShadowIndent(int indent);
    bool Transparent() const { return !autoFillBackground(); }
    void setTransparent(bool on) { setAutoFillBackground(!on); }

    // The drawings before the caption, as offsets and colours, and the caption's own offset.
    struct Drawing
    {
        QPoint offset;
        QColor colour;
    };
    QList<Drawing> drawingsBefore() const;
    QPoint captionOffset() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_light = Qt::white;
    QColor m_dark = Qt::black;
    TDrawType m_drawType = TDrawType::dtLightRaised;
    int m_shadowIndent = 2;
};
