/*
 * Tests the money-field designer form and its per-slot selection dialog against a test database
 * seeded with the journal's default slot definitions. Each form test builds a MoneyFieldDesigner
 * over the database and a TSetIntoOutMoneyFieldForm over that designer, with RecordingMessages
 * collecting every message text. Dialogs that open modally are scripted through the
 * BeforeSlotDialog and BeforeShow hooks, which queue the scripted clicks on a zero-delay timer.
 * The last test checks that MoneyFieldDesigner::run refuses a non-administrator before anything is
 * shown.
 */
#include "framework/sql/sqlstatement.h"
#include "money/moneyfieldtable.h"
#include "money/ui/moneyfielddesignerwindow.h"
#include "money/ui/tselectintomoneyfieldform.h"
#include "money/ui/tsetintooutmoneyfieldform.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using Preview = MoneyFieldChoices::Preview;

namespace {

// Answers each slot dialog the designer opens, once it runs modally.
std::function<void(QDialog *)> answering(std::function<void(TSelectIntoMoneyFieldForm &)> answer)
{
    // The returned hook receives the dialog; a zero-delay timer runs the answer from the event
    // loop once the dialog is running, and because the dialog is the timer's context, Qt drops the
    // call if the dialog is destroyed first.
    return [answer](QDialog *dialog) {
        // The hook must only be given TSelectIntoMoneyFieldForm dialogs, since qobject_cast yields
        // null for any other type.
        QTimer::singleShot(0, dialog, [dialog, answer] { answer(*qobject_cast<TSelectIntoMoneyFieldForm *>(dialog)); });
    };
}

} // namespace

class TestMoneyFieldWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void designerShowsTheSlots()
    {
        TestDatabase t;
        RecordingMessages messages;
        // Seeds the Journal default slot rows; the test needs the call to report success.
        QVERIFY(MoneyFieldTable(t.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal));
        MoneyFieldDesigner designer(t.db());
        TSetIntoOutMoneyFieldForm form(designer, messages, nullptr);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("单位收支字段设置窗口"));
        QCOMPARE(form.HintLabel->text(), MoneyFieldDesigner::hint());
        // Slots are numbered 1 to 21 while SlotButtons is zero-based, so slot n is at index n - 1.
        for (int slot = 1; slot <= 21; ++slot) {
            QCOMPARE(form.SlotButtons.at(slot - 1)->text(), designer.slot(slot).caption);
            QCOMPARE(form.previewKind(slot), designer.slot(slot).preview);
        }
        // Index 20 is slot 21 and index 19 is slot 20, checked against the Journal defaults'
        // captions.
        QCOMPARE(form.SlotButtons.at(20)->text(), QStringLiteral("备注"));
        QCOMPARE(form.SlotButtons.at(19)->text(), QStringLiteral("未定义"));
        // Five rows of four, slot 21 under them across the width.
        const auto at = [&](int slot) { return form.SlotButtons.at(slot - 1)->geometry().center(); };
        // Slots 1 and 4 share a row and slot 5 starts the next one; slot 21's preview, more than
        // twice as wide as slot 17's, spans the width.
        QCOMPARE(at(1).y(), at(4).y());
        QVERIFY(at(5).y() > at(1).y());
        QVERIFY(at(21).y() > at(17).y());
        QVERIFY(form.Previews.at(20)->width() > 2 * form.Previews.at(16)->width());
        // Showing the form alone opens no slot dialog.
        QVERIFY(!designer.slotOpened());
    }

    void slotDialogConfirmsAndRefuses()
    {
        TestDatabase t;
        RecordingMessages messages;
        QVERIFY(MoneyFieldTable(t.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal));
        MoneyFieldDesigner designer(t.db());
        TSetIntoOutMoneyFieldForm form(designer, messages, nullptr);
        form.show();

        // 编号字段 outside slot 1 is refused and the dialog stays; then a picked text field is saved.
        bool stayed = false;
        form.BeforeSlotDialog = answering([&](TSelectIntoMoneyFieldForm &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("字段选择窗口"));
            d.NameEdit->setText(QStringLiteral("R&D用途"));
            d.FieldBox->setCurrentText(QStringLiteral("编号字段"));
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            // Read straight after the refused OK: a still-visible dialog shows the click was not
            // accepted.
            stayed = d.isVisible();
            d.FieldBox->setCurrentText(QStringLiteral("6字符字段"));
            QTest::mouseClick(d.PickedButton, Qt::LeftButton);
            d.SortBox->setChecked(true);
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
        });
        // Opens slot 12's dialog and returns once the scripted answer has closed it, so the checks
        // below see the saved row.
        form.SlotClick(12);
        QVERIFY(stayed);
        QCOMPARE(messages.texts().first(), QStringLiteral("第一个字段才能是\"编号字段\""));
        // The ampersand of the name is shown, not taken as the button's shortcut.
        const QString shown = form.SlotButtons.at(11)->text();
        // An empty mnemonic means no letter is taken as a shortcut, because the stored caption
        // holds "&&".
        QVERIFY(QKeySequence::mnemonic(shown).isEmpty());
        QCOMPARE(QString(shown).replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("R&D用途"));
        // Choosing the field from a list gives a drop-down preview and the stored find type "DT";
        // the checked sort box stores order type "是".
        QCOMPARE(form.previewKind(12), Preview::DropDown);
        const std::optional<MoneyFieldTable::Definition> row = MoneyFieldTable(t.db()).slotRow(12);
        QVERIFY(row);
        QCOMPARE(row->findType, QStringLiteral("DT"));
        QCOMPARE(row->orderType, QStringLiteral("是"));

        // Slot 1's field is fixed; clearing its name is refused; the dialog shows the row.
        form.BeforeSlotDialog = answering([&](TSelectIntoMoneyFieldForm &d) {
            QVERIFY(!d.FieldBox->isEnabled());
            QCOMPARE(d.FieldBox->currentText(), QStringLiteral("编号字段"));
            QVERIFY(d.DirectButton->isChecked());
            d.NameEdit->clear();
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            stayed = d.isVisible();
            QTest::mouseClick(d.CloseButton, Qt::LeftButton);
        });
        form.SlotClick(1);
        QVERIFY(stayed);
        QCOMPARE(messages.texts().last(), QStringLiteral("该字段是关键字段,必须输入字段名称"));
        // The earlier slot dialogs leave slotOpened true.
        QVERIFY(designer.slotOpened());
    }

    void journalOpensTheDesigner()
    {
        TestDatabase t;
        RecordingMessages messages;
        MoneyFieldDesignerWindow window(messages, nullptr);
        int shown = 0;
        window.BeforeShow = [&](QDialog *designer) {
            ++shown;
            QTimer::singleShot(0, designer, [designer] {
                QTest::mouseClick(static_cast<TSetIntoOutMoneyFieldForm *>(designer)->CloseButton, Qt::LeftButton);
            });
        };
        // The second argument is the administrator flag: false is refused with a message and the
        // hook is never called.
        QVERIFY(!MoneyFieldDesigner::run(t.db(), false, messages, window));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("只有系统管理员才能设置")});
        QCOMPARE(shown, 0);
        // Passing true shows the designer once; run still returns false because it was closed
        // without a slot dialog.
        QVERIFY(!MoneyFieldDesigner::run(t.db(), true, messages, window)); // closed without a slot dialog
        QCOMPARE(shown, 1);
    }
};

QTEST_MAIN(TestMoneyFieldWindows)
#include "tst_moneyfieldwindows.moc"
