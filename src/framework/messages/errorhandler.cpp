#include "framework/messages/errorhandler.h"

#include "framework/messages/conversionerror.h"
#include "framework/messages/messageboxes.h"
#include "framework/messages/silentabort.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/databaseerrorsense.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// The separator of dates as the program writes them ("YYYY-MM-DD").
constexpr char16_t dateSeparator = u'-';

// The readable name of the exception being handled; call it inside a catch block only.
QString currentClassName()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("Exception");
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
}

ErrorPresentation forDatabase(const DatabaseError &e, const QString &className)
{
    const QString plain = messageFor(senseOf(e));
    if (!plain.isEmpty())
        return {plain, {}};
    const QSqlError &sql = e.sqlError();
    const QString code = QStringLiteral("ErrorCode: (%1,%2)").arg(sql.nativeErrorCode()).arg(int(sql.type())) +
                         sql.databaseText() + QLatin1Char('\r');
    return {QStringLiteral("数据库操作错误"), className + QLatin1Char(':') + code + QLatin1Char('\t') + e.text()};
}

ErrorPresentation forConversion(const ConversionError &e)
{
    switch (e.kind()) {
    case ConversionError::Kind::InvalidDate:
        return {QStringLiteral("请按格式YYYY%1MM%1DD 输入日期").arg(QChar(dateSeparator)), {}};
    case ConversionError::Kind::FormatMismatch:
        return {QStringLiteral("指定的格式与参数类型不匹配!"), {}};
    case ConversionError::Kind::Other:
        break;
    }
    return {e.message(), {}};
}

} // namespace

ErrorPresentation presentError(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        return {};
    } catch (const DatabaseError &e) {
        return forDatabase(e, currentClassName());
    } catch (const ConversionError &e) {
        return forConversion(e);
    } catch (const std::exception &e) {
        return {{}, currentClassName() + QLatin1Char(':') + QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {{}, currentClassName() + QLatin1Char(':')};
    }
}

void HandleApplicationError(QObject *sender, std::exception_ptr error)
{
    Q_UNUSED(sender);
    try {
        const ErrorPresentation shown = presentError(error);
        if (!shown.warning.isEmpty())
            ShowWarning(shown.warning);
        if (!shown.error.isEmpty())
            ShowError(shown.error);
    } catch (...) {
        // A failure while showing the message is not handled a second time.
    }
}

void HandleCurrentError(QObject *sender)
{
    HandleApplicationError(sender, std::current_exception());
}
