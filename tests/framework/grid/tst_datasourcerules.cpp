#include "framework/grid/buttonstates.h"
#include "framework/grid/controlappearance.h"

#include <QTest>

using ButtonStates::Role;
using ControlAppearance::Kind;
using ControlAppearance::Scope;
using State = DataSet::State;

namespace {

const QList<std::pair<Role, QString>> roles{{Role::Add, "add"},       {Role::New, "new"},      {Role::Edit, "edit"},
                                            {Role::Delete, "delete"}, {Role::Find, "find"},    {Role::Print, "print"},
                                            {Role::Check, "check"},   {Role::Save, "save"},    {Role::Cancel, "cancel"},
                                            {Role::Close, "close"},   {Role::Navigate, "nav"}, {Role::Other, "other"},
                                            {Role::Speed, "speed"}};

// Rights written as letters: a add, e edit, p print, c check, d delete.
ButtonStates::Rights rights(const QString &letters)
{
    ButtonStates::Rights r;
    r.add = letters.contains('a');
    r.edit = letters.contains('e');
    r.print = letters.contains('p');
    r.check = letters.contains('c');
    r.remove = letters.contains('d');
    return r;
}

// A rule written as the changes it makes: "enabled", "disabled", "readonly", "writable", "notab",
// "browse colour", "edit colour", "pick", "no pick".
QString describe(const ControlAppearance::Rule &r)
{
    QStringList parts;
    if (r.enabled)
        parts << (*r.enabled ? "enabled" : "disabled");
    if (r.readOnly)
        parts << (*r.readOnly ? "readonly" : "writable");
    if (r.tabStop && !*r.tabStop)
        parts << "notab";
    if (r.colour)
        parts << (*r.colour == ControlAppearance::Colour::Browse ? "browse colour" : "edit colour");
    if (r.pickEnabled)
        parts << (*r.pickEnabled ? "pick" : "no pick");
    return parts.join(", ");
}

} // namespace

class TestDataSourceRules : public QObject
{
    Q_OBJECT
private slots:
    void buttonsByStateAndRights_data();
    void buttonsByStateAndRights();
    void controlsByTagAndState_data();
    void controlsByTagAndState();
};

void TestDataSourceRules::buttonsByStateAndRights_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QStringList>("enabled");
    const QStringList browsing{"add",   "new",   "edit", "delete", "find", "print",
                               "check", "close", "nav",  "other",  "speed"};
    QTest::newRow("browsing, every right") << State::Browse << "aepcd" << browsing;
    QTest::newRow("browsing, no right") << State::Browse << "" << QStringList{"find", "close", "nav", "other", "speed"};
    QTest::newRow("browsing, add only") << State::Browse << "a"
                                        << QStringList{"add", "new", "find", "close", "nav", "other", "speed"};
    QTest::newRow("browsing, all but delete")
        << State::Browse << "aepc"
        << QStringList{"add", "new", "edit", "find", "print", "check", "close", "nav", "other", "speed"};
    QTest::newRow("browsing, print and check")
        << State::Browse << "pc" << QStringList{"find", "print", "check", "close", "nav", "other", "speed"};
    QTest::newRow("inserting") << State::Insert << "aepcd" << QStringList{"save", "cancel"};
    QTest::newRow("editing without rights") << State::Edit << "" << QStringList{"save", "cancel"};
    QTest::newRow("closed: as browsing") << State::Inactive << "ed"
                                         << (QStringList{"edit", "delete", "find", "close", "nav", "other", "speed"});
}

void TestDataSourceRules::buttonsByStateAndRights()
{
    QFETCH(State, state);
    QFETCH(QString, rights);
    QFETCH(QStringList, enabled);
    QStringList actual;
    for (const auto &[role, name] : roles) {
        if (ButtonStates::enabled(role, state, ::rights(rights)))
            actual << name;
    }
    QCOMPARE(actual, enabled);
}

