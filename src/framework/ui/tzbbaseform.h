#pragma once

#include "framework/forms/formcontext.h"
#include "framework/forms/formrights.h"
#include "framework/ui/commandkeys.h"

#include <QDialog>

class TZBChild;
class TZBDataSource;
class TZBQuery;
class TZBSetForm;

// The root of the base windows: the binding component ZBChild (placement, notices, appearance,
// key preview, rights) and the edit-preparing component ZBSetForm, the working date and the
// Chinese font. A derived window names its rights group and function in its constructor and
// lays out its controls; the binding attaches once the window is complete (when the main
// window's command runner takes it, or at the latest when it is first shown).
//
// As a function window it is a top-level window over its owner, deleted when closed; Escape
// does not close it. The modal bases (TZBBasePopEditShowForm) are dialogs shown with exec(),
// hidden when closed, and ask CloseQuery() however they are closed (close box, Escape, OK).
//
// Showing: every time the window is shown, FormShow() runs; derived windows override it and call
// their base first, so that their own showing runs after the base's. Command handlers run
// guarded: a refusal (SilentAbort) or an error reaches the application-wide handler.
class TZBBaseForm : public QDialog
{
    Q_OBJECT
public:
    TZBBaseForm(const FormContext &context, QWidget *owner);
    ~TZBBaseForm() override;

    TZBChild *const ZBChild;
    TZBSetForm *const ZBSetForm;

    // The rights group and function of the window (names of the main window's command table);
    // a window that names none reads no rights and keeps WindowRights as it set them.
    QString RightsGroup;
    QString RightsFunction;
    FormRights WindowRights;
    bool namesRights() const { return !RightsGroup.isEmpty() && !RightsFunction.isEmpty(); }

    const FormContext &context() const { return m_context; }
    // The working date and the user for another query of the window (PrepareQuery).
    void PrepareQuery(TZBQuery &query) const;
    void ApplyDataSourceRights(TZBDataSource &source) const;

    // The function keys bound to the window's buttons.
    CommandKeys &keys() { return m_keys; }

protected:
    enum class Kind { FunctionWindow, Modal };
    TZBBaseForm(const FormContext &context, QWidget *owner, Kind kind);
    bool isModalKind() const { return m_kind == Kind::Modal; }

    // The base showing (the font, the first time); see the class comment.
    virtual void FormShow();
    // Asked before a modal window closes; false keeps it open.
    virtual bool CloseQuery() { return true; }
    // Reads the window's rights for the current user when it names its function.
    void readRights();
    // Runs a command so that nothing it throws crosses a Qt frame.
    void run(const std::function<void()> &command);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void attach();

    FormContext m_context;
    Kind m_kind;
    CommandKeys m_keys;
    bool m_fontSet = false;
    bool m_attached = false;
    int m_running = 0;
    bool m_deleteAfterRun = false;
};
