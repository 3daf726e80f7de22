#include "datafunctions.h"

#include "database.h"

#include <QRegularExpression>

double ReadNumber(const QString &text)
{
    QString rest = text;
    const qsizetype yuan = rest.indexOf(QChar(0xFFE5)); // ￥
    if (yuan >= 0)
        rest = rest.mid(yuan + 1);
    rest.remove(QLatin1Char(','));
    rest = rest.trimmed();
    // Only plain decimal notation counts: no hexadecimal, no exponent, no "inf" or "nan".
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!decimal.match(rest).hasMatch())
        return 0;
    bool ok = false;
    const double value = rest.toDouble(&ok);
    return ok ? value : 0;
}

QString ScalarText(Database &db, const SqlStatement &statement)
{
    QSqlQuery q = db.exec(statement);
    return q.next() ? q.value(0).toString() : QString();
}

QString ScalarText(const SqlStatement &statement)
{
    return ScalarText(Database::requirePrimary(), statement);
}

double ScalarNumber(Database &db, const SqlStatement &statement)
{
    QSqlQuery q = db.exec(statement);
    return q.next() ? ReadNumber(q.value(0).toString()) : 0;
}

double ScalarNumber(const SqlStatement &statement)
{
    return ScalarNumber(Database::requirePrimary(), statement);
}

QString ReadSetting(Database &db, const QString &name)
{
    SqlStatement s("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ");
    s.text(name);
    return ScalarText(db, s);
}

QString ReadSetting(const QString &name)
{
    return ReadSetting(Database::requirePrimary(), name);
}

bool SettingIsYes(Database &db, const QString &name)
{
    return ReadSetting(db, name) == QStringLiteral("是");
}

bool SettingIsYes(const QString &name)
{
    return SettingIsYes(Database::requirePrimary(), name);
}