void TestDataSourceRules::controlsByTagAndState_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("tag");
    QTest::addColumn<Scope>("scope");
    QTest::addColumn<QString>("browsing");
    QTest::addColumn<QString>("editing");
    const QString browseEdit = "readonly, browse colour";
    const QString editEdit = "writable, edit colour";
    QTest::newRow("grid") << Kind::Grid << 0 << Scope::All << "enabled"
                          << "disabled";
    QTest::newRow("grid, tag 1") << Kind::Grid << 1 << Scope::All << ""
                                 << "";
    QTest::newRow("edit") << Kind::Edit << 0 << Scope::All << browseEdit << editEdit;
    QTest::newRow("data edit") << Kind::DataEdit << 0 << Scope::All << browseEdit << editEdit;
    QTest::newRow("combo box") << Kind::ComboBox << 0 << Scope::All << browseEdit << editEdit;
    QTest::newRow("edit, tag 2") << Kind::Edit << 2 << Scope::All << browseEdit << "readonly, edit colour";
    QTest::newRow("tag 30") << Kind::Edit << 30 << Scope::All << "enabled"
                            << "disabled";
    QTest::newRow("tag 5") << Kind::Other << 5 << Scope::All << "enabled"
                           << "disabled";
    QTest::newRow("tag 100") << Kind::Edit << 100 << Scope::All << ""
                             << "";
    QTest::newRow("data edit, tag 3") << Kind::DataEdit << 3 << Scope::All << "readonly, notab"
                                      << "readonly, notab";
    QTest::newRow("edit, tag 4") << Kind::Edit << 4 << Scope::All << ""
                                 << "";
    QTest::newRow("lookup") << Kind::LookupBox << 0 << Scope::All << browseEdit << editEdit;
    QTest::newRow("lookup, tag 200") << Kind::LookupBox << 200 << Scope::All << "writable, browse colour" << editEdit;
    QTest::newRow("combo edit") << Kind::ComboEdit << 0 << Scope::All << browseEdit + ", no pick"
                                << editEdit + ", pick";
    QTest::newRow("combo edit, tag 6") << Kind::ComboEdit << 6 << Scope::All << browseEdit + ", pick"
                                       << editEdit + ", no pick";
    QTest::newRow("combo edit, tag 7") << Kind::ComboEdit << 7 << Scope::All << browseEdit + ", pick"
                                       << "readonly, edit colour, no pick";
    QTest::newRow("other control") << Kind::Other << 0 << Scope::All << ""
                                   << "";
    QTest::newRow("master: tag 30 means nothing") << Kind::Edit << 30 << Scope::Master << browseEdit << editEdit;
    QTest::newRow("master: combo edit tag 5 skipped") << Kind::ComboEdit << 5 << Scope::Master << ""
                                                      << "";
    QTest::newRow("master: detail control skipped") << Kind::Edit << 502 << Scope::Master << ""
                                                    << "";
    QTest::newRow("detail: master control skipped") << Kind::Edit << 0 << Scope::Detail << ""
                                                    << "";
    QTest::newRow("detail: 500") << Kind::Edit << 500 << Scope::Detail << browseEdit << editEdit;
    QTest::newRow("detail: 502 as 2") << Kind::Edit << 502 << Scope::Detail << browseEdit << "readonly, edit colour";
    QTest::newRow("detail: 503 as 3") << Kind::DataEdit << 503 << Scope::Detail << "readonly, notab"
                                      << "readonly, notab";
    QTest::newRow("detail: 507 as 7") << Kind::ComboEdit << 507 << Scope::Detail << browseEdit + ", pick"
                                      << "readonly, edit colour, no pick";
    QTest::newRow("detail: grid") << Kind::Grid << 501 << Scope::Detail << "enabled"
                                  << "disabled";
}

void TestDataSourceRules::controlsByTagAndState()
{
    QFETCH(Kind, kind);
    QFETCH(int, tag);
    QFETCH(Scope, scope);
    QFETCH(QString, browsing);
    QFETCH(QString, editing);
    QCOMPARE(describe(ControlAppearance::rule(kind, tag, true, scope)), browsing);
    QCOMPARE(describe(ControlAppearance::rule(kind, tag, false, scope)), editing);
}

QTEST_GUILESS_MAIN(TestDataSourceRules)
#include "tst_datasourcerules.moc"
