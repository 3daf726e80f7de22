#pragma once

#include <QPointer>
#include <QTabWidget>

#include <functional>

class MessageSink;
class TZBDataSource;
#include "framework/query/tzbquery.h"

// A tab widget that guards unsaved data: the operator cannot turn the page (by mouse, keyboard
// or wheel) while the data set of one of DataSource1 … DataSource7 is being added or edited, nor
// leave the first page while the master data set QyMaster is empty; each refusal shows its
// warning (PageGuard). Otherwise OnChanging (the owner's handler, from the page shown now to the
// page asked for) decides. Changes the program makes with setCurrentIndex() are not guarded.
class TZBPageControl : public QTabWidget
{
    Q_OBJECT
public:
    TZBPageControl(MessageSink &messages, QWidget *parent = nullptr);

    // Published.
    QPointer<TZBDataSource> DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7;
    QPointer<TZBQuery> QyMaster;
    // The background of the pages (0xBBGGRR), pages added later included; until set, the style's.
    quint32 Color() const { return m_color; }
    void setColor(quint32 colour);
    std::function<bool(int from, int to)> OnChanging;

    // Whether the operator may turn to page to now; a refusal shows its warning.
    bool mayChangeTo(int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void tabInserted(int index) override;

private:
    // The page a key would turn to from the current one; -1 when it turns none.
    int pageForKey(const class QKeyEvent *event, bool inTabBar) const;

    void paintPage(QWidget *page) const;

    MessageSink &m_messages;
    quint32 m_color = 0xFFFFFF;
    bool m_colorSet = false;
};
