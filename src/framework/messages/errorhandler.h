#pragma once

#include <QString>

#include <exception>

class QObject;

// What the application-wide handler shows for one error: at most one warning box and then at
// most one technical error box. Both empty: nothing (a silent abort).
struct ErrorPresentation
{
    QString warning; // the plain message, caption "提示信息"
    QString error;   // the technical text, caption "错误信息"
};

// The boxes for an error, without showing them:
// - a database error the user can act on: its plain message only;
// - any other database error: "数据库操作错误", then the class name, the engine's error code and
//   its message;
// - a conversion error: the date-format instruction, the format mismatch message or its own text;
// - a silent abort: nothing;
// - anything else: the class name and its message.
ErrorPresentation presentError(std::exception_ptr error);

// The application-wide error handler: shows what presentError() says through the message boxes
// and returns; it never raises anything itself. sender is the object whose event or command
// failed (may be nullptr).
void HandleApplicationError(QObject *sender, std::exception_ptr error);
// The same for the exception being handled; call it inside a catch block only.
void HandleCurrentError(QObject *sender = nullptr);
