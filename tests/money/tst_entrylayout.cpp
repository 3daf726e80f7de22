// Where the entry editor places the controls of the defined journal columns.
#include "money/entrylayout.h"

#include <QTest>

// Lets Control be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(EntryLayout::Control)

namespace {

// A definition at the given slot, stored as its order, with a caption built from the slot and a
// find type of T unless another is given.
MoneyFieldTable::Definition definition(int slot, const QString &field, const QString &findType = QStringLiteral("T"))
{
    MoneyFieldTable::Definition d;
    d.order = slot;
    d.fieldName = field;
    d.displayName = QStringLiteral("名%1").arg(slot);
    d.findType = findType;
    return d;
}

// Each placement as "slot:row,x,width".
QStringList geometry(const QList<EntryLayout::Placement> &placements)
{
    QStringList out;
    for (const EntryLayout::Placement &p : placements)
        out << QStringLiteral("%1:%2,%3,%4").arg(p.slot).arg(p.row).arg(p.x).arg(p.width);
    return out;
}

} // namespace

class TestEntryLayout : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void controls_data();
    void controls();
    void defaultsInTabOrder();
};

void TestEntryLayout::geometry_data()
{
    QTest::addColumn<QList<int>>("filled");
    QTest::addColumn<QStringList>("expected");

    // Slots run four per row at x 0, 201, 402 and 603, each 135 wide; the row is (slot - 1) / 4.
    QTest::newRow("a full row") << QList<int>{1, 2, 3, 4}
                                << QStringList{"1:0,0,135", "2:0,201,135", "3:0,402,135", "4:0,603,135"};
    // With slot 2 undefined, slot 1 widens over it: 135 + 201 = 336.
    QTest::newRow("undefined slot 2") << QList<int>{1, 3, 4} << QStringList{"1:0,0,336", "3:0,402,135", "4:0,603,135"};
    // Slot 5 spans 6 and 7: 135 + 2 × 201 = 537; slot 8 keeps its own cell.
    QTest::newRow("over two") << QList<int>{5, 8} << QStringList{"5:1,0,537", "8:1,603,135"};
    // Slot 17 opens row 4 and spans 18 to 20: 135 + 3 × 201 = 738.
    QTest::newRow("over three") << QList<int>{17} << QStringList{"17:4,0,738"};
    // Slot 4 ends row 0 and stays 135 although 5 is empty; slot 6 spans 7 and 8 but stops before
    // 9.
    QTest::newRow("never into the next row")
        << QList<int>{4, 6, 12} << QStringList{"4:0,603,135", "6:1,201,537", "12:2,603,135"};
    // Slot 20 ends row 4; slot 21 opens row 5 alone and takes the full 738.
    QTest::newRow("the note across the width") << QList<int>{20, 21} << QStringList{"20:4,603,135", "21:5,0,738"};
}

void TestEntryLayout::geometry()
{
    QFETCH(QList<int>, filled);
    QFETCH(QStringList, expected);
    QList<MoneyFieldTable::Definition> definitions;
    // Given out of order, as rows may come.
    for (auto it = filled.crbegin(); it != filled.crend(); ++it)
        definitions << definition(*it, QStringLiteral("MONEY_TEXT_FIELD1"));
    // The namespace helper is qualified because the slot named geometry hides it inside the class.
    QCOMPARE(::geometry(EntryLayout::layout(definitions)), expected);
}

void TestEntryLayout::controls_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("findType");
    QTest::addColumn<EntryLayout::Control>("control");
    QTest::addColumn<int>("maxLength");

    using C = EntryLayout::Control;
    // The control depends on both the field name and the find type, as the rows below show.
    QTest::newRow("record number") << "MONEY_ID"
                                   << "T" << C::Plain << 0;
    QTest::newRow("typed text") << "MONEY_TEXT_FIELD3"
                                << "T" << C::Plain << 0;
    // Find type DT gives a plain text field a pick list.
    QTest::newRow("text with pick list") << "MONEY_TEXT_FIELD7"
                                         << "DT" << C::PickList << 0;
    // The same DT gives the department and employee fields their own pickers, chosen by field
    // name.
    QTest::newRow("department") << "MONEY_DEPT_NAME"
                                << "DT" << C::Department << 0;
    QTest::newRow("employee") << "MONEY_EMPLOYEE_NAME"
                              << "DT" << C::Employee << 0;
    // Date fields get a date control by their name.
    QTest::newRow("entry date") << "MONEY_DATE"
                                << "D" << C::Date << 0;
    QTest::newRow("date field") << "MONEY_DATE_FIELD2"
                                << "D" << C::Date << 0;
    // Amount and number fields take at most 12 characters; every other control has no limit, shown
    // as 0.
    QTest::newRow("income") << "MONEY_INTO_NUMBER"
                            << "T" << C::Amount << 12;
    // An amount keeps its amount edit even with DT.
    QTest::newRow("expense picked keeps an edit") << "MONEY_OUT_NUMBER"
                                                  << "DT" << C::Amount << 12;
    QTest::newRow("number field") << "MONEY_NUMBER_FIELD2"
                                  << "T" << C::Number << 12;
    QTest::newRow("note") << "MONEY_TEXT_NOTE"
                          << "T" << C::Plain << 0;
}

void TestEntryLayout::controls()
{
    QFETCH(QString, field);
    QFETCH(QString, findType);
    QFETCH(EntryLayout::Control, control);
    QFETCH(int, maxLength);
    // One definition at slot 2, so exactly one placement is expected.
    const QList<EntryLayout::Placement> placements = EntryLayout::layout({definition(2, field, findType)});
    QCOMPARE(placements.size(), 1);
    QCOMPARE(placements.first().control, control);
    QCOMPARE(placements.first().maxLength, maxLength);
    QCOMPARE(placements.first().fieldName, field);
}

void TestEntryLayout::defaultsInTabOrder()
{
    // Placements come out in slot order, which is the tab order checked here.
    const QList<EntryLayout::Placement> placements =
        EntryLayout::layout(MoneyFieldTable::defaults(MoneyFieldTable::DefaultSet::Journal));
    QStringList order;
    for (const EntryLayout::Placement &p : placements)
        order << p.fieldName;
    QCOMPARE(order, (QStringList{"MONEY_ID", "MONEY_DATE", "MONEY_TEXT_FIELD1", "MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER",
                                 "MONEY_EMPLOYEE_NAME", "MONEY_TEXT_NOTE"}));
    QCOMPARE(placements.at(2).width, 336); // slot 3 over the undefined slot 4
    QCOMPARE(placements.at(5).width, 336); // slot 7 over slot 8
    // The caption comes from the default definition's display name.
    QCOMPARE(placements.first().caption, QStringLiteral("记录编号"));
}

QTEST_GUILESS_MAIN(TestEntryLayout)
#include "tst_entrylayout.moc"
