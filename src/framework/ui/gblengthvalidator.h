#pragma once

#include <QValidator>

// Keeps the text of an edit within a length counted in GB2312 bytes, as the columns count it
// (ten Chinese characters fill a 20-byte name), and optionally in capitals. A change that would
// make the text longer is refused whole, never cut: a pasted password that does not fit stays
// out rather than being stored shortened.
class GbLengthValidator final : public QValidator
{
    Q_OBJECT
public:
    explicit GbLengthValidator(QObject *parent = nullptr);

    // The limit in bytes; 0 means none.
    int maxBytes() const { return m_maxBytes; }
    void setMaxBytes(int bytes) { m_maxBytes = qMax(0, bytes); }
    // Letters become capitals as they go in.
    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool on) { m_upperCase = on; }

    State validate(QString &input, int &position) const override;

private:
    int m_maxBytes = 0;
    bool m_upperCase = false;
};
