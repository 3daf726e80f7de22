#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>

class EditBehaviour;
class QToolButton;

// The system's edit with a button for picking a value: the button (21 × 17 pixels, hand cursor)
// sits at the right end, the text stops 2 pixels before it, the control is 21 pixels high.
// Clicking the button, or pressing ClickKey (Alt+Down) while the button is wider than 0, emits
// buttonClicked(). Otherwise an edit of the family (behaviour()).
class TZBComboEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

    explicit TZBComboEdit(QWidget *parent = nullptr);

    EditBehaviour &behaviour() const { return *m_behaviour; }

    // Published properties of the button.
    bool ButtonEnabled() const;
    void setButtonEnabled(bool enabled);
    bool ButtonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool visible);
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    QString ButtonHint() const;
    void setButtonHint(const QString &hint);
    QString ButtonCaption() const;
    void setButtonCaption(const QString &caption);
    void setGlyph(const QIcon &glyph);
    TGlyphKind GlyphKind() const { return m_glyphKind; }
    void setGlyphKind(TGlyphKind kind);
    QKeySequence ClickKey() const { return m_clickKey; }
    void setClickKey(const QKeySequence &key) { m_clickKey = key; }
    // false: the value comes from the button only, typing is refused.
    bool DirectInput() const { return m_directInput; }
    void setDirectInput(bool on);

    // The button, for tests and windows that decorate it.
    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButton();
    void showGlyph();

    EditBehaviour *m_behaviour;
    QToolButton *m_button;
    QIcon m_glyph;
    TGlyphKind m_glyphKind = TGlyphKind::gkCustom;
    QKeySequence m_clickKey{Qt::ALT | Qt::Key_Down};
    int m_buttonWidth = 21;
    bool m_buttonVisible = true;
    bool m_directInput = true;
};
