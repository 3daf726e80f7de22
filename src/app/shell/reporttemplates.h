#pragma once

class BusyWindow;
class Database;
class MessageSink;

// The list of report templates a new installation starts with: one row of SYS_PRINT_NAME_TABLE
// for each window that prints (its name in PRINT_INDEX), without template bodies.
namespace ReportTemplates {

// Appends the five rows through the query component, under the busy window "正在建立报表数据......"
// with a progress bar of 4. A row already in the table (a second enrolment) is left as it is.
// Any failure stops the seeding with "报表建立过程发生错误" after the query component's own
// message; rows saved before it stay. Returns false then.
bool seed(Database &db, BusyWindow &busy, MessageSink &messages);

} // namespace ReportTemplates
