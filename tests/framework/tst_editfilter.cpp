#include "framework/text/editfilter.h"

#include <QTest>

using EditFilter::Verdict;

Q_DECLARE_METATYPE(TEditTypes)
Q_DECLARE_METATYPE(EditFilter::Verdict)

// What the edit controls do with one typed character, by edit type, text and selection.
class TestEditFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<TEditTypes>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<Verdict>("verdict");
        const auto I = TEditTypes::etInteger;
        const auto F = TEditTypes::etFloat;
        const auto D = TEditTypes::etDate;
        const auto row = [](const char *name, TEditTypes type, const char *text, int start, int length, char typed,
                            Verdict verdict) {
            QTest::newRow(name) << type << QString::fromUtf8(text) << start << length << QChar::fromLatin1(typed)
                                << verdict;
        };
        row("integer digit", I, "12", 2, 0, '3', Verdict::Accept);
        row("integer letter", I, "12", 2, 0, 'a', Verdict::Refuse);
        row("integer blank", I, "12", 2, 0, ' ', Verdict::Refuse);
        row("integer first minus", I, "12", 0, 0, '-', Verdict::Accept);
        row("integer second minus", I, "-12", 3, 0, '-', Verdict::Refuse);
        row("integer point", I, "12", 2, 0, '.', Verdict::Refuse);
        row("integer backspace", I, "12", 2, 0, '\b', Verdict::Accept);
        row("integer enter", I, "12", 2, 0, '\r', Verdict::Accept);
        row("integer whole selection replaced unexamined", I, "12", 0, 2, 'a', Verdict::Accept);
        row("integer selection inside examined", I, "123", 1, 2, 'a', Verdict::Refuse);
        row("float point in empty", F, "", 0, 0, '.', Verdict::InsertDecimalPoint);
        row("float comma becomes point", F, "3", 1, 0, ',', Verdict::InsertDecimalPoint);
        row("float second point", F, "3.5", 3, 0, '.', Verdict::Refuse);
        row("float comma after point", F, "3.5", 3, 0, ',', Verdict::Refuse);
        row("float digit", F, "3.5", 3, 0, '7', Verdict::Accept);
        row("float letter", F, "3.5", 3, 0, 'e', Verdict::Refuse);
        row("float second minus", F, "-3", 2, 0, '-', Verdict::Refuse);
        row("float comma over whole selection still a point", F, "3.5", 0, 3, ',', Verdict::InsertDecimalPoint);
        row("float letter over whole selection", F, "3.5", 0, 3, 'x', Verdict::Accept);
        row("date slash", D, "2026", 4, 0, '/', Verdict::Accept);
        row("date dash", D, "2026", 4, 0, '-', Verdict::Accept);
        row("date letter over whole selection", D, "2026-12-09", 0, 10, 'x', Verdict::Refuse);
        row("date point", D, "2026", 4, 0, '.', Verdict::Refuse);
        row("text takes anything", TEditTypes::etString, "", 0, 0, ' ', Verdict::Accept);
        row("phone is text", TEditTypes::etPhone, "", 0, 0, 'x', Verdict::Accept);
        row("time is text", TEditTypes::etTime, "", 0, 0, 'x', Verdict::Accept);
    }
    void check()
    {
        QFETCH(TEditTypes, type);
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QChar, typed);
        QTEST(EditFilter::check(type, text, selectionStart, selectionLength, typed), "verdict");
    }

    void maxLength_data()
    {
        QTest::addColumn<TEditTypes>("type");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("typed"); // null: on entry
        QTest::addColumn<int>("after");
        QTest::newRow("float gets 16") << TEditTypes::etFloat << 0 << "" << QChar() << 16;
        QTest::newRow("float keeps its own") << TEditTypes::etFloat << 8 << "" << QChar() << 8;
        QTest::newRow("date always 10") << TEditTypes::etDate << 30 << "" << QChar() << 10;
        QTest::newRow("integer unlimited") << TEditTypes::etInteger << 0 << "12" << QChar() << 0;
        QTest::newRow("integer holding a minus") << TEditTypes::etInteger << 0 << "-12" << QChar() << 11;
        QTest::newRow("integer typed minus") << TEditTypes::etInteger << 0 << "12" << QChar('-') << 11;
        QTest::newRow("integer keeps its own") << TEditTypes::etInteger << 5 << "12" << QChar('-') << 5;
        QTest::newRow("text unchanged") << TEditTypes::etString << 0 << "-" << QChar('-') << 0;
    }
    void maxLength()
    {
        QFETCH(TEditTypes, type);
        QFETCH(int, before);
        QFETCH(QString, text);
        QFETCH(QChar, typed);
        QTEST(typed.isNull() ? EditFilter::maxLengthOnEntry(type, before, text)
                             : EditFilter::maxLengthOnKey(type, before, typed),
              "after");
    }
};

QTEST_GUILESS_MAIN(TestEditFilter)
#include "tst_editfilter.moc"
