#include "framework/ui/tzbbaseform.h"

#include "framework/forms/recordcommands.h"
#include "framework/messages/errorhandler.h"
#include "framework/system/appstate.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbsetform.h"

#include <QCloseEvent>
#include <QKeyEvent>

TZBBaseForm::TZBBaseForm(const FormContext &context, QWidget *owner)
    : TZBBaseForm(context, owner, Kind::FunctionWindow)
{}

TZBBaseForm::TZBBaseForm(const FormContext &context, QWidget *owner, Kind kind)
    : QDialog(owner)
    , ZBChild(new TZBChild(this))
    , ZBSetForm(new TZBSetForm(this))
    , m_context(context)
    , m_kind(kind)
{
    if (kind == Kind::FunctionWindow) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        setAttribute(Qt::WA_DeleteOnClose);
    } else {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    ZBSetForm->DataBaseName = QStringLiteral("ZBCashDataBase");
    ZBSetForm->EditColor = context.state.EditColor;
    ZBSetForm->ColorOnFocus = context.state.FocusColor;
    FormSupport::configureBinding(*ZBChild, context.state);
    ZBChild->OnKeyDown = [this](QKeyEvent *event) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return m_keys.press(event->key());
    };
    m_context.refreshToday();
}

TZBBaseForm::~TZBBaseForm() = default;

void TZBBaseForm::attach()
{
    if (m_attached)
        return;
    m_attached = true;
    if (!ZBChild->isRegistered())
        ZBChild->Attach();
    ZBSetForm->prepare();
}

void TZBBaseForm::PrepareQuery(TZBQuery &query) const
{
    ::PrepareQuery(query, m_context);
}

void TZBBaseForm::ApplyDataSourceRights(TZBDataSource &source) const
{
    FormSupport::applyDataSourceRights(source, WindowRights, m_context.state);
}

void TZBBaseForm::readRights()
{
    WindowRights =
        FormRights::read(m_context.db, RightsGroup, RightsFunction, m_context.state.CurrentUserId, WindowRights);
}

void TZBBaseForm::run(const std::function<void()> &command)
{
    ++m_running;
    try {
        command();
    } catch (...) {
        HandleCurrentError(this);
    }
    if (--m_running == 0 && m_deleteAfterRun)
        deleteLater();
}

void TZBBaseForm::FormShow()
{
    if (m_fontSet)
        return;
    m_fontSet = true;
    setFont(QFont(TZBChild::chineseFontFamily(), 9));
}

void TZBBaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The window is complete now: its controls exist for the binding and the input methods.
    attach();
    run([this] { FormShow(); });
}

void TZBBaseForm::closeEvent(QCloseEvent *event)
{
    if (isModalKind()) {
        QDialog::closeEvent(event);
        return;
    }
    event->accept();
    // Closed while one of its commands waits in a message box (whose event loop would delete
    // it): the window goes once the command has ended.
    if (m_running > 0 && testAttribute(Qt::WA_DeleteOnClose)) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_deleteAfterRun = true;
    }
}

void TZBBaseForm::keyPressEvent(QKeyEvent *event)
{
    // A function window is closed with its close button or F12, not with Escape.
    if (!isModalKind() && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TZBBaseForm::done(int result)
{
    if (!isModalKind()) {
        close();
        return;
    }
    bool mayClose = false;
    run([&] { mayClose = CloseQuery(); });
    if (mayClose)
        QDialog::done(result);
}
