#pragma once

// The register ("картотека"): every chart of the bureau's cases in one database, each
// save of a chart a new version beside the earlier ones, none ever changed or removed.
// On one PC it is a SQLite file, made with its tables on first use; shared by a bureau
// it is a PostgreSQL server, whose tables the administrator makes
// (packaging/register/quarnelis-register.sql) and whose logins decide who may add.
//
// Every change is one transaction, and a save that did not commit is never reported as
// done; on a SQLite file, neither is one that a connection of its own does not then read
// back from the file. The file is open only during a call, never between calls. Every failure comes back as a Result with a Russian message for the person at
// the screen; nothing here shows a window. A record read from the register is checked
// as strictly as a chart file, since anyone with the database's own tools can write
// into it.

#include <functional>
#include <memory>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "casedetails.h"
#include "chartfile.h"
#include "chartlist.h"

namespace chartregister {

// Where the register is. The password is kept in memory only, to connect again after
// the server went away; it is never written anywhere, nor shown in a message.
struct Connection {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    // SQLite: the register's file (made, with its folder, on first use).
    QString filePath;
    // PostgreSQL: always over TLS, the server's certificate checked against the CA
    // certificate file and its name against the host (sslmode=verify-full).
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString caCertificateFile;
};

// The register's default file: register.sqlite in the program's data folder
// (QStandardPaths::AppDataLocation).
QString defaultRegisterFile();

// The operating system's name of the user running the program: kept with each version
// saved, and the server's login when none is given, as PostgreSQL's own tools take it.
QString osUserName();

enum class Error {
    None,
    NotOpen,        // no register was opened
    NetworkShare,   // a SQLite file on a network share
    CannotOpen,     // the file or the server cannot be used as given
    NotARegister,   // a file or a database that holds no register of this program
    NewerSchema,    // a register of a newer version of the program
    WrongPassword,
    NoRights,       // the login or the OS user may not do this
    ServerGone,     // the server cannot be reached, or the connection was lost
    NonAsciiLogin,  // Windows: a login that the PostgreSQL driver would garble
    DuplicateCase,  // a chart of that kind with that case number is in the register
    LostUpdate,     // someone else saved a newer version of the chart meanwhile
    DiskFull,
    BadRecord,      // a record that must not be saved, or one read that is wrong
    NoSuchChart,
    Failed,         // anything else, with the database's own words
};

struct Result {
    Error error = Error::None;
    QString message; // the whole message for the person, in Russian; empty when ok

    bool ok() const { return error == Error::None; }
};

// Who saved a version of a chart, and when (UTC, by the database's clock).
struct VersionInfo {
    int version = 0;
    QString savedBy; // SQLite: the OS user; PostgreSQL: the server login
    QString osUser;  // the OS user at the PC that saved it
    QDateTime savedAt;

    friend bool operator==(const VersionInfo &, const VersionInfo &) = default;
};

struct ListResult : Result {
    ChartList charts; // by id
};

struct LoadResult : Result {
    qint64 chartId = 0;
    VersionInfo version;
    chart::ChartRecord record;
};

struct HistoryResult : Result {
    QList<VersionInfo> versions; // from the first
};

struct SaveResult : Result {
    qint64 chartId = 0;
    VersionInfo saved;          // the version this save made
    VersionInfo newer;          // LostUpdate: the latest version, saved by someone else
    qint64 existingChartId = 0; // DuplicateCase: the chart that has the case number
};

class RegisterBackend;

class ChartRegister
{
public:
    ChartRegister();
    ~ChartRegister();
    ChartRegister(const ChartRegister &) = delete;
    ChartRegister &operator=(const ChartRegister &) = delete;

    // Opens the register (a register already open is closed first). A SQLite file that
    // is not there, or empty, is made the register; PostgreSQL's tables are never made.
    Result open(const Connection &connection);
    void close();
    // Open since open() and until close(), also while the server is away: the next
    // call connects again by itself. (A SQLite file is connected to for each call.)
    bool isOpen() const;
    // Connects again now, as the next call would.
    Result reconnect();
    // The register as a message names it: the file, or «server:port/database».
    QString description() const;

    ListResult listCharts();
    // version 0: the latest.
    LoadResult loadChart(qint64 chartId, int version = 0);
    HistoryResult history(qint64 chartId);
    // Every chart of one kind as its latest version has it, for a search that compares
    // them all: one query, its rows read forward only, handed to `take` in the order of
    // the charts' ids. Of each only what a comparison uses is read: the chart's id, kind
    // and case number, the version's number, and of the record the teeth, the person's
    // name, the birth and the dates (the other texts come empty, and the version's
    // other information too). Those are checked as loadChart() checks them; a damaged
    // record ends the reading with its message, as a search must not leave out a chart
    // unnoticed. `take` is called on a thread of the reading's own, one chart after the
    // other, and never after readLatestCharts() returned.
    Result readLatestCharts(chart::ChartKind kind, const std::function<void(const LoadResult &chart)> &take);
    // A new chart, its version 1. Its kind and case number must be new to the register.
    SaveResult saveNewChart(const chart::ChartRecord &record);
    // The version after basedOnVersion, which must still be the chart's latest: when
    // someone saved after it, nothing is saved and the result says who and when. The
    // kind and the case number stay the chart's own.
    SaveResult saveVersion(qint64 chartId, int basedOnVersion, const chart::ChartRecord &record);

private:
    template <typename R, typename Call>
    R withBackend(Error unavailable, Call call);

    // Made on the first call that needs it: until then nothing of the database code is loaded.
    std::unique_ptr<RegisterBackend> m_backend;
};

} // namespace chartregister
