#pragma once

#include "money/codedhierarchy.h"

#include <QList>
#include <QString>

class Database;

// The rows of the printed list of a coded hierarchy: a depth-first walk from a node, each row's
// name prefixed by its indent (two blanks a level) and, in the form without a serial-number
// column, by its position among its siblings ("1.", "2.", ... padded so that the names line up).
class HierarchyPrintList
{
public:
    struct Row
    {
        QString code;
        QString name; // with its indent and position prefix
        QString note;
        QString phone; // departments only
    };

    explicit HierarchyPrintList(CodedHierarchy::Kind kind)
        : m_hierarchy(kind)
    {}

    // The prefix of the position-th (from 1) of count siblings: "1." with one blank after the
    // point below 10 when count has two digits, two blanks below 10 and one below 100 when it has
    // three.
    static QString positionPrefix(int position, int count);

    // The rows under the node code: its own row first when it is not the root, then its
    // descendants indented one step more. withPositions is the form "不打印序号", whose names carry
    // their positions; the form "打印序号" numbers the rows in a column of the report instead.
    // A damaged table (a code that reappears below itself) is walked no deeper than four levels.
    QList<Row> rows(Database &db, const QString &code, bool withPositions) const;

    // The statement that reads the children of code with what the list prints.
    SqlStatement childrenStatement(const QString &code) const;

    // The report's title ("账款类别列表", "公司部门资料").
    QString title() const;

private:
    void walk(Database &db, const QString &code, const QString &indent, int depth, bool withPositions,
              QList<Row> &rows) const;

    CodedHierarchy m_hierarchy;
};
