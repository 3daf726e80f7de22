#pragma once

#include "framework/grid/buttonstates.h"
#include "framework/grid/controlappearance.h"
#include "framework/query/queryhooks.h"

#include <QObject>
#include <QPointer>

#include <functional>

struct AppState;
class DataSet;
class QWidget;

// The data source between a window and its data set, owning the window's appearance: on every
// state change of the data set (while ActiveColor is set) it enables the window's command
// buttons by the state and the user's rights, and sets the window's controls by their tags
// (enabled, read-only, Tab order, colours, pick buttons; see ControlAppearance), then calls the
// window's own state-change handler.
//
// Buttons may be widgets or actions; any of them may be left empty. A control's tag is its
// "tag" property (0 when unset). The controls it sets are the framework's: its grids, the edits
// (TZBEdit, TZBMEdit; TZBDBEdit data-bound), the combo edits (TZBComboEdit, TZBDBComboEdit; the
// pick button is theirs), the combo boxes (TZBComboBox, TZBDBComboBox) and the lookup boxes
// (TZBDBLookupComboBox, TZBDBLookupListBox). A data-bound control is told through its binding
// when it may write; any control with tag 30 or 5 is enabled only while browsing.
class TZBDataSource : public QObject, public TZBQueryDataSource
{
    Q_OBJECT
public:
    // window: the window whose controls the data source sets (its whole tree of children);
    // state: the application state its controls take the focus colour and input methods from.
    TZBDataSource(QWidget *window, AppState &state);

    void setDataSet(DataSet *set);
    DataSet *dataSet() const;

    // Published. Colours are 0xBBGGRR.
    quint32 BrowseColor = 0xE2FCF8; // red 248, green 252, blue 226
    quint32 ColorOnFocus;           // the application's focus colour unless set
    quint32 EditColor = 0xFFFFFF;
    bool ActiveColor = true;
    QPointer<QObject> ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint, ButtonCheck, ButtonDelete, ButtonCancel,
        ButtonSave, ButtonFind, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast, ButtonOther;
    QPointer<QObject> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Print, Button_Check,
        Button_Save, Button_Cancel, Button_Close, Button_Prior, Button_Next, Button_First, Button_Last;
    QPointer<QObject> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;
    bool RightAdd = true;
    bool RightEdit = true;
    bool RightPrint = true;
    bool RightCheck = true;
    bool RightDelete = true;
    bool IS_MASTER_CHANGE = false;
    bool IS_DETAIL_CHANGE = false;
    // The window's own state-change handler, called last.
    std::function<void(DataSet *set)> OnStateChange;

    // Hooks the data set's state changes, hands the application state to the window's controls
    // and applies the appearance once.
    void StartAppearance();
    // Enables the command buttons by the state and the rights.
    void ApplyRights();
    // Buttons, controls, then the window's handler (nothing while ActiveColor is off).
    void ApplyAppearance();

    // TZBQueryDataSource: program-made changes switch the appearance off and on again.
    void setActiveColour(bool on) override;

    // How the data source classifies a control; Other for controls it does not set.
    static ControlAppearance::Kind kindOf(const QWidget *control);
    static int tagOf(const QObject *control);

private:
    void guardedApply();
    void applyControls(bool browsing);
    ButtonStates::Rights rights() const;

    QPointer<QWidget> m_window;
    AppState &m_state;
    QPointer<DataSet> m_set;
    bool m_started = false;
};
