#pragma once

#include "framework/query/tzbquery.h"
#include "framework/ui/tzbapppopform.h"
#include "framework/ui/tzbbasepopeditshowform.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbdbgrid.h"
#include "framework/ui/tzbdform.h"
#include "framework/ui/tzbndbgrid.h"
#include "support/codetablefixture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The smallest windows built on each base: a code table with its grid and one bound edit. A
// derived window is configuration only: its rights names, field list and controls. Each notes
// how often its print handler ran, for the function-key tests.

class ExampleCodeForm : public TZBDForm
{
public:
    ExampleCodeForm(const FormContext &context, QWidget *owner, const QString &group = {}, const QString &function = {})
        : TZBDForm(context, owner)
    {
        RightsGroup = group;
        RightsFunction = function;
        setWindowTitle(QStringLiteral("代码表"));
        CodeTableFixture::configure(*Query);
        Grid = new TZBDBGrid(ClientPanel);
        Grid->setDataSet(Query);
        Edit = new TZBDBEdit(ClientPanel);
        Edit->bind(Query, CodeTableFixture::field);
        Edit->setProperty("tag", 100);
        auto *layout = new QVBoxLayout(ClientPanel);
        layout->addWidget(Grid, 1);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("代码"), ClientPanel));
        row->addWidget(Edit, 1);
        layout->addLayout(row);
    }

    TZBDBGrid *Grid;
    TZBDBEdit *Edit;
    int printed = 0;
    void PrintClick() override { ++printed; }

protected:
    void FormShow() override
    {
        TZBDForm::FormShow();
        Query->OpenData();
    }
};

class ExampleCodeEditor : public TZBBasePopEditShowForm
{
public:
    ExampleCodeEditor(const FormContext &context, QWidget *owner, TZBQuery *set)
        : TZBBasePopEditShowForm(context, owner)
    {
        setWindowTitle(QStringLiteral("代码"));
        WindowRights = {true, true, true};
        setDataSet(set);
        Edit = new TZBDBEdit(ClientPanel);
        Edit->bind(set, CodeTableFixture::field);
        Edit->setProperty("tag", 100);
        auto *row = new QHBoxLayout(ClientPanel);
        row->addWidget(new QLabel(QStringLiteral("代码"), ClientPanel));
        row->addWidget(Edit, 1);
    }

    TZBDBEdit *Edit;
    int printed = 0;
    void PrintClick() override { ++printed; }
};

class ExampleCodeList : public TZBAppPopForm
{
public:
    ExampleCodeList(const FormContext &context, QWidget *owner)
        : TZBAppPopForm(context, owner)
    {
        setWindowTitle(QStringLiteral("选择代码"));
        WindowRights.print = true;
        CodeTableFixture::configure(*Query);
        Grid->FormName = QStringLiteral("ExampleCodeList");
        Grid->LayoutTable = QStringLiteral("SYS_SHOW_INTO_OUT_MONEY_TABLE");
    }

    int printed = 0;
    void PrintClick() override { ++printed; }

protected:
    void FormShow() override
    {
        TZBAppPopForm::FormShow();
        Query->OpenData();
    }
};
