#include "framework/ui/tzbcomboedit.h"

#include "framework/ui/editbehaviour.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int buttonHeight = 17;
constexpr int controlHeight = 21;
constexpr int textGap = 2;

} // namespace

TZBComboEdit::TZBComboEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_behaviour(new EditBehaviour(this, this, {}))
    , m_button(new QToolButton(this))
{
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_button, &QToolButton::clicked, this, &TZBComboEdit::buttonClicked);
    setFixedHeight(controlHeight);
    placeButton();
}

bool TZBComboEdit::ButtonEnabled() const
{
    return m_button->isEnabled();
}

void TZBComboEdit::setButtonEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
}

void TZBComboEdit::setButtonVisible(bool visible)
{
    m_buttonVisible = visible;
    placeButton();
}

void TZBComboEdit::setButtonWidth(int width)
{
    m_buttonWidth = qMax(0, width);
    placeButton();
}

QString TZBComboEdit::ButtonHint() const
{
    return m_button->toolTip();
}

void TZBComboEdit::setButtonHint(const QString &hint)
{
    m_button->setToolTip(hint);
}

QString TZBComboEdit::ButtonCaption() const
{
    return m_button->text();
}

void TZBComboEdit::setButtonCaption(const QString &caption)
{
    m_button->setText(caption);
}

void TZBComboEdit::setGlyph(const QIcon &glyph)
{
    m_glyph = glyph;
    showGlyph();
}

void TZBComboEdit::setGlyphKind(TGlyphKind kind)
{
    m_glyphKind = kind;
    showGlyph();
}

void TZBComboEdit::setDirectInput(bool on)
{
    m_directInput = on;
    setReadOnly(!on);
}

void TZBComboEdit::showGlyph()
{
    m_button->setArrowType(Qt::NoArrow);
    m_button->setIcon(QIcon());
    switch (m_glyphKind) {
    case TGlyphKind::gkCustom:
        m_button->setIcon(m_glyph);
        m_button->setToolButtonStyle(m_glyph.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        break;
    case TGlyphKind::gkDefault:
    case TGlyphKind::gkDropDown:
        m_button->setArrowType(Qt::DownArrow);
        m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case TGlyphKind::gkEllipsis:
        m_button->setText(QStringLiteral("..."));
        m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    }
}

void TZBComboEdit::placeButton()
{
    const bool shown = m_buttonVisible && m_buttonWidth > 0;
    m_button->setVisible(shown);
    const int width = shown ? m_buttonWidth : 0;
    m_button->setGeometry(this->width() - width - 2, (height() - buttonHeight) / 2, width, buttonHeight);
    setTextMargins(0, 0, shown ? width + textGap : 0, 0);
}

void TZBComboEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void TZBComboEdit::keyPressEvent(QKeyEvent *event)
{
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    if (m_buttonWidth > 0 && !m_clickKey.isEmpty() && pressed == m_clickKey) {
        if (m_button->isEnabled())
            emit buttonClicked();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
