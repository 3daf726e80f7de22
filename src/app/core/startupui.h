#pragma once

class Database;

// What the start-up needs from the screen: the splash window and the choice between the logon
// and the enrolment dialog. Production shows real windows; tests script it.
class StartupUi
{
public:
    virtual ~StartupUi() = default;

    // Shows the splash window and paints it before anything else happens.
    virtual void showSplash() = 0;
    // Waits, handling events, until the splash has been visible for its full time; then
    // destroys it.
    virtual void finishSplash() = 0;
    // Another instance of the program is already running (it has been brought forward).
    // Otherwise this one becomes the instance later starts find.
    virtual bool isSecondInstance() = 0;
    // The same check for a start that will end anyway (its database is in use): it must not
    // become the instance later starts find, or the running one could take it for its elder.
    virtual bool isSecondInstanceEnding() { return isSecondInstance(); }
    // Shows the logon dialog modally on the open database; true when it ended with OK.
    virtual bool runLogon(Database &db) = 0;
    // Shows the enrolment dialog modally on the open database; true when it ended with OK.
    virtual bool runEnrolment(Database &db) = 0;
};
