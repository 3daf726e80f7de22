#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;
class MessageSink;

// The rights page of the users window without widgets: the groups, the functions of the chosen
// group, and the four rights boxes of one user on one function, read from and written to
// SYS_RIGHT_TABLE at once (Rights::ReadRight, Rights::WriteRight).
//
// The boxes always stand for the user and function the lists show: the window reports every
// change of the current user or function, made by a click or by a key, and the boxes are read
// again for them; a box clicked writes the right of the user and function it was read for. Until
// both lists have been chosen from, and while either has no current item, the boxes are cleared
// and their panel disabled. Failures of the database pass on as DatabaseError.
class RightsEditor
{
public:
    enum Box { Edit = 0, Browse, Print, Verify, BoxCount };
    struct BoxState
    {
        bool enabled = true;
        bool checked = false;
    };
    struct Item
    {
        int id = 0;
        QString name;
    };

    RightsEditor(Database &db, MessageSink &messages);

    static QString caption(Box box); // " 编辑", " 浏览", " 打印", " 审核"
    static int rightIndex(Box box);  // the right's index: 0, 3, 4, 5
    // Said when a box is clicked for a user deleted meanwhile (on another workstation); nothing
    // is written and the boxes are cleared.
    static QString goneUserMessage();

    // The groups of functions, as SYS_COMPOSE_TABLE holds them.
    QList<Item> groups() const;
    // The functions of the chosen group (none chosen: no functions, boxes cleared). The group's
    // functions have no current one until the operator chooses one.
    void chooseGroup(std::optional<int> groupId);
    const QList<Item> &functions() const { return m_functions; }

    // The user list's current user changed (by a click or a key); empty when it has none.
    void showUser(const QString &userId);
    // The function list's current function changed; none when it has none.
    void showFunction(std::optional<int> functionId);

    // The operator clicked a box, which now shows checked.
    void click(Box box, bool checked);
    // "全选": every box checked exactly when it is enabled; "反选": every enabled box inverted.
    // Both write through the clicks.
    void selectAll();
    void invert();

    bool panelEnabled() const { return m_panelEnabled; }
    bool loaded() const { return m_loaded; }
    const BoxState &box(Box box) const { return m_boxes[box]; }
    // The user and function the boxes were read for (empty and 0 when cleared).
    QString loadedUser() const { return m_loaded ? m_user : QString(); }
    int loadedFunction() const { return m_loaded ? m_function.value_or(0) : 0; }

private:
    void select();
    void clear();
    void load();
    void write(Box box, bool granted);
    bool userExists();

    Database &m_db;
    MessageSink &m_messages;
    QList<Item> m_functions;
    std::optional<int> m_group;
    QString m_currentUser;
    std::optional<int> m_currentFunction;
    // What the boxes show.
    QString m_user;
    std::optional<int> m_function;
    bool m_userChosen = false;
    bool m_functionChosen = false;
    bool m_loaded = false;
    bool m_panelEnabled = false;
    std::array<BoxState, BoxCount> m_boxes{};
};
